/*
 * Covers the look-up layer over a merged dictionary: showWordList builds a page of rows around a
 * key, buildArticle lays out an entry as typed pieces with text spans and link targets, and
 * followClick and openWordsFromText turn a click or free text into entries to open. Most cases use
 * LookupFixture, which opens the fake module, creates a user dictionary holding one pair, cow, and
 * then merges the module first and the user dictionary second. The user word therefore has the id
 * makeEntryId(1, 0). Ids are per language: 6 is котка on the Bulgarian side but kitty on the
 * English side.
 */
#include "lexidesk/article.h"
#include "lexidesk/lookup.h"
#include "lexidesk/user_dictionary.h"
#include "lexidesk/word_text.h"

#include "fake_dict.h"
#include "test_support.h"

#include <gtest/gtest.h>

using namespace lexidesk;
using lexidesk::test::FakeDict;
using lexidesk::test::FakeEntry;
using lexidesk::test::TempFolder;

namespace {

// merged is declared last, so it is destroyed before the dictionaries it was given.
struct LookupFixture : ::testing::Test {
    TempFolder dir;
    FakeDict module{test::sampleEnglish(), test::sampleBulgarian()};
    UserDictionary user;
    std::unique_ptr<MergedDict> merged;
    void SetUp() override
    {
        module.Open();
        user.Create(&module, dir.path());
        user.AddPair(u"cow", u"крава", 5);
        merged = std::make_unique<MergedDict>(dir.path());
        merged->AddDictionary(&module);
        merged->AddDictionary(&user);
    }
    std::vector<std::u16string> texts(const WordListPage& p)
    {
        std::vector<std::u16string> out;
        for (const auto& r : p.rows) out.push_back(r.text);
        return out;
    }
};

} // namespace

TEST_F(LookupFixture, WordListPageKeepsTheRowAndMarksUserEntries)
{
    // With 4 rows and row 2 asked for, dog sits at index 2 with two entries above it, and the user
    // word cow is marked with '*'.
    WordListPage p = showWordList(*merged, u"dog", 4, 2);
    EXPECT_EQ(texts(p), (std::vector<std::u16string>{u"cat: let the cat out of the bag", u"*cow", u"dog", u"kitty"}));
    EXPECT_EQ(p.selected, 2);
    EXPECT_EQ(p.rows[1].id, makeEntryId(1, 0));
    // alphabetMax is the last letter position minus one, and alphabetPosition is where 'd' falls.
    EXPECT_EQ(p.alphabetMax, merged->GetLastLetterPosition() - 1);
    EXPECT_EQ(p.alphabetPosition, merged->GetLetterPosition(u'd'));

    p = showWordList(*merged, u"zzzz", 4, 1);
    EXPECT_EQ(texts(p), (std::vector<std::u16string>{u"dog", u"kitty", u"run", u"zebra"}))
        << "a key after every headword shows the last words, the last one selected";
    EXPECT_EQ(p.selected, 3);

    // apple is the first headword, so there is nothing to put above it: the page starts at apple
    // and the selection moves to row 0 instead of row 9.
    p = showWordList(*merged, u"apple", 4, 9);
    EXPECT_EQ(p.rows.front().text, u"apple");
    EXPECT_EQ(p.selected, 0);

    // With every entry hidden, the page is empty, nothing is selected and alphabetMax is 0.
    merged->SetFilter(0);
    p = showWordList(*merged, u"dog", 4, 1);
    EXPECT_TRUE(p.rows.empty());
    EXPECT_EQ(p.selected, -1);
    EXPECT_EQ(p.alphabetMax, 0);
}

TEST(LookupNumbering, IdenticalHeadwordsAreNumberedInTheirRun)
{
    TempFolder dir;
    // Three entries in a row share the headword "bank".
    FakeDict module({{u"bank", u"", {{0, 5}}}, {u"bank", u"", {{1, 3}}}, {u"bank", u"", {{0, 3}}}, {u"bat", u"", {{0, 5}}}},
                    {{u"банка", u"", {{0, 5}, {2, 3}}}, {u"бряг", u"", {{1, 3}}}});
    module.Open();
    MergedDict merged(dir.path());
    merged.AddDictionary(&module);
    const WordListPage p = showWordList(merged, u"bank", 5, 1);
    std::vector<std::u16string> rows;
    for (const auto& r : p.rows) rows.push_back(r.text);
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"bank (1)", u"bank (2)", u"bank (3)", u"bat"}));
}

TEST_F(LookupFixture, ArticleLaysOutPiecesInOrder)
{
    const Article a = buildArticle(*merged, 3, true); // cat
    std::vector<std::pair<PieceKind, std::u16string>> got;
    for (const auto& p : a.pieces) got.push_back({p.kind, p.text});
    const std::vector<std::pair<PieceKind, std::u16string>> expected = {
        {PieceKind::Headword, u"cat "},
        {PieceKind::Transcription, u" (kæt)"},
        {PieceKind::PartOfSpeech, u"\n[N]"},
        {PieceKind::Translation, u"\n      котка"},
        {PieceKind::PartOfSpeech, u"\n[V]"},
        {PieceKind::Translation, u"\n      бълвам"},
        {PieceKind::Link, u"\n\t\n  - let the cat out of the bag"},
        {PieceKind::Plain, u"\n\t"},
    };
    EXPECT_EQ(got, expected);
    EXPECT_EQ(a.pieces[3].entry, 6);
    EXPECT_EQ(a.pieces[3].language, orvida::kLangBulgarian);
    EXPECT_EQ(a.pieces[6].entry, 4) << "the phrase opens its own entry";
    EXPECT_EQ(a.pieces[6].language, orvida::kLangEnglish);
    // The pieces tile the text: each starts where the previous one ends, and the last ends at the
    // text's length.
    for (size_t i = 1; i < a.pieces.size(); ++i) EXPECT_EQ(a.pieces[i].start, a.pieces[i - 1].end);
    EXPECT_EQ(size_t(a.pieces.back().end), a.text.size());
    // Without the transcription, the part of speech follows the headword directly.
    EXPECT_EQ(buildArticle(*merged, 3, false).pieces[1].kind, PieceKind::PartOfSpeech);

    const Article kitty = buildArticle(*merged, 6, true);
    ASSERT_EQ(kitty.pieces.size(), 4u);
    EXPECT_EQ(kitty.pieces[2].text, u"\n\t\n  - see cat");
    EXPECT_EQ(kitty.pieces[2].entry, 3) << "the cross-reference opens cat";

    // A user entry's translation points back at the user entry itself.
    const Article cow = buildArticle(*merged, makeEntryId(1, 0), true);
    EXPECT_EQ(cow.pieces[2].text, u"\n      крава");
    EXPECT_EQ(cow.pieces[2].entry, makeEntryId(1, 0));
}

TEST(ArticleText, TranscriptionIsRewrittenForDisplay)
{
    // ' becomes U+00B4, i becomes dotless U+0131, and the comma before b becomes a space and
    // U+0317, while ", " before x stays.
    EXPECT_EQ(transcriptionForDisplay(u"'kiti,bæ, x"), u"\u00B4k\u0131t\u0131 \u0317bæ, x");
}

TEST_F(LookupFixture, ClicksOpenLinksAndLookUpWords)
{
    const Article a = buildArticle(*merged, 3, true);
    const LinkRecord& translation = a.pieces[3];
    // A click one unit inside the translation opens its entry even with no word given.
    auto t = followClick(*merged, a, translation.start + 1, u"");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entry, 6);
    EXPECT_EQ(t->language, orvida::kLangBulgarian);
    // Offset 8 falls inside "котка", past the newline and six spaces; the word is looked up on the
    // Bulgarian side and the direction is set back afterwards.
    t = followClick(*merged, a, translation.start + 8, u"котка ");
    ASSERT_TRUE(t) << "a word inside a translation is looked up in the translation's language";
    EXPECT_EQ(t->entry, 6);
    EXPECT_EQ(merged->GetSourceLanguage(), orvida::kLangEnglish) << "the direction is restored";
    EXPECT_FALSE(followClick(*merged, a, a.pieces[1].start + 1, u"kæt")) << "transcriptions are not followed";
    // A click inside the link piece opens the phrase entry, not the clicked word "bag".
    t = followClick(*merged, a, a.pieces[6].start + 5, u"bag");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entry, 4);

    // A filter that hides the clicked word is lifted for the look-up and put back.
    merged->SetFilter(1 << 2);
    // The trailing dot is dropped and "dog" resolves to entry 5 although the filter would hide it.
    t = followClick(*merged, a, a.pieces[0].start, u"dog.");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->entry, 5);
    EXPECT_EQ(merged->GetFilter(), 1 << 2);
}

TEST_F(LookupFixture, FreeTextOpensTheWordsItHolds)
{
    auto ids = [](const std::vector<ClickTarget>& v) {
        std::vector<EntryId> out;
        for (const auto& t : v) out.push_back(t.entry);
        return out;
    };
    // Surrounding spaces are dropped and case is ignored, so "DOG" opens entry 5.
    EXPECT_EQ(ids(openWordsFromText(*merged, u"  DOG ")), (std::vector<EntryId>{5}));
    const auto bg = openWordsFromText(*merged, u"котка");
    ASSERT_EQ(bg.size(), 1u);
    EXPECT_EQ(bg[0].language, orvida::kLangBulgarian);
    // Words split on spaces, tabs and newlines, and each one is looked up on its own language's
    // side. big, cow and куче give 2, the user id and 7, while "and" adds nothing.
    EXPECT_EQ(ids(openWordsFromText(*merged, u"big cow\tand\nкуче")),
              (std::vector<EntryId>{2, makeEntryId(1, 0), 7}));
    // The look-ups in Bulgarian leave the direction as it was.
    EXPECT_EQ(merged->GetSourceLanguage(), orvida::kLangEnglish);
}
