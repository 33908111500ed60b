// The real module, loaded as Lexidesk loads it, against the real FreeDict data it was built
// from: every source headword is found, every article holds the source's translations, and the
// contract's edge cases hold.
#include "bulgarian_text.h"
#include "freedict_source.h"

#include "common/codepage.h"
#include "common/dynamic_library.h"
#include "dict/dict_common.h"
#include "dict/dict_interface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

using namespace orvida;

std::u16string u16(std::string_view utf8) { return codepage::utf8ToUtf16(utf8); }
std::u16string text(const char16_t* s) { return std::u16string(s); }

class LexbaseModule : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every test shares one loaded library and one interface
    // pointer. If an ASSERT fails here, s_dict stays null, and SetUp then stops each test.
    static void SetUpTestSuite()
    {
        s_library = new DynamicLibrary;
        ASSERT_TRUE(s_library->load(LEXBASE_MODULE_PATH)) << s_library->error();
        s_library->keepLoaded();
        s_getInfo = s_library->function<DllGetDictInfoFn>(kDllGetDictInfoName);
        s_getFunc = s_library->function<DllGetDictFuncFn>(kDllGetDictFuncName);
        ASSERT_NE(s_getInfo, nullptr);
        ASSERT_NE(s_getFunc, nullptr);
        // The interface is requested by the version string "3"; the first test shows that any
        // other string yields null.
        s_dict = s_getFunc(u"3");
        ASSERT_NE(s_dict, nullptr);
        ASSERT_TRUE(s_dict->Open());
        // A filter of -1 shows every entry; later, SetFilter(-1) is expected to return
        // GetEntryCount().
        s_dict->SetFilter(-1);
    }

    // Tests change the filter and direction of the shared object, so both are reset before each
    // test.
    void SetUp() override
    {
        ASSERT_NE(s_dict, nullptr);
        s_dict->SetFilter(-1);
        s_dict->SetDirection(kLangEnglish);
    }

    // Casts the shared interface pointer to DictModule to reach the conversion slots and, through
    // DictCommon, findNearest. It relies on s_dict pointing at a DictModule.
    static DictModule& module() { return *static_cast<DictModule*>(s_dict); }

    static inline DynamicLibrary* s_library = nullptr;
    static inline DllGetDictInfoFn s_getInfo = nullptr;
    static inline DllGetDictFuncFn s_getFunc = nullptr;
    static inline DictInterface* s_dict = nullptr;
};

TEST_F(LexbaseModule, ExportsAnswerOnlyVersionThree)
{
    // A trailing space, an older version, an empty string and null are all refused. The exact "3"
    // returns the same object every time.
    EXPECT_EQ(s_getFunc(u"3 "), nullptr);
    EXPECT_EQ(s_getFunc(u"2"), nullptr);
    EXPECT_EQ(s_getFunc(u""), nullptr);
    EXPECT_EQ(s_getFunc(nullptr), nullptr);
    EXPECT_EQ(s_getFunc(u"3"), s_dict);
    DictModuleInfo* info = s_getInfo();
    EXPECT_EQ(info->firstLanguage, 1033);
    EXPECT_EQ(info->secondLanguage, 1026);
    EXPECT_EQ(info->field1, 1);
    EXPECT_EQ(info->field2, 1);
    // The display name is compared exactly as the module exports it.
    EXPECT_EQ(text(info->displayName), u"Name of Distionary");
    LanguagePairInfo pair{};
    s_dict->GetDictionaryInfo(&pair);
    EXPECT_EQ(pair.firstLanguage, 1033);
    EXPECT_EQ(pair.secondLanguage, 1026);
    EXPECT_EQ(pair.kind, 2);
    EXPECT_EQ(pair.isMainDictionary, 1);
}

TEST_F(LexbaseModule, SmallOperationsOfTheContract)
{
    char16_t buf[8];
    // Eighteen codes, 0 to 17, as in partOfSpeechAbbreviation. GetPartOfSpeechName returns the
    // length written: 0 for "", 1 for "N" and 5 for "INTRJ".
    EXPECT_EQ(s_dict->GetPartOfSpeechCount(), 18);
    EXPECT_EQ(s_dict->GetPartOfSpeechName(0, buf, 8), 0);
    EXPECT_EQ(text(buf), u"");
    EXPECT_EQ(s_dict->GetPartOfSpeechName(5, buf, 8), 1);
    EXPECT_EQ(text(buf), u"N");
    EXPECT_EQ(s_dict->GetPartOfSpeechName(8, buf, 8), 5);
    EXPECT_EQ(text(buf), u"INTRJ");
    // No language has gender names, not even 1049, which is not a language of the module. buf[0]
    // is set to 'x' first, so the check proves an empty string was written.
    for (LanguageId lang : {kLangEnglish, kLangBulgarian, LanguageId(1049)}) {
        for (int code : {0, 1, 2, 7}) {
            buf[0] = u'x';
            EXPECT_EQ(s_dict->GetGenderName(lang, code, buf, 8), 0);
            EXPECT_EQ(buf[0], 0);
        }
    }
    // The Bulgarian gender count is 2, even though every gender name above comes back empty.
    EXPECT_EQ(s_dict->GetGenderCount(kLangBulgarian), 2);
    EXPECT_EQ(s_dict->GetGenderCount(kLangEnglish), 0);

    // English has 26 letters, so the last position is 25 and GetLetter(26) gives 0. Lower-case 'a'
    // maps to position 0 like 'A', and the non-letter '7' also gives 0.
    EXPECT_EQ(s_dict->GetLastLetterPosition(), 25);
    EXPECT_EQ(s_dict->GetLetter(26), 0);
    EXPECT_EQ(s_dict->GetLetter(0), u'A');
    EXPECT_EQ(s_dict->GetLetterPosition(u'a'), 0);
    EXPECT_EQ(s_dict->GetLetterPosition(u'z'), 25);
    EXPECT_EQ(s_dict->GetLetterPosition(u'7'), 0);
    // Features 3 and 4 swap when the direction changes, so they depend on the source language.
    EXPECT_EQ(s_dict->QueryFeature(3), 1);
    EXPECT_EQ(s_dict->QueryFeature(4), 0);
    EXPECT_EQ(s_dict->GetSourceLanguage(), kLangEnglish);
    EXPECT_EQ(s_dict->GetTargetLanguage(), kLangBulgarian);

    s_dict->SetDirection(kLangBulgarian);
    EXPECT_EQ(s_dict->QueryFeature(3), 0);
    EXPECT_EQ(s_dict->QueryFeature(4), 1);
    EXPECT_EQ(s_dict->QueryFeature(1), 0);
    EXPECT_EQ(s_dict->QueryFeature(2), 1);
    EXPECT_EQ(s_dict->QueryFeature(5), 0);
    // Bulgarian has 30 letters, ending at position 29 with Я. ы, which is not in the Bulgarian
    // alphabet, gives 0.
    EXPECT_EQ(s_dict->GetLastLetterPosition(), 29);
    EXPECT_EQ(s_dict->GetLetter(29), u'Я');
    EXPECT_EQ(s_dict->GetLetter(30), 0);
    EXPECT_EQ(s_dict->GetLetterPosition(u'ы'), 0);
    EXPECT_EQ(s_dict->GetLetterPosition(u'б'), 1);
    // An unknown language leaves the direction as it was, and ToggleDirection then flips it back
    // to English.
    s_dict->SetDirection(1049); // not a language of the module: unchanged
    EXPECT_EQ(s_dict->GetSourceLanguage(), kLangBulgarian);
    s_dict->ToggleDirection();
    EXPECT_EQ(s_dict->GetSourceLanguage(), kLangEnglish);

    // Case changes work in place on a NUL-terminated buffer, and characters outside the language's
    // code page, such as ń, are left as they are. MakeUpper takes the language first, while
    // MakeLower takes it last.
    char16_t word[256] = u"straße ÿes Gdańsk";
    s_dict->MakeUpper(kLangEnglish, word);
    EXPECT_EQ(text(word), u"STRAßE ŸES GDAńSK"); // ß has no capital; ń is kept as it is
    s_dict->MakeLower(word, kLangEnglish);
    EXPECT_EQ(text(word), u"straße ÿes gdańsk");
    char16_t bg[256] = u"Ёлха и ДОМ";
    s_dict->MakeUpper(kLangBulgarian, bg);
    EXPECT_EQ(text(bg), u"ЁЛХА И ДОМ");
    s_dict->MakeLower(bg, kLangBulgarian);
    EXPECT_EQ(text(bg), u"ёлха и дом");
    // The text is already lower case, so this only shows that an unknown language leaves it
    // unaltered.
    s_dict->MakeLower(bg, 1049);
    EXPECT_EQ(text(bg), u"ёлха и дом");
}

TEST_F(LexbaseModule, GetWordOfMinusOneLeavesTheRecordZero)
{
    // Filling the record with 0xAB makes any byte GetWord(-1) fails to clear show up; every byte,
    // padding included, must end up zero.
    WordRecord rec;
    std::memset(&rec, 0xAB, sizeof rec);
    s_dict->GetWord(-1, &rec);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&rec);
    for (std::size_t i = 0; i < sizeof rec; ++i) {
        ASSERT_EQ(bytes[i], 0) << i;
    }
    // The index one past the last entry also gives an empty word.
    s_dict->GetWord(s_dict->GetEntryCount(), &rec);
    EXPECT_EQ(rec.word[0], 0);
}

TEST_F(LexbaseModule, NonAsciiHeadwordsAreFoundByTheirUtf8Keys)
{
    // These headwords hold characters outside code page 1252, yet are found by their UTF-8 keys.
    // The display text, the stored word and Compare all agree with the typed form.
    for (const char16_t* w : {u"café", u"Gdańsk", u"Chișinău", u"Erdoğan"}) {
        char16_t display[256];
        const int r = s_dict->Search(w, display, 256);
        ASSERT_GE(r, 0) << codepage::utf16ToUtf8(w);
        EXPECT_EQ(text(display), std::u16string(w));
        WordRecord rec;
        s_dict->GetWord(r, &rec);
        EXPECT_EQ(text(rec.word), std::u16string(w));
        EXPECT_NE(rec.transcription[0], 0);
        EXPECT_EQ(s_dict->Compare(w, rec.word), 0);
    }
    char16_t out[256];
    s_dict->ConvertKey(u"Gdańsk", out, 256);
    EXPECT_EQ(text(out), u"Gdańsk");
    // A key is cut at 255 bytes, never inside a character (ń takes two bytes).
    const std::u16string longKey = std::u16string(254, u'a') + u"ńb";
    s_dict->ConvertKey(longKey.c_str(), out, 256);
    EXPECT_EQ(text(out), std::u16string(254, u'a'));
}

TEST_F(LexbaseModule, ConversionSlots)
{
    DictModule& m = module();
    char16_t out[16];
    // The module's own UTF-8 decoder: one- to three-byte sequences; anything else empties it.
    EXPECT_EQ(m.ToWide(65001, 0, "caf\xC3\xA9", -1, out, 16), 5);
    EXPECT_EQ(text(out), u"café");
    // The four-byte sequence is refused as a whole: the 'a' before it is not kept, and the result
    // is 0 with an empty output.
    EXPECT_EQ(m.ToWide(65001, 0, "a\xF0\x9F\x98\x80", 5, out, 16), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(m.ToWide(65001, 0, "\xE0\x80\x80", 3, out, 16), 0); // overlong
    EXPECT_EQ(m.ToWide(65001, 0, "\xC3", 1, out, 16), 0);          // cut short
    // With an explicit length of 3, three characters are returned and no terminator is counted. A
    // null buffer of size 0 asks for the needed size, and a buffer of 2 is too small, which gives
    // 0.
    EXPECT_EQ(m.ToWide(1251, 0, "\xE4\xEE\xEC", 3, out, 16), 3);
    EXPECT_EQ(std::u16string(out, 3), u"дом");
    EXPECT_EQ(m.ToWide(1251, 0, "\xE4\xEE\xEC", 3, nullptr, 0), 3); // size query
    EXPECT_EQ(m.ToWide(1251, 0, "\xE4\xEE\xEC", 3, out, 2), 0);     // too small
    char narrow[16];
    int usedDefault = 0;
    // "дом ß" read up to the NUL is five characters plus the terminator, so 6. ß has no byte in
    // code page 1251, so it becomes the given default "*" and usedDefault is set.
    EXPECT_EQ(m.ToNarrow(1251, 0, u"дом ß", -1, narrow, 16, "*", &usedDefault), 6);
    EXPECT_STREQ(narrow, "\xE4\xEE\xEC *");
    EXPECT_EQ(usedDefault, 1);
    EXPECT_EQ(m.ToNarrow(1252, 0, u"abc", 3, narrow, 16, nullptr, &usedDefault), 3);
    EXPECT_EQ(usedDefault, 0);
    // An unknown code page converts nothing and returns 0.
    EXPECT_EQ(m.ToNarrow(1234, 0, u"abc", 3, narrow, 16, nullptr, nullptr), 0);
    s_dict->SetDirection(kLangBulgarian);
    // In the Bulgarian direction, ConvertKey turns ß into '?', a default of its own.
    s_dict->ConvertKey(u"дом ß", out, 16);
    EXPECT_EQ(text(out), u"дом ?");
}

TEST_F(LexbaseModule, SearchPastTheEndAndWithEverythingFiltered)
{
    // The entry at the last visible position is what a search past the end should land on.
    const int last = s_dict->PositionToIndex(kLangEnglish, s_dict->GetVisibleCount() - 1);
    // A key starting with U+00FF characters still returns a valid entry rather than -1.
    EXPECT_EQ(s_dict->Search(u"\u00FF\u00FF\u00FFzzzzzzz", nullptr, 0) >= 0, true);
    EXPECT_EQ(s_dict->Search(u"zzzzzzzzzz", nullptr, 0), last);
    // SetFilter returns the number of visible entries. With filter 0 nothing is visible, so Search
    // and Seek both give -1.
    EXPECT_EQ(s_dict->SetFilter(0), 0);
    EXPECT_EQ(s_dict->Search(u"house", nullptr, 0), -1);
    EXPECT_EQ(s_dict->Seek(10), -1);
    EXPECT_EQ(s_dict->GetVisibleCount(), 0);
    EXPECT_EQ(s_dict->SetFilter(-1), s_dict->GetEntryCount());
}

TEST_F(LexbaseModule, FilterHidesEntriesAndTheirTranslations)
{
    // Only verbs (code 3, bit 2).
    const int visible = s_dict->SetFilter(1 << 2);
    // The verb filter must keep a real share of the list but not all of it.
    EXPECT_GT(visible, 1000);
    EXPECT_LT(visible, s_dict->GetEntryCount());
    const int run = s_dict->Search(u"run", nullptr, 0);
    WordRecord rec;
    s_dict->GetWord(run, &rec);
    EXPECT_EQ(text(rec.word), u"run");
    int count = 0;
    // The translation array is allocated by the module and released with freeTranslations. Under
    // the verb filter, only "V" items are left in it.
    TranslationItem* items = s_dict->GetTranslations(run, &count);
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(text(items[i].partOfSpeech), u"V");
    }
    freeTranslations(items);
    // The position of an entry maps back to the same entry; an unknown language gives 0.
    const int pos = s_dict->IndexToPosition(kLangEnglish, run);
    ASSERT_GE(pos, 0);
    EXPECT_EQ(s_dict->PositionToIndex(kLangEnglish, pos), run);
    EXPECT_EQ(s_dict->PositionToIndex(1049, pos), 0);
}

TEST_F(LexbaseModule, BrowsingVisitsThePositionListInOrder)
{
    for (LanguageId lang : {kLangEnglish, kLangBulgarian}) {
        s_dict->SetDirection(lang);
        const int n = s_dict->GetVisibleCount();
        // Seek(0) followed by Next must visit exactly PositionToIndex(lang, p) for each p in
        // order. One Next past the last position returns -1.
        int e = s_dict->Seek(0);
        for (int p = 0; p < n; ++p) {
            ASSERT_EQ(e, s_dict->PositionToIndex(lang, p));
            e = s_dict->Next();
        }
        EXPECT_EQ(e, -1);
        e = s_dict->GetCurrent();
        // Starting from the end, each Prev must return the entry one position lower, down to
        // position 0. One more Prev then gives -1.
        for (int p = n - 1; p > 0; --p) {
            ASSERT_EQ(s_dict->Prev(), s_dict->PositionToIndex(lang, p - 1));
        }
        EXPECT_EQ(s_dict->Prev(), -1);
    }
}

TEST_F(LexbaseModule, CrossReferenceOpensTheExpression)
{
    // The article for "large" holds "at large" as a cross-reference into the English list.
    const int large = s_dict->Search(u"large", nullptr, 0);
    const int atLarge = s_dict->Search(u"at large", nullptr, 0);
    int count = 0;
    TranslationItem* items = s_dict->GetTranslations(large, &count);
    bool seen = false;
    for (int i = 0; i < count; ++i) {
        if (text(items[i].text) == u"at large") {
            seen = true;
            EXPECT_EQ(items[i].isLink, 1);
            EXPECT_EQ(items[i].entry, atLarge);
            EXPECT_EQ(items[i].language, kLangEnglish);
            EXPECT_EQ(items[i].partOfSpeech[0], 0);
            EXPECT_NE(items[i].transcription[0], 0);
        } else {
            EXPECT_EQ(items[i].isLink, 0);
            EXPECT_EQ(items[i].language, kLangBulgarian);
        }
        // Every item has one set to 1 and empty reserved fields, whether it is a link or a
        // translation.
        EXPECT_EQ(items[i].one, 1);
        EXPECT_EQ(items[i].reserved1[0], 0);
        EXPECT_EQ(items[i].reserved2[0], 0);
    }
    EXPECT_TRUE(seen);
    freeTranslations(items);
}

// Every source headword is found exactly and its article lists every translation the source
// gives it; every Bulgarian headword made by reversing is found too.
TEST_F(LexbaseModule, WholeDictionaryAgainstTheSource)
{
    std::vector<lexc::SourceArticle> articles;
    lexc::SourceStats stats;
    std::string error;
    // The FreeDict index and dictionary files the module was compiled from are read with the same
    // lexc reader the build uses.
    ASSERT_TRUE(lexc::readFreeDict(LEXBASE_SOURCE_INDEX, LEXBASE_SOURCE_DICT, articles, stats, error)) << error;
    ASSERT_GT(articles.size(), 30000u);
    auto& dict = static_cast<dict::DictCommon&>(module());

    std::set<std::u16string> bulgarian;
    std::size_t checkedTranslations = 0;
    for (const auto& a : articles) {
        std::string head = a.headword;
        // Suffix articles are entered with a leading '-', so the expected key needs it too.
        if (a.posTag == "suffix") head = "-" + head;
        std::set<std::u16string> expected;
        lexc::BulgarianStats bs;
        for (const auto& s : a.senses) {
            for (const auto& item : lexc::splitTranslationLine(s.translations)) {
                // Only items the reader turns into a Bulgarian headword are expected; the others
                // add nothing.
                if (auto bg = lexc::toBulgarianHeadword(item, bs)) {
                    expected.insert(codepage::toUtf16(*bg, 1251));
                }
            }
        }
        if (expected.empty()) continue; // nothing to show: not entered (reported by the compiler)
        bulgarian.insert(expected.begin(), expected.end());
        s_dict->SetDirection(kLangEnglish);
        const std::u16string key = u16(head);
        bool exact = false;
        // findNearest must report an exact match, and Search must pick that same entry even where
        // several keys compare equal.
        const int r = dict.findNearest(key.c_str(), &exact);
        ASSERT_TRUE(exact) << head;
        ASSERT_EQ(s_dict->Search(key.c_str(), nullptr, 0), r) << head;
        // Also where words differ only in case ("Bill", "bill"), the typed form is found.
        WordRecord rec;
        s_dict->GetWord(r, &rec);
        ASSERT_EQ(text(rec.word), key) << head;
        int count = 0;
        TranslationItem* items = s_dict->GetTranslations(r, &count);
        std::set<std::u16string> got;
        for (int i = 0; i < count; ++i) {
            got.insert(text(items[i].text));
            // Every cross-reference resolves to its expression's own entry.
            if (items[i].isLink) {
                EXPECT_EQ(items[i].language, kLangEnglish) << head << ": " << codepage::utf16ToUtf8(items[i].text);
            }
        }
        freeTranslations(items);
        // Only expected ⊆ got is checked: the article may hold more, such as cross-references.
        for (const auto& t : expected) {
            ASSERT_TRUE(got.count(t)) << head << " lacks " << codepage::utf16ToUtf8(t);
            ++checkedTranslations;
        }
    }
    EXPECT_GT(checkedTranslations, 59000u);

    // Every headword produced by reversal must be found exactly in the Bulgarian direction. The
    // final count check shows the Bulgarian list holds no other visible entries.
    s_dict->SetDirection(kLangBulgarian);
    for (const auto& w : bulgarian) {
        bool exact = false;
        const int r = dict.findNearest(w.c_str(), &exact);
        ASSERT_TRUE(exact) << codepage::utf16ToUtf8(w);
        WordRecord rec;
        s_dict->GetWord(r, &rec);
        ASSERT_EQ(text(rec.word), w);
        ASSERT_GE(s_dict->Search(w.c_str(), nullptr, 0), 0);
    }
    EXPECT_EQ(bulgarian.size(), static_cast<std::size_t>(s_dict->GetVisibleCount()));
}

TEST_F(LexbaseModule, BulgarianLookupFoldsCaseAndYo)
{
    s_dict->SetDirection(kLangBulgarian);
    char16_t a[256], b[256];
    // The capitalised form with Е and the lower-case form with ё reach the same entry.
    const int r1 = s_dict->Search(u"ЕЛХА", a, 256);
    const int r2 = s_dict->Search(u"ёлха", b, 256);
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(s_dict->Compare(u"Ёлха", u"елха"), 0);
    EXPECT_LT(s_dict->Compare(u"zebra", u"аба"), 0);
    // The pronoun ѝ, which code page 1251 lacks, is stored as "и`": typed either way, it is
    // found, and not as the conjunction и.
    const int her = s_dict->Search(u"и`", a, 256);
    ASSERT_GE(her, 0);
    EXPECT_EQ(text(a), u"и`");
    EXPECT_EQ(s_dict->Search(u"ѝ", nullptr, 0), her);
    // и followed by the combining grave accent U+0300 also finds the pronoun.
    EXPECT_EQ(s_dict->Search(u"и\u0300", nullptr, 0), her);
    EXPECT_NE(s_dict->Search(u"и", nullptr, 0), her);
    s_dict->ConvertKey(u"ѝ", a, 256);
    EXPECT_EQ(text(a), u"и`");
}

} // namespace
