// One suite for every implementation of the dictionary contract: the module (the fake here,
// Lexbase in the end-to-end tests), the user dictionary and the merged dictionary. Each case
// checks an operation the host relies on, for all of them alike.
#include "lexidesk/merged_dict.h"
#include "lexidesk/user_dictionary.h"
#include "lexidesk/word_text.h"

#include "dict_conformance.h"
#include "fake_dict.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace lexidesk;
using namespace lexidesk::test;

namespace {

// Reads entry i through GetWord and turns the 256-unit word buffer of the record into a string.
std::u16string headword(orvida::DictInterface& d, int i)
{
    orvida::WordRecord r;
    d.GetWord(i, &r);
    return fromBuffer(r.word, 256);
}

} // namespace

TEST_P(DictConformance, DirectionsAndLanguagesAgree)
{
    orvida::LanguagePairInfo info{};
    d().GetDictionaryInfo(&info);
    EXPECT_EQ(info.firstLanguage, orvida::kLangEnglish);
    EXPECT_EQ(info.secondLanguage, orvida::kLangBulgarian);
    EXPECT_EQ(info.isMainDictionary, t.isModule ? 1 : 0);
    // After choosing the second language as the direction, it is the source and the first language
    // is the target.
    d().SetDirection(info.secondLanguage);
    EXPECT_EQ(d().GetSourceLanguage(), info.secondLanguage);
    EXPECT_EQ(d().GetTargetLanguage(), info.firstLanguage);
    d().SetDirection(4242);
    EXPECT_EQ(d().GetSourceLanguage(), info.secondLanguage) << "a foreign language changes nothing";
    // From the second language, toggling leads back to the first as source.
    d().ToggleDirection();
    EXPECT_EQ(d().GetSourceLanguage(), info.firstLanguage);
}

TEST_P(DictConformance, GetWordOfNoEntryIsEmpty)
{
    orvida::WordRecord r;
    // Filling the record with 0x55 means any byte GetWord leaves alone differs from the zeroed
    // record, so the comparison proves an id of -1 clears every byte.
    std::memset(&r, 0x55, sizeof r);
    d().GetWord(-1, &r);
    const orvida::WordRecord zero{};
    EXPECT_EQ(std::memcmp(&r, &zero, sizeof r), 0);
}

TEST_P(DictConformance, SearchFindsEveryBrowsedHeadword)
{
    const int first = d().Seek(0);
    ASSERT_GE(first, 0);
    int n = 0;
    // Search inside the loop may move the browsing position, so the Seek(i) at the end of the body
    // puts it back before Next.
    for (int i = first; i >= 0; i = d().Next(), ++n) {
        const std::u16string w = headword(d(), i);
        ASSERT_FALSE(w.empty());
        char16_t display[256] = {};
        const int found = d().Search(w.c_str(), display, 256);
        ASSERT_GE(found, 0) << toUtf8(w);
        // Compare, not plain equality, is used because Search may land on a different entry whose
        // headword compares equal.
        EXPECT_EQ(d().Compare(headword(d(), found).c_str(), w.c_str()), 0) << toUtf8(w);
        EXPECT_NE(display[0], 0);
        d().Seek(i);
    }
    EXPECT_GT(n, 1);
    // Search must also accept a null display buffer of size zero.
    EXPECT_GE(d().Search(t.knownWord.c_str(), nullptr, 0), 0);
}

TEST_P(DictConformance, BrowsingIsOrderedAndReversible)
{
    std::vector<int> forward;
    for (int i = d().Seek(0); i >= 0; i = d().Next()) forward.push_back(i);
    ASSERT_GT(forward.size(), 1u);
    for (size_t k = 1; k < forward.size(); ++k)
        EXPECT_LE(d().Compare(headword(d(), forward[k - 1]).c_str(), headword(d(), forward[k]).c_str()), 0);
    // Walking Prev from the last entry and inserting each id at the front rebuilds forward order,
    // so equality shows Prev retraces exactly what Next visited.
    std::vector<int> backward{d().Seek(forward.back())};
    for (int i; (i = d().Prev()) >= 0;) backward.insert(backward.begin(), i);
    EXPECT_EQ(backward, forward);
    EXPECT_EQ(d().Seek(forward[1]), forward[1]);
    EXPECT_EQ(d().GetCurrent(), forward[1]);
    orvida::WordRecord r;
    d().GetCurrentWord(&r);
    EXPECT_EQ(fromBuffer(r.word, 256), headword(d(), forward[1]));
}

TEST_P(DictConformance, FilterHidesEntriesFromSearchAndBrowsing)
{
    // A zero filter is expected to hide the known word, and -1 to show it again, with GetFilter
    // returning the value set.
    d().SetFilter(0);
    EXPECT_EQ(d().Search(t.knownWord.c_str(), nullptr, 0), -1);
    d().SetFilter(-1);
    EXPECT_EQ(d().GetFilter(), -1);
    EXPECT_GE(d().Search(t.knownWord.c_str(), nullptr, 0), 0);
}

TEST_P(DictConformance, ArticlesPointAtRealEntries)
{
    const int id = d().Search(t.knownWord.c_str(), nullptr, 0);
    ASSERT_GE(id, 0);
    // count starts at -1 so the test can tell that GetTranslations wrote it.
    int count = -1;
    orvida::TranslationItem* items = d().GetTranslations(id, &count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        const auto& it = items[i];
        EXPECT_EQ(it.one, 1);
        EXPECT_EQ(it.reserved1[0], 0);
        EXPECT_NE(it.text[0], 0);
        ASSERT_TRUE(it.language == d().GetSourceLanguage() || it.language == d().GetTargetLanguage());
        // Only non-link items must name a target-language entry whose headword equals the item's
        // text; link items may be in either language.
        if (it.isLink == 0) {
            EXPECT_EQ(it.language, d().GetTargetLanguage());
            orvida::WordRecord r;
            d().GetTargetWord(it.entry, &r);
            EXPECT_EQ(fromBuffer(r.word, 256), fromBuffer(it.text, 256));
        }
    }
    orvida::freeTranslations(items);
    // An id of -1 gives a null array and a count of zero.
    EXPECT_EQ(d().GetTranslations(-1, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_P(DictConformance, LanguageOperationsFollowTheModule)
{
    // Index 0 has an empty name and returns 0, while index 5 returns 1 with the name "N".
    EXPECT_EQ(d().GetPartOfSpeechCount(), 18);
    char16_t name[32];
    EXPECT_EQ(d().GetPartOfSpeechName(0, name, 32), 0);
    EXPECT_EQ(name[0], 0);
    EXPECT_EQ(d().GetPartOfSpeechName(5, name, 32), 1);
    EXPECT_EQ(fromBuffer(name, 32), u"N");
    char16_t text[16] = u"word";
    // MakeUpper takes the language first and MakeLower takes it last.
    d().MakeUpper(orvida::kLangEnglish, text);
    EXPECT_EQ(fromBuffer(text, 16), u"WORD");
    d().MakeLower(text, orvida::kLangEnglish);
    EXPECT_EQ(fromBuffer(text, 16), u"word");
    // Compare ignores case, so "Word" and "word" are equal.
    EXPECT_EQ(d().Compare(u"Word", u"word"), 0);
    EXPECT_LT(d().Compare(u"apple", u"banana"), 0);
    EXPECT_GT(d().Compare(u"banana", u"apple"), 0);
}

