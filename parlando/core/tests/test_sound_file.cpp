/*
 * Tests the sound file format end to end: buildSoundFile packs numbered records into one byte
 * string, each test writes it into a per-process temp folder, and SoundFile opens it and looks
 * records up by number. The cases cover lookups at both ends, misses, damaged counts and offsets,
 * truncation, and builds with repeated numbers.
 */
#include "parlando/sound_file.h"

#include "common/atomic_file.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace fs = std::filesystem;
using orvida::parlando::SoundFile;
using orvida::parlando::buildSoundFile;

namespace {

fs::path tempFile(const std::string& name, const std::string& bytes)
{
    // The process id keeps concurrent test runs out of each other's folders; a failed write is
    // reported, but the path is still returned so the test goes on.
    const fs::path dir = fs::path(PARLANDO_TEST_TMP) / ("sound-file-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / name;
    EXPECT_TRUE(orvida::writeFileAtomically(path, bytes));
    return path;
}

void putLe32(std::string& bytes, size_t at, uint32_t v)
{
    // Writes v little-endian, low byte first, over four existing bytes; the caller must keep at +
    // 4 within the string.
    for (int i = 0; i < 4; ++i)
        bytes[at + size_t(i)] = char(uint8_t(v >> (8 * i)));
}

} // namespace

TEST(SoundFile, FindsEveryEntryIncludingTheFirstAndTheLast)
{
    std::vector<std::pair<int32_t, std::string>> recs;
    // The numbers are given out of order, so lookups cannot depend on input order.
    for (int32_t n : {900, 3, 17, 18, 250, 0, 1000})
        recs.emplace_back(n, "rec" + std::to_string(n));
    const fs::path path = tempFile("all.snd", buildSoundFile(recs));

    SoundFile file;
    ASSERT_TRUE(file.open(path));
    EXPECT_EQ(file.entryCount(), 7u);
    for (int32_t n : {0, 3, 17, 18, 250, 900, 1000}) {
        std::string rec;
        ASSERT_TRUE(file.find(n, rec)) << n;
        EXPECT_EQ(rec, "rec" + std::to_string(n));
    }
    // A miss must leave the output string as it was.
    std::string rec = "untouched";
    for (int32_t n : {-1, 1, 19, 999, 1001})
        EXPECT_FALSE(file.find(n, rec)) << n;
    EXPECT_EQ(rec, "untouched");
}

TEST(SoundFile, DamagedFilesNeverReadOutsideThemselves)
{
    const std::string good = buildSoundFile({{1, "aaaa"}, {2, "bbbb"}, {3, "cccc"}});
    std::string rec;
    SoundFile file;

    // The tempFile call only makes sure the folder exists; the sibling name opened here was never
    // written.
    EXPECT_FALSE(file.open(tempFile("empty.snd", "").parent_path() / "nothing.snd"));
    EXPECT_FALSE(file.open(tempFile("empty.snd", "")));
    EXPECT_FALSE(file.open(tempFile("short.snd", good.substr(0, 7))));
    EXPECT_FALSE(file.isOpen());

    std::string huge = good; // entry count far beyond the file
    // Offset 4 holds the entry count; the open must still succeed, with the count capped to what
    // 12-byte entries after the 8-byte header can fit.
    putLe32(huge, 4, 0xFFFFFFFFu);
    ASSERT_TRUE(file.open(tempFile("huge.snd", huge)));
    EXPECT_LE(file.entryCount(), (huge.size() - 8) / 12);
    EXPECT_FALSE(file.find(12345, rec));

    std::string pastEnd = good; // entry 2 (number 3) points past the end
    // Entries follow the 8-byte header at 12 bytes each, so 8 + 24 + 8 lands in the third entry,
    // eight bytes in; only that record becomes unreadable.
    putLe32(pastEnd, 8 + 24 + 8, 1000);
    ASSERT_TRUE(file.open(tempFile("pastend.snd", pastEnd)));
    EXPECT_FALSE(file.find(3, rec));
    EXPECT_TRUE(file.find(1, rec));

    // Dropping two bytes cuts into the last record only, so the earlier records stay readable.
    ASSERT_TRUE(file.open(tempFile("truncated.snd", good.substr(0, good.size() - 2))));
    EXPECT_FALSE(file.find(3, rec));
    EXPECT_TRUE(file.find(2, rec));
    EXPECT_EQ(rec, "bbbb");
}

TEST(SoundFile, BuildingIsDeterministicAndKeepsTheFirstOfTwinNumbers)
{
    const std::string a = buildSoundFile({{5, "x"}, {1, "y"}, {5, "z"}});
    const std::string b = buildSoundFile({{5, "x"}, {1, "y"}, {5, "z"}});
    EXPECT_EQ(a, b);
    SoundFile file;
    ASSERT_TRUE(file.open(tempFile("twins.snd", a)));
    // The repeated number 5 collapses to one entry, and the first record given for it wins.
    EXPECT_EQ(file.entryCount(), 2u);
    std::string rec;
    ASSERT_TRUE(file.find(5, rec));
    EXPECT_EQ(rec, "x");
}
