/*
 * Tests MergedDict, which joins a FakeDict module (member 0) and a UserDictionary (member 1) into
 * one dictionary with a single search, browse cursor and alphabet index. Each test fills the user
 * dictionary first and then calls build, so the merged dictionary sees the finished lists. Search
 * must pick the member whose word lies closest to the key. Seek, Next and Prev must follow one
 * order over both members, checked against expectedOrder, which rebuilds that order by brute force
 * from each member's own Seek and Next. Other tests cover articles that keep their member's Ids,
 * the Lang1.alp and Lang2.alp index files kept in the test folder, and right-to-left wrapping.
 */
#include "lexidesk/merged_dict.h"
#include "lexidesk/user_dictionary.h"
#include "lexidesk/word_text.h"

#include "fake_dict.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sys/stat.h>

using namespace lexidesk;
using lexidesk::test::FakeDict;
using lexidesk::test::TempFolder;

namespace {

// Each test gets a fresh folder, an opened module and an empty user dictionary created over that
// module in that folder; the merged dictionary exists only once build is called.
struct MergedFixture : ::testing::Test {
    TempFolder dir;
    FakeDict module{test::sampleEnglish(), test::sampleBulgarian()};
    UserDictionary user;
    std::unique_ptr<MergedDict> merged;

    void SetUp() override
    {
        // The module is opened before Create receives it, the order every fixture here keeps.
        module.Open();
        user.Create(&module, dir.path());
    }
    void build()
    {
        // AddDictionary numbers members in call order, so the module is member 0 and the user
        // dictionary member 1, and makeEntryId(1, i) names the user's word i; module Ids are used
        // as plain numbers, such as 5 for dog.
        merged = std::make_unique<MergedDict>(dir.path());
        merged->AddDictionary(&module);
        merged->AddDictionary(&user);
    }
    std::u16string word(EntryId id)
    {
        // Reads the word of a merged Id through GetWord into the record's 256-unit buffer.
        orvida::WordRecord r;
        merged->GetWord(id, &r);
        return fromBuffer(r.word, 256);
    }
    // The merged order computed the slow way: every visible, browsable entry of every member,
    // by the module's order, ties by member number.
    std::vector<EntryId> expectedOrder()
    {
        std::vector<EntryId> all;
        for (int m = 0; m < merged->memberCount(); ++m) {
            auto* d = merged->member(m);
            // Seek(0) gives the member's first entry that the current filter shows, and Next runs
            // until it returns a negative value, so filtered entries never enter the list.
            for (int i = d->Seek(0); i >= 0; i = d->Next()) all.push_back(makeEntryId(m, i));
        }
        // stable_sort with a tie broken by member number puts the module's copy of a shared word
        // before the user's, which the browsing test checks.
        std::stable_sort(all.begin(), all.end(), [&](EntryId a, EntryId b) {
            const int c = FakeDict::compareWords(word(a), word(b));
            return c < 0 || (c == 0 && memberOf(a) < memberOf(b));
        });
        return all;
    }
};

} // namespace

// With no user pairs, every key goes to the module, including one past the module's last word and
// a key in the other language.
TEST_F(MergedFixture, EmptyUserDictionaryAnswersFromTheModule)
{
    build();
    for (auto key : {u"cat", u"ca", u"zzz", u"b", u"ябълка"}) {
        const EntryId id = merged->Search(key, nullptr, 0);
        EXPECT_EQ(memberOf(id), 0) << toUtf8(key);
        EXPECT_EQ(merged->chosenMember(), 0);
    }
    char16_t display[256];
    // Search also copies the found word into the display buffer when one is given.
    EXPECT_EQ(merged->Search(u"dog", display, 256), 5);
    EXPECT_EQ(fromBuffer(display, 256), u"dog");
}

TEST_F(MergedFixture, SearchPicksTheMemberWhoseWordIsClosest)
{
    user.AddPair(u"cattle", u"добитък", 5);
    user.AddPair(u"dog", u"пес", 5);
    build();
    // cattle exists only in the user list, where it is word 0.
    EXPECT_EQ(merged->Search(u"cattle", nullptr, 0), makeEntryId(1, 0)) << "exact in the user dictionary";
    EXPECT_EQ(merged->Search(u"dog", nullptr, 0), 5) << "exact in both: the module's";
    EXPECT_EQ(merged->Search(u"catt", nullptr, 0), makeEntryId(1, 0)) << "cattle is closer than dog";
    orvida::LanguagePairInfo info{};
    // GetDictionaryInfo fills in the record of the member chosen by the last Search; after "catt"
    // that is the user dictionary.
    merged->GetDictionaryInfo(&info);
    EXPECT_EQ(info.isMainDictionary, 0) << "the chosen member's record";
    EXPECT_EQ(merged->Search(u"ca", nullptr, 0), 3) << "cat is closer than cattle only by position";
    merged->SetFilter(1 << 2); // verbs: the module keeps cat and run, the user dictionary nothing
    EXPECT_EQ(merged->Search(u"cattle", nullptr, 0), 7);
    merged->SetFilter(1 << 20); // nothing of the module, nothing of the user
    // When no member shows any entry, Search returns -1.
    EXPECT_EQ(merged->Search(u"cattle", nullptr, 0), -1);
}

TEST_F(MergedFixture, BrowsingMergesBothMembersInOrderBothWays)
{
    user.AddPair(u"cat", u"котка", 5);     // in both members
    user.AddPair(u"aardvark", u"мравояд", 5); // before every module word
    user.AddPair(u"cow", u"крава", 5);
    user.AddPair(u"zzz", u"сън", 5);        // after every module word
    build();
    // -1 sets every bit and the other two masks keep single parts of speech; the reference order
    // is rebuilt for each mask because the filter changes what each member shows.
    for (int32_t mask : {-1, 1 << 4, 1 << 2}) {
        merged->SetFilter(mask);
        const std::vector<EntryId> expected = expectedOrder();
        ASSERT_FALSE(expected.empty());
        // Seek on the first expected Id must return that same Id; Next then walks until it returns
        // a negative value.
        std::vector<EntryId> forward{merged->Seek(expected.front())};
        for (EntryId id; (id = merged->Next()) >= 0;) forward.push_back(id);
        EXPECT_EQ(forward, expected) << "mask " << mask;
        std::vector<EntryId> backward{merged->Seek(expected.back())};
        // Prev results are inserted at the front, so the backward walk can be compared with the
        // forward order as it stands.
        for (EntryId id; (id = merged->Prev()) >= 0;) backward.insert(backward.begin(), id);
        EXPECT_EQ(backward, expected) << "mask " << mask;
    }
    merged->SetFilter(-1);
    const std::vector<EntryId> expected = expectedOrder();
    const auto cat = std::find(expected.begin(), expected.end(), 3);
    ASSERT_NE(cat, expected.end());
    // In the user list aardvark sorts first, so the user's cat is its word 1, makeEntryId(1, 1),
    // and it must come directly after the module's cat, Id 3.
    EXPECT_EQ(*(cat + 1), makeEntryId(1, 1)) << "the word in both members: the module's first";

    // Random walks: every step lands where the slow order says.
    std::mt19937 rng(7);
    // Seed 7 fixes the walks, so a failure repeats; each walk starts at a random position and
    // takes up to 20 steps, each direction chosen by one random bit.
    for (int walk = 0; walk < 50; ++walk) {
        size_t pos = rng() % expected.size();
        ASSERT_EQ(merged->Seek(expected[pos]), expected[pos]);
        for (int s = 0; s < 20; ++s) {
            if (rng() % 2) {
                const EntryId got = merged->Next();
                // At the last position Next must give -1, and the walk ends there because the
                // cursor's state after a failed step is not checked.
                if (pos + 1 == expected.size()) {
                    EXPECT_EQ(got, -1);
                    break;
                }
                ASSERT_EQ(got, expected[++pos]) << "walk " << walk << " step " << s;
            } else {
                const EntryId got = merged->Prev();
                // At the first position Prev must give -1, and the walk ends the same way.
                if (pos == 0) {
                    EXPECT_EQ(got, -1);
                    break;
                }
                ASSERT_EQ(got, expected[--pos]) << "walk " << walk << " step " << s;
            }
        }
    }
}

TEST_F(MergedFixture, NextAfterPrevGoesForwardAgain)
{
    user.AddPair(u"cow", u"крава", 5);
    build();
    // The user's cow sorts just before the module's dog, so Prev from dog crosses to member 1, and
    // the two Next calls must cross back through dog to kitty.
    EXPECT_EQ(merged->Seek(5), 5); // dog
    EXPECT_EQ(word(merged->Prev()), u"cow");
    EXPECT_EQ(word(merged->Next()), u"dog");
    EXPECT_EQ(word(merged->Next()), u"kitty");
    // An article moves the module's cursor; browsing must not notice.
    int n = 0;
    // The translation array from GetTranslations is released with freeTranslations after each
    // call.
    orvida::freeTranslations(merged->GetTranslations(3, &n));
    EXPECT_EQ(word(merged->Next()), u"run");
}

TEST_F(MergedFixture, ArticlesCarryEntryIdsOfTheirMember)
{
    user.AddPair(u"cow", u"крава", 5);
    build();
    int n = 0;
    orvida::TranslationItem* items = merged->GetTranslations(makeEntryId(1, 0), &n);
    ASSERT_EQ(n, 1);
    // The item carries the full merged Id of the user's entry, member included, so it can be
    // passed back to the merged dictionary.
    EXPECT_EQ(items[0].entry, makeEntryId(1, 0));
    orvida::freeTranslations(items);
    items = merged->GetTranslations(3, &n);
    ASSERT_GE(n, 1);
    // For the module's cat, Id 3, the first item must point at module Id 6.
    EXPECT_EQ(items[0].entry, 6);
    orvida::freeTranslations(items);
    orvida::WordRecord r;
    // GetTargetWord reads the translation side of the user's entry 0.
    merged->GetTargetWord(makeEntryId(1, 0), &r);
    EXPECT_EQ(fromBuffer(r.word, 256), u"крава");
}

TEST_F(MergedFixture, AlphabetIndexIsBuiltWrittenAndReadBack)
{
    build();
    // "#" starts the module's hidden entries; the index keeps every initial it meets.
    EXPECT_EQ(merged->alphabet(0).chars(), u"#aAbBcCdDkKrRzZ");
    // The index holds 15 characters. Counting '#' as 0, 'd' is at 7 (#,a,A,b,B,c,C,d) and 'D' at
    // 8. 'q' is absent and gives -1, and position 15, one past the end, gives 0.
    EXPECT_EQ(merged->GetLastLetterPosition(), 15);
    EXPECT_EQ(merged->GetLetterPosition(u'd'), 7);
    EXPECT_EQ(merged->GetLetterPosition(u'q'), -1);
    EXPECT_EQ(merged->GetLetter(8), u'D');
    EXPECT_EQ(merged->GetLetter(15), 0);
    merged->ToggleDirection();
    // After ToggleDirection the letter calls read the index of the other direction.
    EXPECT_EQ(merged->GetLetter(1), u'б');
    // Destroying the merged dictionary writes the index files: Lang1.alp holds the characters as
    // UTF-16LE with no terminator, and Lang2.alp holds the other direction.
    merged.reset();
    EXPECT_EQ(test::readBytes(dir / "Lang1.alp"), test::utf16le(u"#aAbBcCdDkKrRzZ", false));
    ASSERT_TRUE(std::filesystem::exists(dir / "Lang2.alp"));

    // A second start reads the file instead of building it again, and leaves a file that
    // holds the index as it is (a rewrite syncs the disk at every exit).
    test::writeBytes(dir / "Lang1.alp", test::utf16le(u"xyz", false));
    // Reads the file's inode number, or 0 when stat fails; an unchanged number after the next run
    // is the test's sign that the file was left in place.
    const auto inode = [&] {
        struct stat st {};
        return ::stat((dir / "Lang1.alp").c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto before = inode();
    build();
    EXPECT_EQ(merged->alphabet(0).chars(), u"xyz");
    merged.reset();
    EXPECT_EQ(inode(), before) << "unchanged index, untouched file";
    // With Lang2.alp removed, the next build and destruction must write it again.
    std::filesystem::remove(dir / "Lang2.alp");
    build();
    merged.reset();
    EXPECT_TRUE(std::filesystem::exists(dir / "Lang2.alp")) << "a missing file is written again";
    // Three bytes are not a whole number of 16-bit units, so this index cannot be used and must be
    // built afresh.
    test::writeBytes(dir / "Lang1.alp", "odd");
    build();
    EXPECT_EQ(merged->alphabet(0).chars(), u"#aAbBcCdDkKrRzZ") << "a damaged file is rebuilt";
}

TEST(MergedDictRtl, WrapsRightToLeftWordsAndUnwrapsKeys)
{
    TempFolder dir;
    // A module with one entry per side and language ids 1033 and 1037; the 1037 side holds
    // "(חתול)".
    FakeDict module({{u"cat", u"", {{0, 5}}}}, {{u"(חתול)", u"", {{0, 5}}}}, 1033, 1037);
    module.Open();
    MergedDict merged(dir.path());
    merged.AddDictionary(&module);
    merged.SetDirection(1037);
    orvida::WordRecord r;
    merged.GetWord(0, &r);
    // With 1037 as the source, GetWord returns the word with U+200F at both ends and its
    // parentheses swapped.
    EXPECT_EQ(fromBuffer(r.word, 256), u"\u200F)חתול(\u200F");
    // Search accepts the wrapped form and finds entry 0, so keys are unwrapped before the lookup.
    EXPECT_EQ(merged.Search(u"\u200F)חתול(\u200F", nullptr, 0), 0);
    merged.SetDirection(1033);
    merged.GetTargetWord(0, &r);
    // Seen from 1033, the same word comes back from GetTargetWord wrapped in the same way.
    EXPECT_EQ(fromBuffer(r.word, 256), u"\u200F)חתול(\u200F");
    EXPECT_EQ(unwrapRightToLeft(u"\u200F)חתול(\u200F"), u"(חתול)");
}
