/*
 * Tests RcWordList, which keeps two lists of entries for one language pair, chosen with
 * SetDirection. Each entry gets an Id of its own within its list, and the lists are saved to
 * RC_<source>_<target>.DIC in a fixed little-endian layout. Load rejects files of another pair or
 * version and damaged files while keeping what is in memory, and LoadOrReset replaces an unusable
 * file with an empty one and keeps the old bytes in a ".bad" copy.
 */
#include "lexidesk/rc_word_list.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace lexidesk;
using lexidesk::test::TempFolder;

namespace {
// The Id is given as 0 because Append hands out the real one.
RcEntry entry(std::u16string w, std::u16string t, std::u16string pos, int32_t index)
{
    return RcEntry{0, std::move(w), std::move(t), std::move(pos), index};
}
} // namespace

TEST(RcWordList, KeepsTwoListsWithStableIdsAndTheFileLayout)
{
    TempFolder dir;
    RcWordList rc;
    // Before anything is saved, Load reports the file as Missing.
    rc.Create(1033, 1026, dir.path());
    EXPECT_EQ(rc.fileName().filename(), "RC_English_Bulgarian.DIC");
    EXPECT_EQ(rc.Load(), DicLoadResult::Missing);

    EXPECT_EQ(rc.Append(entry(u"cat", u"котка", u"N", 7)), 0);
    EXPECT_EQ(rc.Append(entry(u"run", u"тичам", u"V", 9)), 1);
    EXPECT_EQ(rc.Append(entry(u"big", u"голям", u"A", 11)), 2);
    EXPECT_TRUE(rc.Remove(1));
    EXPECT_FALSE(rc.Remove(1));
    // After Id 1 is removed the last Id is 2, so dog gets 3 and the removed Id is not reused.
    EXPECT_EQ(rc.Append(entry(u"dog", u"куче", u"N", 12)), 3) << "last Id + 1";
    EXPECT_EQ(rc.entries()[1].id, 2) << "removing leaves the other Ids alone";
    // SetDirection(1026) switches to the second list, where Ids start again at 0.
    rc.SetDirection(1026);
    EXPECT_EQ(rc.GetSourceLanguage(), 1026);
    EXPECT_EQ(rc.Append(entry(u"вода", u"water", u"", 3)), 0);
    ASSERT_TRUE(rc.Save());

    std::string expected;
    // Appends v as four bytes, lowest first.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) expected.push_back(char(v >> (8 * i))); };
    // The header as the test expects it, then the title as terminated UTF-16LE.
    u32(2);
    expected += std::string("\x09\x04\x02\x04", 4);
    u32(3);
    u32(1);
    expected += test::utf16le(u"RC Dictionary");
    // Each entry is stored as its word, translation and part of speech, each a terminated UTF-16LE
    // string, then its index as 32 bits; the Id is not in the file.
    for (auto [w, t, p, i] : {std::tuple{u"cat", u"котка", u"N", 7}, {u"big", u"голям", u"A", 11},
                              {u"dog", u"куче", u"N", 12}}) {
        expected += test::utf16le(w) + test::utf16le(t) + test::utf16le(p);
        u32(uint32_t(i));
    }
    // Two 0xFF bytes close each list.
    expected += "\xFF\xFF";
    expected += test::utf16le(u"вода") + test::utf16le(u"water") + test::utf16le(u"");
    u32(3);
    expected += "\xFF\xFF";
    EXPECT_EQ(test::readBytes(rc.fileName()), expected);

    RcWordList again;
    again.Create(1033, 1026, dir.path());
    ASSERT_EQ(again.Load(), DicLoadResult::Loaded);
    ASSERT_EQ(again.entries().size(), 3u);
    // Because Ids are not stored, loading numbers entries 0, 1, 2 in file order, so dog, saved
    // with Id 3, comes back as 2.
    EXPECT_EQ(again.entries()[2].id, 2) << "loading numbers the entries in file order";
    EXPECT_EQ(again.entries()[2].translation, u"куче");
    EXPECT_EQ(again.list(1)[0].word, u"вода");
    // Replace takes the Id, the word, the part of speech and the translation, in that order.
    EXPECT_TRUE(again.Replace(2, u"dog", u"V", u"гоня"));
    EXPECT_EQ(again.find(2)->partOfSpeech, u"V");
    again.Clear();
    EXPECT_TRUE(again.entries().empty());
    EXPECT_EQ(again.list(1).size(), 1u) << "Clear empties the current list only";
}

TEST(RcWordList, RejectsOtherPairsAndDamageAndKeepsWhatItHad)
{
    TempFolder dir;
    RcWordList rc;
    rc.Create(1033, 1026, dir.path());
    rc.Append(entry(u"cat", u"котка", u"N", 7));
    ASSERT_TRUE(rc.Save());
    const std::string good = test::readBytes(rc.fileName());

    RcWordList other;
    other.Create(1026, 1033, dir.path());
    // The good bytes are written under the reversed pair's file name, so only the pair inside the
    // file differs.
    test::writeBytes(other.fileName(), good);
    EXPECT_EQ(other.Load(), DicLoadResult::WrongVersionOrPair);

    std::string v1 = good;
    // The first 32-bit field, saved as 2, is lowered to 1.
    v1[0] = 1;
    test::writeBytes(rc.fileName(), v1);
    EXPECT_EQ(rc.Load(), DicLoadResult::WrongVersionOrPair);

    // Every cut from 8 bytes up to one byte short must fail, and after each failure the single
    // entry must still be in memory.
    for (size_t n = 8; n < good.size(); ++n) {
        test::writeBytes(rc.fileName(), good.substr(0, n));
        EXPECT_NE(rc.Load(), DicLoadResult::Loaded) << "cut at " << n;
        EXPECT_EQ(rc.entries().size(), 1u) << "a failed load leaves the list as it was";
    }
    // Setting byte 8 to 0xFF and byte 11 to 0x7F makes the 32-bit field at offset 8 at least
    // 0x7F0000FF, far more than the file holds.
    std::string hugeCount = good;
    hugeCount[8] = '\xFF';
    hugeCount[11] = '\x7F';
    test::writeBytes(rc.fileName(), hugeCount);
    EXPECT_EQ(rc.Load(), DicLoadResult::Unreadable);

    // Start-up replaces an unusable file by an empty list but keeps the old bytes beside it.
    RcWordList fresh;
    fresh.Create(1033, 1026, dir.path());
    // LoadOrReset reports why the load failed and leaves the list empty.
    EXPECT_EQ(fresh.LoadOrReset(), DicLoadResult::Unreadable);
    EXPECT_TRUE(fresh.entries().empty());
    EXPECT_EQ(test::readBytes(dir / "RC_English_Bulgarian.DIC.bad"), hugeCount);
    // The next Load succeeds, so an empty file replaced the unusable one.
    EXPECT_EQ(fresh.Load(), DicLoadResult::Loaded);
}
