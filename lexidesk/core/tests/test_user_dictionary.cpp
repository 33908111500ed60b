/*
 * Tests UserDictionary, which holds two sorted word lists, one per language, joined by links. Each
 * link names a word on the other side and a part-of-speech code and has a mirror link in the other
 * list. Adding, deleting, renaming and editing must keep both lists sorted and renumber the link
 * Ids. A word left without links is dropped, and the links must stay symmetric, which
 * expectSymmetric checks after each change. Other tests cover the exact layout of the saved file,
 * rejection of damaged or foreign files, and searching and browsing under a part-of-speech filter.
 */
#include "lexidesk/user_dictionary.h"
#include "lexidesk/word_text.h"

#include "fake_dict.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace lexidesk;
using lexidesk::test::FakeDict;
using lexidesk::test::TempFolder;

namespace {

// Part-of-speech codes used throughout; for the filter, code c uses bit c - 1, as in 1 << (kN -
// 1).
constexpr uint8_t kV = 3, kN = 5;

struct UserDictFixture : ::testing::Test {
    TempFolder dir;
    FakeDict module{test::sampleEnglish(), test::sampleBulgarian()};
    UserDictionary user;
    void SetUp() override
    {
        module.Open();
        user.Create(&module, dir.path());
    }
    std::vector<std::u16string> texts(int list) const
    {
        std::vector<std::u16string> out;
        for (const auto& w : user.words(list)) out.push_back(w.text);
        return out;
    }
    // Every link has its mirror on the other side, and Ids are in range.
    void expectSymmetric() const
    {
        for (int l = 0; l < 2; ++l)
            for (size_t i = 0; i < user.words(l).size(); ++i)
                for (const auto& link : user.words(l)[i].links) {
                    // The range check must pass before the Id indexes the other list, hence
                    // ASSERT; l ^ 1 picks the other list.
                    ASSERT_LT(size_t(link.id), user.words(l ^ 1).size());
                    const auto& back = user.words(l ^ 1)[size_t(link.id)].links;
                    EXPECT_NE(std::find(back.begin(), back.end(), UserDictionary::Link{int32_t(i), link.partOfSpeech}),
                              back.end());
                }
    }
};

} // namespace

TEST_F(UserDictFixture, InsertionAtTheHeadRenumbersTheLinksOfTheOtherList)
{
    EXPECT_EQ(user.fileName().filename(), "USER_English_Bulgarian.DIC");
    // AddPair returns the source word's index; apple goes in at 0 and pushes dog to 1 and zebra to
    // 2.
    EXPECT_EQ(user.AddPair(u"dog", u"куче", kN), 0);
    EXPECT_EQ(user.AddPair(u"zebra", u"зебра", kN), 1);
    EXPECT_EQ(user.AddPair(u"apple", u"ябълка", kN), 0);
    EXPECT_EQ(texts(0), (std::vector<std::u16string>{u"apple", u"dog", u"zebra"}));
    EXPECT_EQ(texts(1), (std::vector<std::u16string>{u"зебра", u"куче", u"ябълка"}));
    EXPECT_EQ(user.words(1)[1].links, (std::vector<UserDictionary::Link>{{1, kN}})) << "куче -> dog, now Id 1";
    EXPECT_EQ(user.words(1)[0].links, (std::vector<UserDictionary::Link>{{2, kN}})) << "зебра -> zebra, now Id 2";
    expectSymmetric();
}

TEST_F(UserDictFixture, OneLinkPerPartOfSpeech)
{
    user.AddPair(u"run", u"тичам", kV);
    user.AddPair(u"run", u"тичам", kN);
    user.AddPair(u"Run", u"тичам", kV); // the module's order holds "Run" equal to "run"
    ASSERT_EQ(user.words(0).size(), 1u);
    EXPECT_EQ(user.words(0)[0].links.size(), 2u);
    // Only one link may exist for each word, translation and part of speech, so three adds leave
    // two links.
    EXPECT_EQ(user.linkCount(), 2u);
    // An empty word is rejected with -1.
    EXPECT_EQ(user.AddPair(u"", u"x", kN), -1);
    expectSymmetric();
}

TEST_F(UserDictFixture, DeletingDropsTranslationsLeftWithoutLinks)
{
    user.AddPair(u"cat", u"котка", kN);
    user.AddPair(u"kitty", u"котка", kN);
    user.AddPair(u"kitty", u"коте", kN);
    user.AddPair(u"dog", u"куче", kN);
    ASSERT_TRUE(user.DeleteWord(2)); // kitty: коте goes, котка stays for cat
    EXPECT_EQ(texts(0), (std::vector<std::u16string>{u"cat", u"dog"}));
    EXPECT_EQ(texts(1), (std::vector<std::u16string>{u"котка", u"куче"}));
    ASSERT_TRUE(user.DeleteWord(1)); // dog: the only word linked to куче
    EXPECT_EQ(texts(1), (std::vector<std::u16string>{u"котка"}));
    // An index past the end is refused.
    EXPECT_FALSE(user.DeleteWord(5));
    // ToggleDirection makes the Bulgarian list current, so index 0 is котка, and cat goes with it
    // once it has no link left.
    user.ToggleDirection();
    ASSERT_TRUE(user.DeleteWord(0)); // from the Bulgarian side
    EXPECT_TRUE(user.words(0).empty());
    EXPECT_TRUE(user.words(1).empty());
}

TEST_F(UserDictFixture, RenameKeepsOrderAndMergesIntoAnExistingWord)
{
    user.AddPair(u"cat", u"котка", kN);
    user.AddPair(u"zebra", u"зебра", kN);
    // Renaming re-sorts the word: zzz now comes after zebra.
    ASSERT_TRUE(user.RenameWord(0, u"zzz"));
    EXPECT_EQ(texts(0), (std::vector<std::u16string>{u"zebra", u"zzz"}));
    // Renaming to an existing word merges the two, so zebra then has both links.
    ASSERT_TRUE(user.RenameWord(1, u"zebra"));
    EXPECT_EQ(texts(0), (std::vector<std::u16string>{u"zebra"}));
    EXPECT_EQ(user.words(0)[0].links.size(), 2u);
    expectSymmetric();

    std::u16string w, t;
    uint8_t pos = 0;
    // EditTranslation(word, link, text, code) changes zebra's link 0, and the test expects the
    // edited pair at link 1, which GetEntry(word, link, ...) reads.
    ASSERT_TRUE(user.EditTranslation(0, 0, u"зеброид", kV));
    ASSERT_TRUE(user.GetEntry(0, 1, w, t, pos));
    EXPECT_EQ(t, u"зеброид");
    EXPECT_EQ(pos, kV);
    EXPECT_EQ(texts(1), (std::vector<std::u16string>{u"зеброид", u"котка"})) << "зебра lost its only link";
    // A link number out of range fails, and user.log in the dictionary's folder then holds exactly
    // one error line.
    EXPECT_FALSE(user.EditTranslation(0, 9, u"x", kN));
    EXPECT_EQ(test::readBytes(dir / "user.log"), "Edit Record: Error\n");
    expectSymmetric();
}

TEST_F(UserDictFixture, FileRoundTripLayoutAndDamage)
{
    // Load before the first Save reports Missing.
    EXPECT_EQ(user.Load(), DicLoadResult::Missing);
    user.AddPair(u"cat", u"котка", kN);
    user.AddPair(u"cat", u"бълвам", kV);
    ASSERT_TRUE(user.Save());
    const std::string good = test::readBytes(user.fileName());
    // The expected file: a 16-byte header, the title as terminated UTF-16LE, then each list's
    // words with their link bytes, each list closed by 0xFFFF.
    std::string expected("\x01\0\0\0\x09\x04\x02\x04\x01\0\0\0\x02\0\0\0", 16);
    expected += test::utf16le(u"User Dictionary");
    expected += test::utf16le(u"cat") + std::string("\x02\x01\0\0\0\x05\x00\0\0\0\x03", 11) + "\xFF\xFF";
    expected += test::utf16le(u"бълвам") + std::string("\x01\0\0\0\0\x03", 6);
    expected += test::utf16le(u"котка") + std::string("\x01\0\0\0\0\x05", 6) + "\xFF\xFF";
    EXPECT_EQ(good, expected);

    UserDictionary again;
    again.Create(&module, dir.path());
    ASSERT_EQ(again.Load(), DicLoadResult::Loaded);
    EXPECT_EQ(again.words(0)[0].links.size(), 2u);

    // Every cut, down to zero bytes, must fail, and each failure leaves both translations in
    // memory.
    for (size_t n = 0; n < good.size(); ++n) {
        test::writeBytes(user.fileName(), good.substr(0, n));
        EXPECT_NE(again.Load(), DicLoadResult::Loaded) << n;
        EXPECT_EQ(again.words(1).size(), 2u) << "a failed load leaves the dictionary unchanged";
    }
    std::string oneSided = good;
    oneSided[oneSided.size() - 3] = 4; // котка's link now claims code 4, cat does not answer it
    test::writeBytes(user.fileName(), oneSided);
    EXPECT_EQ(again.Load(), DicLoadResult::Unreadable);
    std::string dangling = good;
    // 16 header bytes plus 32 for the title (15 units and a terminator, two bytes each) plus 9
    // (cat's 8 text bytes and one byte more) reach the byte the comment calls cat's link Id.
    dangling[16 + 32 + 9] = 9; // cat -> Id 9 of a two-word list
    test::writeBytes(user.fileName(), dangling);
    EXPECT_EQ(again.Load(), DicLoadResult::Unreadable);

    module.ToggleDirection(); // a dictionary created while Bulgarian was the source
    UserDictionary otherPair;
    otherPair.Create(&module, dir.path());
    module.ToggleDirection();
    EXPECT_EQ(otherPair.fileName().filename(), "USER_Bulgarian_English.DIC");
    test::writeBytes(otherPair.fileName(), good);
    // LoadOrReset rejects the other pair's bytes and empties the dictionary, and the following
    // Load shows a new empty file was written.
    EXPECT_EQ(otherPair.LoadOrReset(), DicLoadResult::WrongVersionOrPair);
    EXPECT_TRUE(otherPair.words(0).empty());
    EXPECT_EQ(otherPair.Load(), DicLoadResult::Loaded) << "replaced by an empty dictionary";
}

TEST_F(UserDictFixture, ReadsFilesBeyondThirtyThousandBytes)
{
    for (int i = 0; i < 2000; ++i) {
        std::u16string w = u"word";
        // Appends i's base-26 digits as letters, lowest first: 0 gives "word", 27 gives "wordbb",
        // so all 2000 words differ.
        for (int k = i; k; k /= 26) w.push_back(char16_t(u'a' + k % 26));
        user.AddPair(w, u"дума" + w.substr(4), kN);
    }
    ASSERT_TRUE(user.Save());
    // The file must exceed 30000 bytes for this test to check anything.
    ASSERT_GT(std::filesystem::file_size(user.fileName()), 30000u);
    UserDictionary again;
    again.Create(&module, dir.path());
    ASSERT_EQ(again.Load(), DicLoadResult::Loaded);
    EXPECT_EQ(again.words(0).size(), 2000u);
    EXPECT_EQ(again.words(1).size(), 2000u);
}

TEST_F(UserDictFixture, BrowsesAndSearchesItsCurrentListUnderTheFilter)
{
    user.AddPair(u"cat", u"котка", kN);
    user.AddPair(u"run", u"тичам", kV);
    user.AddPair(u"zebra", u"зебра", kN);
    char16_t display[256];
    // "RUN" finds run under the module's order, and the display buffer gets the stored spelling.
    EXPECT_EQ(user.Search(u"RUN", display, 256), 1);
    EXPECT_EQ(fromBuffer(display, 256), u"run");
    EXPECT_EQ(user.Search(u"s", nullptr, 0), 2) << "the nearest following word";
    EXPECT_EQ(user.Search(u"zz", nullptr, 0), 2) << "past the end: the last word";
    // Bit kN - 1, that is bit 4, keeps only the nouns.
    user.SetFilter(1 << (kN - 1));
    EXPECT_EQ(user.GetVisibleCount(), 2);
    // With run hidden, the search lands on the next visible word, zebra.
    EXPECT_EQ(user.Search(u"run", nullptr, 0), 2) << "the verb is filtered out";
    EXPECT_EQ(user.Seek(0), 0);
    // Next skips the hidden run.
    EXPECT_EQ(user.Next(), 2);
    EXPECT_EQ(user.Next(), -1);
    // After Next failed at zebra, Prev still returns cat, so a failed step leaves the cursor in
    // place.
    EXPECT_EQ(user.Prev(), 0);
    user.SetFilter(0);
    EXPECT_EQ(user.Search(u"cat", nullptr, 0), -1);
    // The filter is reset to all bits before the article is read.
    user.SetFilter(-1);

    int count = 0;
    // Index 1 is run: one item, with its text, part-of-speech abbreviation, language and isLink 0.
    orvida::TranslationItem* items = user.GetTranslations(1, &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(fromBuffer(items[0].text, 256), u"тичам");
    EXPECT_EQ(fromBuffer(items[0].partOfSpeech, 8), u"V");
    EXPECT_EQ(items[0].language, orvida::kLangBulgarian);
    EXPECT_EQ(items[0].isLink, 0);
    orvida::freeTranslations(items);
}
