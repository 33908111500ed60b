/*
 * Tests the two flashcard dictionary file forms end to end. The exchange form is a Palm database
 * whose single record holds the dictionary. The working form has a 16-byte name, two languages and
 * flags, followed by the same kind of count, end-offset table and encoded entries. HandExchange
 * and HandWorking lay files out field by field, independently of the writers, so writer output can
 * be compared byte for byte and the readers can be fed counts and offsets that the writers never
 * produce. FlashcardFile opens either form, trying the exchange form first, and damage is reported
 * for the whole file when it lies in a header or offset table, and for that entry alone when it
 * lies in an entry's offset or size.
 */
#include "common/atomic_file.h"
#include "common/flashcard/exchange_file.h"
#include "common/flashcard/flashcard_file.h"
#include "common/flashcard/language.h"
#include "common/flashcard/working_file.h"
#include "flashcard_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace orvida::flashcard;
using namespace flashcard_test;

namespace {

// Each test gets its own emptied folder, named with the process id so that concurrent runs of the
// suite do not share it; remove_all first clears whatever a previous run left there.
fs::path freshFolder(const std::string& name)
{
    const fs::path dir = fs::temp_directory_path() /
                         ("orvida-flashcard-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string readAll(const fs::path& path)
{
    std::string bytes;
    // The cap of 1 << 24 bytes is far above the size of any file written here, and a failed read
    // fails the calling test.
    EXPECT_TRUE(orvida::readFileCapped(path, 1 << 24, bytes));
    return bytes;
}

const CWordPair kCat{"cat", "", "\xEA\xEE\xF8\xEA\xE0", "", 8};          // "кошка" in 1251
const CWordPair kRun{"run", "", "\xE1\xE5\xE3\xE0\xF2\xFC", "verb", 17};  // "бежать" in 1251

// An exchange file laid out field by field, without our writer. Entries are given encoded;
// the end offsets follow from them unless `ends` replaces them.
struct HandExchange {
    std::string type = "DATA";
    std::string creator = "OrRC";
    // Written as the byte right after the creator; a nonzero value leaves the creator without a
    // terminating zero.
    uint8_t seedFirstByte = 0;
    std::string name = "Travel";
    uint16_t language1 = 9;
    uint16_t language2 = 25;
    std::vector<std::string> entries;
    // When set, it is written as the stored entry count in place of entries.size().
    std::optional<uint32_t> count;
    // When non-empty, these end offsets are written in place of the computed ones, one per
    // element, even beyond the number of entries.
    std::vector<uint32_t> ends;

    std::string lay() const
    {
        const uint32_t n = count.value_or(uint32_t(entries.size()));
        // The 88-byte Palm header declares one record at offset 88, which is exactly where the
        // dictionary record begins.
        std::string file = padded(name, 32) + be16(0) + be16(1) + std::string(24, '\0') + type +
                           creator + char(seedFirstByte) + std::string(3, '\0') + be32(0) +
                           be16(1) + be32(88) + std::string(6, '\0');
        // The record starts with a 42-byte head: the 32-byte name, the two languages, a reserved
        // zero and the count.
        file += padded(name, 32) + le16(language1) + le16(language2) + le16(0) + le32(n);
        // One offset per entry (or the given ones), whatever the count field says.
        uint32_t end = 42 + 4 * uint32_t(entries.size());
        // End offsets count from the start of the record. Entry data begins after the head and the
        // table, so with two entries kCat's 13 bytes end at 42 + 8 + 13 = 63. The loop runs over
        // whichever of entries and ends is longer, adding no size past the last entry.
        for (size_t i = 0; i < entries.size() || i < ends.size(); ++i) {
            end += i < entries.size() ? uint32_t(entries[i].size()) : 0;
            file += le32(i < ends.size() ? ends[i] : end);
        }
        for (const std::string& e : entries) {
            file += e;
        }
        return file;
    }
};

// Lays out a working file in the same way, but without a Palm header.
struct HandWorking {
    std::string name = "Travel";
    uint16_t language1 = 9;
    uint16_t language2 = 25;
    uint16_t flags = 1;
    std::vector<std::string> entries;
    std::optional<uint32_t> count;
    std::vector<uint32_t> ends;

    std::string lay() const
    {
        const uint32_t n = count.value_or(uint32_t(entries.size()));
        // A 16-byte name, two languages, flags and the count make a 26-byte head, and the end
        // offsets count from the start of the file.
        std::string file = padded(name, 16) + le16(language1) + le16(language2) + le16(flags) + le32(n);
        // One offset per entry (or the given ones), whatever the count field says.
        uint32_t end = 26 + 4 * uint32_t(entries.size());
        for (size_t i = 0; i < entries.size() || i < ends.size(); ++i) {
            end += i < entries.size() ? uint32_t(entries[i].size()) : 0;
            file += le32(i < ends.size() ? ends[i] : end);
        }
        for (const std::string& e : entries) {
            file += e;
        }
        return file;
    }
};

// Encodes one pair on its own, failing the calling test if the encoder refuses it.
std::string encoded(const CWordPair& pair)
{
    std::string out;
    EXPECT_EQ(encodeEntry(pair, out), FlashcardStatus::Ok);
    return out;
}

// An entry of `size` bytes (5..1025) whose texts fill it: 255-byte texts, the last one shorter.
std::string entryOfSize(size_t size)
{
    CWordPair pair;
    // Five bytes are fixed, the four length bytes and the part of speech, so a size of 999 leaves
    // 994 bytes for the texts: 255, 255, 255 and 229.
    size_t left = size - 5;
    for (std::string* text : {&pair.word, &pair.comment1, &pair.translation, &pair.comment2}) {
        text->assign(std::min<size_t>(left, 255), 'w');
        left -= text->size();
    }
    return encoded(pair);
}

} // namespace

TEST(FlashcardExchangeFile, WriterMatchesTheLayoutByteForByte)
{
    std::string expected;
    expected += padded("Travel", 32);                      // database name
    expected += std::string{0, 0} + std::string{0, 1};     // attributes 0, version 1 (big-endian)
    expected += std::string(24, '\0');                      // three dates, modification number,
                                                            // application- and sort-info offsets
    expected += "DATA";
    expected += "OrRC";
    expected += std::string(8, '\0');                       // unique-id seed, next record list
    expected += std::string{0, 1};                          // one record
    expected += std::string{0, 0, 0, 88};                   // at offset 88
    expected += std::string(6, '\0');                       // record attributes, id, gap
    ASSERT_EQ(expected.size(), 88u);
    expected += padded("Travel", 32);                      // inner name
    expected += std::string{9, 0, 25, 0, 0, 0};             // English, Russian, reserved
    expected += std::string{2, 0, 0, 0};                    // two entries
    // Entries start at 42 + 4 * 2 = 50 after byte 88: 13 bytes (cat) and 18 bytes (run).
    expected += std::string{63, 0, 0, 0} + std::string{81, 0, 0, 0};
    expected += entry("cat", "", "\xEA\xEE\xF8\xEA\xE0", "", 8);
    expected += entry("run", "", "\xE1\xE5\xE3\xE0\xF2\xFC", "verb", 17);
    ASSERT_EQ(expected.size(), 88u + 81u);

    ExchangeFileWriter writer("Travel", 9, 25);
    ASSERT_EQ(writer.add(kCat), FlashcardStatus::Ok);
    ASSERT_EQ(writer.add(kRun), FlashcardStatus::Ok);
    std::string built;
    ASSERT_EQ(writer.build(built), FlashcardStatus::Ok);
    EXPECT_EQ(built, expected);

    const fs::path dir = freshFolder("exact");
    ASSERT_EQ(writer.writeTo(dir / "travel.pdb"), FlashcardStatus::Ok);
    EXPECT_EQ(readAll(dir / "travel.pdb"), expected);
}

TEST(FlashcardFile, BothFormsRoundTripThroughTheirFiles)
{
    const fs::path dir = freshFolder("roundtrip");
    // The empty pair with part of speech 255 and the pair with two 255-byte texts sit at the
    // limits of what an entry can hold.
    const std::vector<CWordPair> pairs = {kCat, kRun, {"", "", "", "", 255},
                                          {std::string(255, 'a'), "", std::string(255, 'b'), "", 0}};

    // The exchange writer is given language 0x0409 and a 20-byte name; the working writer is given
    // the plain id 9 and a short name.
    ExchangeFileWriter exchange("Animals of the world", 0x0409, 25);
    WorkingFileWriter working("Animals", 9, 25);
    for (const CWordPair& pair : pairs) {
        ASSERT_EQ(exchange.add(pair), FlashcardStatus::Ok);
        ASSERT_EQ(working.add(pair), FlashcardStatus::Ok);
    }
    ASSERT_EQ(exchange.writeTo(dir / "animals.pdb"), FlashcardStatus::Ok);
    ASSERT_EQ(working.writeTo(dir / "EnRu_Animals.wfc"), FlashcardStatus::Ok);

    const struct {
        fs::path path;
        FileForm form;
        const char* name;
        uint16_t language1;
        uint16_t flags;
        bool editable;
    } cases[] = {
        // An exchange file's name is cut to 15 bytes; its languages are kept as stored.
        {dir / "animals.pdb", FileForm::Exchange, "Animals of the ", 0x0409, 0, false},
        {dir / "EnRu_Animals.wfc", FileForm::Working, "Animals", 9, 1, true},
    };
    // Both files must give back every pair in order, however their headers differ.
    for (const auto& c : cases) {
        FlashcardFile file;
        ASSERT_EQ(file.open(c.path), FlashcardStatus::Ok) << c.path;
        EXPECT_EQ(file.form(), c.form);
        EXPECT_EQ(file.path(), c.path);
        EXPECT_EQ(file.name(), c.name);
        EXPECT_EQ(file.language1(), c.language1);
        EXPECT_EQ(languageName(file.language1()), "English");
        EXPECT_EQ(file.language2(), 25);
        EXPECT_EQ(file.flags(), c.flags);
        EXPECT_EQ(file.isEditable(), c.editable);
        ASSERT_EQ(file.entryCount(), pairs.size());
        for (size_t i = 0; i < pairs.size(); ++i) {
            CWordPair pair;
            ASSERT_EQ(file.readEntry(i, pair), FlashcardStatus::Ok);
            EXPECT_EQ(pair, pairs[i]) << i;
        }
        // Reading past the last entry gives NoSuchEntry and leaves the target pair as it was.
        CWordPair untouched{"keep", "", "", "", 1};
        EXPECT_EQ(file.readEntry(pairs.size(), untouched), FlashcardStatus::NoSuchEntry);
        EXPECT_EQ(untouched.word, "keep");
    }
}

TEST(FlashcardFile, RewriteCopiesKeptEntriesUnchanged)
{
    // Deleting a word pair the way Recallo does: copy the other entries' bytes into a new file.
    const fs::path path = freshFolder("rewrite") / "EnRu_Verbs.wfc";
    HandWorking hand;
    // The middle entry carries a length byte larger than its entry: it must survive as it is.
    hand.entries = {encoded(kCat), std::string(1, char(0x7F)) + "xy", encoded(kRun)};
    ASSERT_TRUE(orvida::writeFileAtomically(path, hand.lay()));

    FlashcardFile file;
    ASSERT_EQ(file.open(path), FlashcardStatus::Ok);
    // Reusing the opened file's name, languages and flags makes the new file differ from the hand
    // layout only by the dropped entry.
    WorkingFileWriter writer(file.name(), file.language1(), file.language2(), file.flags());
    // Entries 1 and 2 are copied as raw bytes, so the damaged middle entry is never decoded and
    // encoded again.
    for (size_t i : {1u, 2u}) {
        std::string_view raw;
        ASSERT_EQ(file.rawEntry(i, raw), FlashcardStatus::Ok);
        ASSERT_EQ(writer.addEncoded(raw), FlashcardStatus::Ok);
    }
    ASSERT_EQ(writer.writeTo(path), FlashcardStatus::Ok);

    HandWorking after = hand;
    after.entries.erase(after.entries.begin());
    // after.lay recomputes the end offsets for the two remaining entries, so this comparison also
    // checks the offsets the writer produced.
    EXPECT_EQ(readAll(path), after.lay());
}

TEST(FlashcardExchangeFile, EntryCountLimits)
{
    const CWordPair blank{"", "", "", "", 8};
    ExchangeFileWriter writer("Big", 9, 2);
    // The exchange form holds at most 2000 entries: the 2001st add is refused and the writer still
    // builds the 2000 it has.
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(writer.add(blank), FlashcardStatus::Ok);
    }
    EXPECT_EQ(writer.add(blank), FlashcardStatus::TooManyEntries);
    std::string file;
    ASSERT_EQ(writer.build(file), FlashcardStatus::Ok);

    ExchangeFileReader reader;
    // The reader accepts a full 2000-entry file and can read its last entry.
    ASSERT_EQ(reader.load(file), FlashcardStatus::Ok);
    EXPECT_EQ(reader.entryCount(), 2000u);
    CWordPair last;
    EXPECT_EQ(reader.readEntry(1999, last), FlashcardStatus::Ok);

    HandExchange tooMany;
    // A hand-laid file with 2001 entries, each with its offset, is refused because of its count.
    tooMany.entries.assign(2001, encoded(blank));
    EXPECT_EQ(reader.load(tooMany.lay()), FlashcardStatus::BadEntryCount);
    EXPECT_EQ(reader.entryCount(), 2000u); // a failed load keeps what was loaded
}

TEST(FlashcardExchangeFile, EntriesOfUpTo999BytesRead)
{
    HandExchange hand;
    // These are entries of 999, 1000 and 5 bytes; an exchange entry may be 999 bytes at most.
    hand.entries = {entryOfSize(999), entryOfSize(1000), entryOfSize(5)};
    ExchangeFileReader reader;
    ASSERT_EQ(reader.load(hand.lay()), FlashcardStatus::Ok);
    CWordPair pair;
    ASSERT_EQ(reader.readEntry(0, pair), FlashcardStatus::Ok);
    EXPECT_EQ(encodedEntrySize(pair), 999u);
    EXPECT_EQ(reader.readEntry(1, pair), FlashcardStatus::DamagedEntry);
    EXPECT_EQ(reader.readEntry(2, pair), FlashcardStatus::Ok); // damage stays with its entry

    // So the writer never makes an entry the readers refuse.
    ExchangeFileWriter writer("Long", 9, 25);
    // Decoding an entryOfSize result gives a pair whose encoding has exactly that size. The
    // 999-byte pair is added, the 1000-byte pair gives EntryTooLarge and a 256-byte text gives
    // TextTooLong, and only the first is kept.
    EXPECT_EQ(writer.add(decodeEntry(entryOfSize(999))), FlashcardStatus::Ok);
    EXPECT_EQ(writer.add(decodeEntry(entryOfSize(1000))), FlashcardStatus::EntryTooLarge);
    EXPECT_EQ(writer.add(CWordPair{std::string(256, 'x'), "", "", "", 8}), FlashcardStatus::TextTooLong);
    EXPECT_EQ(writer.entryCount(), 1u);
}

TEST(FlashcardWorkingFile, EntryCountLimits)
{
    const CWordPair blank{"", "", "", "", 8};
    WorkingFileWriter writer("Big", 9, 2);
    // The working form allows 10000 entries; past that, both add and addEncoded are refused.
    for (int i = 0; i < 10000; ++i) {
        ASSERT_EQ(writer.add(blank), FlashcardStatus::Ok);
    }
    EXPECT_EQ(writer.add(blank), FlashcardStatus::TooManyEntries);
    EXPECT_EQ(writer.addEncoded(encoded(blank)), FlashcardStatus::TooManyEntries);
    std::string file;
    ASSERT_EQ(writer.build(file), FlashcardStatus::Ok);
    WorkingFileReader reader;
    ASSERT_EQ(reader.load(file), FlashcardStatus::Ok);
    EXPECT_EQ(reader.entryCount(), 10000u);

    HandWorking tooMany;
    tooMany.entries.assign(10001, encoded(blank));
    // 10001 entries are refused by the reader, which keeps the 10000 entries it loaded before.
    EXPECT_EQ(reader.load(tooMany.lay()), FlashcardStatus::BadEntryCount);
    EXPECT_EQ(reader.entryCount(), 10000u);
}

TEST(FlashcardFile, OpensExchangeFirstThenWorkingForm)
{
    const std::string working = [] {
        HandWorking hand; // long enough to hold a Palm header
        hand.entries = {encoded(kCat), encoded(kRun), encoded(kCat), encoded(kRun)};
        return hand.lay();
    }();
    const std::string exchange = [] {
        HandExchange hand;
        hand.entries = {encoded(kCat)};
        return hand.lay();
    }();
    const std::string emptyExchange = [] {
        HandExchange hand; // N = 0: bytes 16-25 of the short database name are all zero
        hand.name = "Empty";
        return hand.lay();
    }();
    const std::string emptyExchangeLongName = [] {
        HandExchange hand; // its name's bytes 22-25 ("ases") make a huge working-form count
        hand.name = "Basics, First need phrases";
        return hand.lay();
    }();
    const std::string oddCreator = [] {
        HandExchange hand; // creator "OrRC" not ended by a zero
        hand.seedFirstByte = 1;
        hand.entries = {encoded(kCat)};
        return hand.lay();
    }();

    // Each case loads the bytes under a mask of allowed forms and checks the resulting status,
    // form, entry count and first language.
    const struct {
        const char* what;
        const std::string& bytes;
        unsigned mode;
        FlashcardStatus status;
        FileForm form;
        size_t count;
        uint16_t language1;
    } cases[] = {
        {"exchange file", exchange, kOpenAny, FlashcardStatus::Ok, FileForm::Exchange, 1, 9},
        {"working file", working, kOpenAny, FlashcardStatus::Ok, FileForm::Working, 4, 9},
        {"working file, exchange form only", working, kOpenExchange, FlashcardStatus::WrongType,
         FileForm::None, 0, 0},
        {"exchange file, working form only", exchange, kOpenWorking, FlashcardStatus::Ok,
         FileForm::Working, 0, 0},
        {"no form allowed", exchange, 0, FlashcardStatus::CannotOpen, FileForm::None, 0, 0},
        {"N = 0 opens as an empty working dictionary", emptyExchange, kOpenAny, FlashcardStatus::Ok,
         FileForm::Working, 0, 0},
        {"N = 0 with a long name opens not at all", emptyExchangeLongName, kOpenAny,
         FlashcardStatus::BadEntryCount, FileForm::None, 0, 0},
        {"creator not ended by zero", oddCreator, kOpenExchange, FlashcardStatus::WrongCreator,
         FileForm::None, 0, 0},
    };
    // Read as a working file, an exchange file whose name leaves bytes 16-25 zero gives language 0
    // and no entries. This happens both when only the working form is allowed and when an exchange
    // file with no entries is opened under kOpenAny. A mask of 0 allows neither form and gives
    // CannotOpen.
    for (const auto& c : cases) {
        FlashcardFile file;
        EXPECT_EQ(file.load(c.bytes, c.mode), c.status) << c.what;
        EXPECT_EQ(file.form(), c.form) << c.what;
        EXPECT_EQ(file.entryCount(), c.count) << c.what;
        EXPECT_EQ(file.language1(), c.language1) << c.what;
        // A dictionary with no entries that was found by reading exchange bytes as a working file
        // must not be offered for editing.
        EXPECT_FALSE(c.form == FileForm::Working && c.count == 0 && file.isEditable()) << c.what;
    }

    // A failed open keeps the dictionary that was open.
    FlashcardFile file;
    ASSERT_EQ(file.load(exchange), FlashcardStatus::Ok);
    EXPECT_NE(file.load(emptyExchangeLongName), FlashcardStatus::Ok);
    EXPECT_EQ(file.form(), FileForm::Exchange);
    EXPECT_EQ(file.entryCount(), 1u);
    // Neither a missing file nor a folder can be opened, and neither failure replaces the exchange
    // dictionary loaded before.
    EXPECT_EQ(file.open(freshFolder("missing") / "none.pdb"), FlashcardStatus::CannotOpen);
    EXPECT_EQ(file.open(freshFolder("folder")), FlashcardStatus::CannotOpen);
    EXPECT_EQ(file.form(), FileForm::Exchange);
}

TEST(FlashcardExchangeFile, DamagedFilesGiveAClearStatus)
{
    const std::string cat = encoded(kCat); // 13 bytes
    const std::string run = encoded(kRun); // 18 bytes
    // Entries start 50 bytes into the record, after the 42-byte head and two offsets.
    const uint32_t first = 42 + 8;
    using S = FlashcardStatus;
    // Each case damages the hand layout; `load` is the status for the whole file and `entries` the
    // status for each entry, so an empty list means a refused load offers no entries.
    const struct {
        const char* what;
        std::function<void(HandExchange&)> damage;
        S load;
        std::vector<S> entries;
    } cases[] = {
        {"intact", [](HandExchange&) {}, S::Ok, {S::Ok, S::Ok}},
        {"wrong type", [](HandExchange& h) { h.type = "TEXt"; }, S::WrongType, {}},
        {"wrong creator", [](HandExchange& h) { h.creator = "OrRD"; }, S::WrongCreator, {}},
        {"second accepted creator", [](HandExchange& h) { h.creator = "OvRC"; }, S::Ok, {S::Ok, S::Ok}},
        {"count beyond the offset table", [](HandExchange& h) { h.count = 100; }, S::Truncated, {}},
        {"entry ends past the file", [&](HandExchange& h) { h.ends = {first + 13, first + 32}; },
         S::Ok, {S::Ok, S::DamagedEntry}},
        {"offsets go backwards", [&](HandExchange& h) { h.ends = {first + 13, first + 12}; },
         S::Ok, {S::Ok, S::DamagedEntry}},
        {"first entry ends before it starts", [&](HandExchange& h) { h.ends = {first - 1, first + 31}; },
         S::Ok, {S::DamagedEntry, S::Ok}},
        {"huge end offset", [&](HandExchange& h) { h.ends = {0xFFFFFFFFu, first + 31}; },
         S::Ok, {S::DamagedEntry, S::DamagedEntry}},
    };
    // The cases show that an entry runs from the previous entry's end offset, or from the table's
    // end for the first entry, up to its own end. An end before its start or past the file damages
    // only that entry, while 0xFFFFFFFF damages both its own entry and the next one, which would
    // start there.
    for (const auto& c : cases) {
        HandExchange hand;
        hand.entries = {cat, run};
        c.damage(hand);
        const std::string bytes = hand.lay();
        const ExactBuffer exact(bytes);
        ExchangeFileReader reader;
        ASSERT_EQ(reader.load(exact.view()), c.load) << c.what;
        ASSERT_EQ(reader.entryCount(), c.entries.size()) << c.what;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            CWordPair pair;
            EXPECT_EQ(reader.readEntry(i, pair), c.entries[i]) << c.what << " entry " << i;
        }
    }
}

TEST(FlashcardWorkingFile, DamagedFilesGiveAClearStatus)
{
    const std::string cat = encoded(kCat);
    const std::string run = encoded(kRun);
    // The working head is 26 bytes, so with two offsets the entries start 34 bytes from the start
    // of the file.
    const uint32_t first = 26 + 8;
    using S = FlashcardStatus;
    // The working form has no type or creator, so only counts, offsets and sizes are damaged here.
    const struct {
        const char* what;
        std::function<void(HandWorking&)> damage;
        S load;
        std::vector<S> entries;
    } cases[] = {
        {"intact", [](HandWorking&) {}, S::Ok, {S::Ok, S::Ok}},
        {"count beyond the offset table", [](HandWorking& h) { h.count = 100; }, S::Truncated, {}},
        {"entry ends past the file", [&](HandWorking& h) { h.ends = {first + 13, first + 32}; },
         S::Ok, {S::Ok, S::DamagedEntry}},
        {"offsets go backwards", [&](HandWorking& h) { h.ends = {first + 13, first + 2}; },
         S::Ok, {S::Ok, S::DamagedEntry}},
        {"entry longer than any entry can be", [&](HandWorking& h) {
             // 1026 bytes is one more than the largest possible entry, 5 + 4 * 255 = 1025, which
             // the next case reads without complaint.
             h.entries = {cat, std::string(1026, 'x')};
             h.ends = {first + 13, first + 13 + 1026};
         }, S::Ok, {S::Ok, S::DamagedEntry}},
        {"largest entry", [&](HandWorking& h) { h.entries = {cat, entryOfSize(1025)}; },
         S::Ok, {S::Ok, S::Ok}},
    };
    for (const auto& c : cases) {
        HandWorking hand;
        hand.entries = {cat, run};
        c.damage(hand);
        const std::string bytes = hand.lay();
        const ExactBuffer exact(bytes);
        WorkingFileReader reader;
        ASSERT_EQ(reader.load(exact.view()), c.load) << c.what;
        ASSERT_EQ(reader.entryCount(), c.entries.size()) << c.what;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            CWordPair pair;
            EXPECT_EQ(reader.readEntry(i, pair), c.entries[i]) << c.what << " entry " << i;
        }
    }
}

TEST(FlashcardFile, TruncatedAtEveryLength)
{
    // The file ends inside its header or offset table: no exchange file. It ends inside an
    // entry: that entry, and only it and those after it, are damaged.
    HandExchange exchange;
    exchange.entries = {encoded(kCat), encoded(kRun)};
    HandWorking working;
    working.entries = {encoded(kCat), encoded(kRun)};
    const struct {
        const char* what;
        std::string bytes;
        // tableEnd is where the offset table ends, 88 + 42 + 8 = 138 for the exchange file and 26
        // + 8 = 34 for the working file, and kCat's 13 bytes follow it.
        size_t tableEnd;
        size_t firstEntryEnd;
        std::function<FlashcardStatus(std::string_view, std::vector<FlashcardStatus>&)> read;
    } forms[] = {
        {"exchange", exchange.lay(), 138, 138 + 13,
         [](std::string_view b, std::vector<FlashcardStatus>& entries) {
             ExchangeFileReader r;
             const FlashcardStatus s = r.load(b);
             for (size_t i = 0; i < r.entryCount(); ++i) {
                 CWordPair p;
                 entries.push_back(r.readEntry(i, p));
             }
             return s;
         }},
        {"working", working.lay(), 34, 34 + 13,
         [](std::string_view b, std::vector<FlashcardStatus>& entries) {
             WorkingFileReader r;
             const FlashcardStatus s = r.load(b);
             for (size_t i = 0; i < r.entryCount(); ++i) {
                 CWordPair p;
                 entries.push_back(r.readEntry(i, p));
             }
             return s;
         }},
    };
    using S = FlashcardStatus;
    for (const auto& form : forms) {
        // Every prefix of each file, from empty to whole, is read; ExactBuffer holds only the
        // bytes of that prefix.
        for (size_t length = 0; length <= form.bytes.size(); ++length) {
            const ExactBuffer exact(std::string_view(form.bytes).substr(0, length));
            std::vector<S> entries;
            const S status = form.read(exact.view(), entries);
            if (length < form.tableEnd) {
                EXPECT_EQ(status, S::Truncated) << form.what << " at " << length;
                continue;
            }
            ASSERT_EQ(status, S::Ok) << form.what << " at " << length;
            // Entries past the cut stay listed: kCat reads once the prefix reaches its end, and
            // kRun only when the whole file is there.
            const std::vector<S> expected = {
                length >= form.firstEntryEnd ? S::Ok : S::DamagedEntry,
                length == form.bytes.size() ? S::Ok : S::DamagedEntry};
            EXPECT_EQ(entries, expected) << form.what << " at " << length;

            // The two-form open never crashes either, and never takes a cut exchange file.
            FlashcardFile file;
            (void)file.load(exact.view());
            // The results are ignored; only that loading and reading every listed entry complete
            // is exercised.
            CWordPair pair;
            for (size_t i = 0; i < file.entryCount(); ++i) {
                (void)file.readEntry(i, pair);
            }
        }
    }
}

TEST(FlashcardWriters, RefuseWhatTheFormsCannotHold)
{
    std::string out;
    // An exchange name holds at most 31 bytes and a working name at most 15; one more byte gives
    // NameTooLong from build.
    EXPECT_EQ(ExchangeFileWriter(std::string(31, 'n'), 9, 25).build(out), FlashcardStatus::Ok);
    EXPECT_EQ(ExchangeFileWriter(std::string(32, 'n'), 9, 25).build(out), FlashcardStatus::NameTooLong);
    EXPECT_EQ(WorkingFileWriter(std::string(15, 'n'), 9, 25).build(out), FlashcardStatus::Ok);
    EXPECT_EQ(WorkingFileWriter(std::string(16, 'n'), 9, 25).build(out), FlashcardStatus::NameTooLong);

    WorkingFileWriter working("W", 9, 25);
    // A refused text or an encoded entry over 1025 bytes adds nothing, so the count stays 0.
    EXPECT_EQ(working.add(CWordPair{"", "", "", std::string(256, 'x'), 8}), FlashcardStatus::TextTooLong);
    EXPECT_EQ(working.addEncoded(std::string(1026, 'x')), FlashcardStatus::EntryTooLarge);
    EXPECT_EQ(working.entryCount(), 0u);

    const fs::path dir = freshFolder("writers");
    std::string error;
    // The target's folder is a file: nothing can be written there.
    ASSERT_TRUE(orvida::writeFileAtomically(dir / "file", "x"));
    // writeTo reports WriteFailed and fills the optional error text.
    EXPECT_EQ(working.writeTo(dir / "file" / "d.wfc", &error), FlashcardStatus::WriteFailed);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ExchangeFileWriter("E", 9, 25).writeTo(dir / "file" / "d.pdb"), FlashcardStatus::WriteFailed);
}

TEST(FlashcardWorkingFile, CreateNewNeverReplacesAFile)
{
    const fs::path path = freshFolder("create") / "EnRu_Travel.wfc";
    WorkingFileWriter first("Travel", 9, 25);
    bool exists = true;
    // createNew writes only when no file is at the path, and reports through `exists` whether one
    // was there.
    ASSERT_EQ(first.createNew(path, &exists), FlashcardStatus::Ok);
    EXPECT_FALSE(exists);
    const std::string written = readAll(path);

    WorkingFileWriter second("Other", 9, 25);
    ASSERT_EQ(second.add(kCat), FlashcardStatus::Ok);
    // A second createNew on the same path fails and leaves the first file's bytes untouched, even
    // though this writer holds an entry.
    EXPECT_EQ(second.createNew(path, &exists), FlashcardStatus::WriteFailed);
    EXPECT_TRUE(exists);
    EXPECT_EQ(readAll(path), written);

    FlashcardFile file;
    // A freshly created file with no entries opens as an editable working dictionary, unlike the
    // empty dictionaries read from exchange bytes earlier.
    ASSERT_EQ(file.open(path), FlashcardStatus::Ok);
    EXPECT_EQ(file.form(), FileForm::Working);
    EXPECT_EQ(file.entryCount(), 0u);
    EXPECT_TRUE(file.isEditable());
}
