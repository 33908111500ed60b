// The dictionary object over tiny word lists made for each test: look-up, browsing, hidden and
// phrase entries, cross-references, the filter and block boundaries.
#include "dictionary_builder.h"

#include "common/codepage.h"
#include "container/container_encoder.h"
#include "engbul/engbul_tables.h"
#include "engbul/pair_dict.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace orvida;

// Part-of-speech codes used in the links. The filter bit for a code is 1 << (code - 1), so verbs
// are 1 << 2.
constexpr std::uint8_t N = 5, V = 3;

struct Link {
    // Names a word of the other list; it must be a key of that list's map, because the constructor
    // looks it up with at().
    std::string target; // UTF-8 text of a word of the other list
    std::uint8_t pos;
};

// Builds the six blobs from words given in UTF-8 with their links and transcriptions.
class TinyDictionary {
public:
    // Bulgarian words are stored as code page 1251 bytes. Both lists are sorted with
    // lexc::sortWords, whose second argument is true only for the Bulgarian list. index then maps
    // each stored form to its sorted position, so links can refer to entries by position.
    TinyDictionary(std::map<std::string, std::vector<Link>> english,
                   std::map<std::string, std::vector<Link>> bulgarian,
                   std::map<std::string, std::string> transcriptions = {})
    {
        for (const auto& [w, l] : english) m_words[0].push_back(w);
        for (const auto& [w, l] : bulgarian) m_words[1].push_back(codepage::fromUtf16(codepage::utf8ToUtf16(w), 1251));
        lexc::sortWords(m_words[0], false);
        lexc::sortWords(m_words[1], true);
        std::map<std::string, int> index[2];
        for (int d = 0; d < 2; ++d)
            for (std::size_t i = 0; i < m_words[d].size(); ++i) index[d][m_words[d][i]] = int(i);
        // Gives the stored byte form of a UTF-8 word in list d: unchanged for English, converted
        // to 1251 for Bulgarian.
        auto bytes = [](int d, const std::string& utf8) {
            return d == 0 ? utf8 : codepage::fromUtf16(codepage::utf8ToUtf16(utf8), 1251);
        };
        for (int d = 0; d < 2; ++d) {
            const auto& src = d == 0 ? english : bulgarian;
            std::vector<dict::LinkRecordInput> recs(m_words[d].size());
            for (const auto& [w, links] : src) {
                // Records are indexed by sorted position. Each link adds the target's position in
                // the other list as a value and its part of speech as an attribute, in the order
                // the links are given.
                auto& r = recs[std::size_t(index[d][bytes(d, w)])];
                for (const Link& l : links) {
                    r.values.push_back(index[1 - d].at(bytes(1 - d, l.target)));
                    r.attributes.push_back(l.pos);
                }
            }
            EXPECT_EQ(dict::encodeLinkList(recs, {}, m_links[d]), dict::EncodeStatus::Ok);
            dict::WordListOptions wo;
            EXPECT_EQ(dict::encodeWordList(std::span<const std::string>(m_words[d]), wo, m_blobs[d]),
                      dict::EncodeStatus::Ok);
        }
        // Each distinct transcription becomes a word in a sorted symbol list, and its English
        // entry links to that word's position with attribute 0. "x" is added when there are none,
        // so the list is never empty.
        std::vector<std::string> symbols;
        for (const auto& [w, t] : transcriptions) symbols.push_back(t);
        if (symbols.empty()) symbols.push_back("x");
        std::sort(symbols.begin(), symbols.end());
        std::vector<dict::LinkRecordInput> tl(m_words[0].size());
        for (const auto& [w, t] : transcriptions) {
            auto& r = tl[std::size_t(index[0].at(w))];
            r.values.push_back(int(std::lower_bound(symbols.begin(), symbols.end(), t) - symbols.begin()));
            r.attributes.push_back(0);
        }
        EXPECT_EQ(dict::encodeWordList(std::span<const std::string>(symbols), {}, m_trans), dict::EncodeStatus::Ok);
        EXPECT_EQ(dict::encodeLinkList(tl, {}, m_transLinks), dict::EncodeStatus::Ok);
        dict::DictBlobs b;
        b.words[0] = m_blobs[0];
        b.words[1] = m_blobs[1];
        b.links[0] = m_links[0];
        b.links[1] = m_links[1];
        b.transcriptions = m_trans;
        b.transcriptionLinks = m_transLinks;
        m_dict = std::make_unique<engbul::PairDict>(b);
    }

    engbul::PairDict& dict() { return *m_dict; }
    // A linear scan of the sorted list by stored form; it returns -1 when the word is absent.
    int indexOf(int d, const std::string& utf8) const
    {
        const std::string b = d == 0 ? utf8 : codepage::fromUtf16(codepage::utf8ToUtf16(utf8), 1251);
        for (std::size_t i = 0; i < m_words[d].size(); ++i)
            if (m_words[d][i] == b) return int(i);
        return -1;
    }

private:
    std::vector<std::string> m_words[2];
    std::vector<std::uint8_t> m_blobs[2], m_links[2], m_trans, m_transLinks;
    std::unique_ptr<engbul::PairDict> m_dict;
};

std::u16string u16(std::string_view s) { return codepage::utf8ToUtf16(s); }
std::string utf8(const char16_t* s) { return codepage::utf16ToUtf8(std::u16string(s)); }

std::string word(DictInterface& d, int index)
{
    WordRecord r;
    d.GetWord(index, &r);
    return utf8(r.word);
}

class PairDictTest : public ::testing::Test {
protected:
    // The English list mixes plain words with "#" entries, "=" entries and "go:" phrases. It also
    // has a word without links ("zebra") and words that differ only by punctuation ("e-mail",
    // "email", "bank [fin.]"). The Bulgarian map lists "=house", "=nothere" and "#see bank"
    // because every link target must exist in the other list.
    PairDictTest()
        : m_tiny({{"apple", {{"ябълка", N}, {"=house", N}, {"=nothere", N}}},
                  {"bank", {{"банка", N}, {"#see bank", N}}},
                  {"bank [fin.]", {{"банка", N}}},
                  {"#secret", {{"тайна", N}}},
                  {"e-mail", {{"имейл", N}}},
                  {"email", {{"имейл", N}}},
                  {"go", {{"ходя", V}}},
                  {"go:go on", {{"продължавам", V}}},
                  {"go:go out", {{"излизам", V}}},
                  {"house", {{"дом", N}}},
                  {"=xref", {{"дом", N}}},
                  {"zebra", {}}},
                 {{"ябълка", {{"apple", N}}},
                  {"банка", {{"bank", N}, {"bank [fin.]", N}}},
                  {"тайна", {{"#secret", N}}},
                  {"имейл", {{"e-mail", N}, {"email", N}}},
                  {"ходя", {{"go", V}}},
                  {"продължавам", {{"go:go on", V}}},
                  {"излизам", {{"go:go out", V}}},
                  {"дом", {{"house", N}, {"=xref", N}}},
                  {"ёлха", {{"house", N}}},
                  {"=house", {}},
                  {"=nothere", {}},
                  {"#see bank", {}}},
                 {{"apple", "\x96\xE6pl"}, {"house", "ha\x95s"}, {"=xref", "x"}})
    {
    }
    // Each test starts from a freshly built dictionary that has been opened successfully.
    void SetUp() override { ASSERT_TRUE(d().Open()); }
    engbul::PairDict& d() { return m_tiny.dict(); }
    int en(const char* w) { return m_tiny.indexOf(0, w); }
    int bg(const char* w) { return m_tiny.indexOf(1, w); }

    TinyDictionary m_tiny;
};

TEST_F(PairDictTest, SearchFindsWordsAndPrefersTheTypedForm)
{
    char16_t display[64];
    EXPECT_EQ(d().Search(u"bank", display, 64), en("bank"));
    EXPECT_EQ(utf8(display), "bank");
    EXPECT_EQ(d().Search(u"BANK", display, 64), en("bank"));
    // "e-mail" and "email" are each found as typed, not merely as the first of two words that are
    // equal after normalising.
    EXPECT_EQ(d().Search(u"e-mail", nullptr, 0), en("e-mail"));
    EXPECT_EQ(d().Search(u"email", nullptr, 0), en("email"));
    const int spaced = d().Search(u"e mail", nullptr, 0); // equal after normalising only
    EXPECT_TRUE(spaced == en("e-mail") || spaced == en("email"));
    // Past the last entry: the last visible one ("zebra" has no translation, so it is hidden).
    EXPECT_EQ(d().Search(u"zzzz", display, 64), en("house"));
    EXPECT_EQ(utf8(display), "house (ha\xCA\x8Bs)"); // not the found word: headword (transcription)
    // A hidden "#" entry is passed over.
    EXPECT_EQ(d().Search(u"#secret", nullptr, 0), en("=xref"));
}

TEST_F(PairDictTest, BrowsingSkipsHiddenAndInvisibleEntries)
{
    std::vector<std::string> seen;
    // "=" entries sort before letters and are shown. "#secret" and "zebra" are absent, the first
    // for its '#' and the second for having no links.
    for (int e = d().Seek(0); e >= 0; e = d().Next()) seen.push_back(word(d(), e));
    const std::vector<std::string> expected = {"=xref", "apple", "bank", "bank [fin.]", "e-mail",
                                               "email", "go", "go:go on", "go:go out", "house"};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(d().GetVisibleCount(), int(expected.size()));
    EXPECT_EQ(d().GetCurrent(), en("zebra")); // the end leaves the cursor on the last entry examined
    EXPECT_EQ(d().Prev(), en("house"));
    // Seeking a hidden entry moves to the next visible one. Seeking "zebra", with nothing visible
    // after it, falls back to "house". Indexes outside the list return 0 in both directions.
    EXPECT_EQ(d().Seek(en("#secret")), en("=xref"));
    EXPECT_EQ(d().Seek(en("zebra")), en("house")); // nothing after: nearest before
    EXPECT_EQ(d().Seek(100), 0);
    EXPECT_EQ(d().Seek(-5), 0);
    // From a cursor outside the list, stepping enters it at its end or front.
    for (int outside : {100, std::numeric_limits<int>::max()}) {
        d().Seek(outside);
        EXPECT_EQ(d().Prev(), en("house")) << outside;
    }
    for (int outside : {-5, std::numeric_limits<int>::min()}) {
        d().Seek(outside);
        EXPECT_EQ(d().Next(), en("=xref")) << outside;
    }
    // The filter's list scan leaves the cursor in the list of the current direction.
    d().SetDirection(kLangBulgarian);
    d().SetFilter(-1);
    EXPECT_EQ(d().GetCurrent(), d().GetEntryCount() - 1);
    d().SetDirection(kLangEnglish);
    d().SetFilter(-1);
    EXPECT_EQ(d().GetCurrent(), d().GetEntryCount() - 1);
}

TEST_F(PairDictTest, ArticleWithCrossReferencesAndPhrases)
{
    int count = 0;
    // The items come in the order the links were given: a plain translation, a "=" reference found
    // in the English list, and a "=" reference kept in the Bulgarian list.
    TranslationItem* items = d().GetTranslations(en("apple"), &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(utf8(items[0].text), "ябълка");
    EXPECT_EQ(utf8(items[0].partOfSpeech), "N");
    EXPECT_EQ(items[0].isLink, 0);
    EXPECT_EQ(items[0].language, kLangBulgarian);
    EXPECT_EQ(items[0].entry, bg("ябълка"));
    EXPECT_EQ(utf8(items[1].text), "house"); // "=house" resolved in the source list
    EXPECT_EQ(items[1].isLink, 1);
    EXPECT_EQ(items[1].language, kLangEnglish);
    EXPECT_EQ(items[1].entry, en("house"));
    EXPECT_EQ(utf8(items[1].transcription), "ha\xCA\x8Bs");
    EXPECT_EQ(items[1].partOfSpeech[0], 0);
    EXPECT_EQ(utf8(items[2].text), "=nothere"); // unresolved: stays a word of the other list
    EXPECT_EQ(items[2].isLink, 1);
    EXPECT_EQ(items[2].language, kLangBulgarian);
    EXPECT_EQ(items[2].entry, bg("=nothere"));
    freeTranslations(items);

    items = d().GetTranslations(en("bank"), &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(utf8(items[1].text), "see bank"); // "#…": the last word is the reference
    EXPECT_EQ(items[1].entry, en("bank"));
    EXPECT_EQ(items[1].language, kLangEnglish);
    freeTranslations(items);

    items = d().GetTranslations(en("go"), &count);
    // A headword's article lists its own translation, then its "go:" phrases as English links to
    // their entries.
    ASSERT_EQ(count, 3);
    EXPECT_EQ(utf8(items[0].text), "ходя");
    EXPECT_EQ(utf8(items[0].partOfSpeech), "V");
    EXPECT_EQ(utf8(items[1].text), "go:go on");
    EXPECT_EQ(items[1].entry, en("go:go on"));
    EXPECT_EQ(items[1].isLink, 1);
    EXPECT_EQ(items[1].language, kLangEnglish);
    EXPECT_EQ(utf8(items[2].text), "go:go out");
    EXPECT_EQ(d().GetCurrent(), en("house")); // where the phrase scan stopped
    freeTranslations(items);

    items = d().GetTranslations(en("go:go on"), &count); // a phrase has no phrases of its own
    EXPECT_EQ(count, 1);
    freeTranslations(items);

    // A word with an empty link record gives count 0 and a null array, so there is nothing to
    // free.
    items = d().GetTranslations(en("zebra"), &count); // an empty link record
    EXPECT_EQ(count, 0);
    EXPECT_EQ(items, nullptr);
}

TEST_F(PairDictTest, FilterHidesByPartOfSpeech)
{
    // Only the three verb entries stay visible, and a search for "apple" moves forward to "go".
    // apple's article shows no items, because its noun translations are filtered out.
    EXPECT_EQ(d().SetFilter(1 << (V - 1)), 3); // go, go:go on, go:go out
    EXPECT_EQ(d().Search(u"apple", nullptr, 0), en("go"));
    int count = 0;
    TranslationItem* items = d().GetTranslations(en("apple"), &count);
    EXPECT_EQ(count, 0);
    freeTranslations(items);
    // With everything filtered, search, seek and step all give -1.
    EXPECT_EQ(d().SetFilter(0), 0);
    EXPECT_EQ(d().Search(u"apple", nullptr, 0), -1);
    EXPECT_EQ(d().Seek(0), -1);
    EXPECT_EQ(d().Next(), -1);
}

TEST_F(PairDictTest, HeadwordsAndTranscriptions)
{
    WordRecord r;
    d().GetWord(en("apple"), &r);
    EXPECT_EQ(utf8(r.word), "apple");
    // The stored phonetic bytes come back as UTF-8 through the phonetic conversion.
    EXPECT_EQ(utf8(r.transcription), "'\xC3\xA6pl");
    d().GetWord(en("=xref"), &r); // "=" entries have no transcription, whatever is stored
    EXPECT_EQ(utf8(r.word), "=xref");
    EXPECT_EQ(r.transcription[0], 0);
    d().GetWord(en("bank"), &r);
    // "bank" has no transcription link, so its record holds an empty transcription.
    EXPECT_EQ(r.transcription[0], 0);
    // GetTargetWord reads from the Bulgarian list, whatever the current direction.
    d().GetTargetWord(bg("ёлха"), &r);
    EXPECT_EQ(utf8(r.word), "ёлха");
    EXPECT_EQ(d().GetSourceLanguage(), kLangEnglish);
}

TEST_F(PairDictTest, BulgarianDirection)
{
    d().SetDirection(kLangBulgarian);
    // Upper-case Е finds the entry spelt with ё, and upper-case Я finds the lower-case word.
    EXPECT_EQ(d().Search(u"ЕЛХА", nullptr, 0), bg("ёлха"));
    EXPECT_EQ(d().Search(u"Ябълка", nullptr, 0), bg("ябълка"));
    EXPECT_EQ(d().Compare(u"дом", u"ДОМ"), 0);
    // Latin words sort before Cyrillic in the Bulgarian order.
    EXPECT_LT(d().Compare(u"house", u"дом"), 0);
    int count = 0;
    TranslationItem* items = d().GetTranslations(bg("дом"), &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(utf8(items[0].text), "house");
    EXPECT_EQ(utf8(items[0].transcription), "ha\xCA\x8Bs");
    EXPECT_EQ(items[0].language, kLangEnglish);
    EXPECT_EQ(utf8(items[1].text), "=xref"); // looked up in the Bulgarian list: absent, kept whole
    EXPECT_EQ(items[1].language, kLangEnglish);
    EXPECT_EQ(items[1].isLink, 1);
    freeTranslations(items);
    // "=" and "#" entries without links never show in the Bulgarian list.
    for (int e = d().Seek(0); e >= 0; e = d().Next()) {
        const std::string w = word(d(), e);
        EXPECT_NE(w[0], '=');
        EXPECT_NE(w[0], '#');
    }
}

// Lists of sizes around the block size: every word is found, the last full block too.
class BlockBoundaryTest : public ::testing::TestWithParam<int> {};

// The words are built from "w%04d", so zero-padding keeps numeric and byte order the same, and
// word i lands at index i. Even i are linked as verbs and odd i as nouns.
TEST_P(BlockBoundaryTest, EveryWordIsFoundAndBrowsed)
{
    std::map<std::string, std::vector<Link>> english;
    std::map<std::string, std::vector<Link>> bulgarian{{"дума", {}}};
    for (int i = 0; i < GetParam(); ++i) {
        char w[16];
        std::snprintf(w, sizeof w, "w%04d", i);
        english[w] = {{"дума", std::uint8_t(i % 2 ? N : V)}};
    }
    TinyDictionary tiny(english, bulgarian);
    ASSERT_TRUE(tiny.dict().Open());
    auto& d = tiny.dict();
    for (int i = 0; i < GetParam(); ++i) {
        char w[16];
        std::snprintf(w, sizeof w, "w%04d", i);
        ASSERT_EQ(d.Search(u16(w).c_str(), nullptr, 0), i);
    }
    // A key after every word gives the last index, and a key before every word gives 0.
    EXPECT_EQ(d.Search(u"x", nullptr, 0), GetParam() - 1);
    EXPECT_EQ(d.Search(u"a", nullptr, 0), 0);
    int n = 0;
    for (int e = d.Seek(0); e >= 0; e = d.Next()) ASSERT_EQ(e, n++);
    EXPECT_EQ(n, GetParam());
    // Only the nouns (odd entries): the search moves to the next visible one.
    d.SetFilter(1 << (N - 1));
    // w0000 is a verb, so with only nouns shown the search moves to w0001 at index 1. Only odd
    // indexes stay visible; for example, 7 words leave 1, 3 and 5, which is 7 / 2 = 3.
    EXPECT_EQ(d.Search(u"w0000", nullptr, 0), 1);
    EXPECT_EQ(d.GetVisibleCount(), GetParam() / 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BlockBoundaryTest, ::testing::Values(2, 7, 8, 9, 16, 17, 64, 257));

TEST(PairDictOpen, FailsOnDamagedDataAndStaysEmpty)
{
    // Eleven bytes that start like a header but cannot be opened as any of the blobs. After the
    // failed Open, every query behaves as on an empty dictionary, and count is reset from 1 to 0.
    std::vector<std::uint8_t> junk = {'D', 'A', 'P', ' ', 0, 0, 0, 11, 0, 0, 0};
    dict::DictBlobs b;
    for (auto& s : b.words) s = junk;
    for (auto& s : b.links) s = junk;
    b.transcriptions = junk;
    b.transcriptionLinks = junk;
    engbul::PairDict d(b);
    EXPECT_FALSE(d.Open());
    EXPECT_EQ(d.Search(u"a", nullptr, 0), -1);
    EXPECT_EQ(d.GetEntryCount(), 0);
    WordRecord r;
    d.GetWord(0, &r);
    EXPECT_EQ(r.word[0], 0);
    int count = 1;
    EXPECT_EQ(d.GetTranslations(0, &count), nullptr);
    EXPECT_EQ(count, 0);
}

} // namespace

// --- the real word data and its precomputed part-of-speech masks ------------------------

namespace {

// The eight blobs the build compiled: six of word data and the two mask arrays.
struct BuiltBlobs {
    // Slots 0 and 1 hold the English and Bulgarian word lists, 2 and 3 their links, 4 and 5 the
    // transcriptions and their links, and 6 and 7 the two part-of-speech mask arrays.
    std::vector<std::uint8_t> bytes[8];
    // Without masks, posMasks is left unset, so PairDict has to compute the masks from the links.
    dict::DictBlobs spans(bool withMasks) const
    {
        dict::DictBlobs b;
        b.words[0] = bytes[0];
        b.words[1] = bytes[1];
        b.links[0] = bytes[2];
        b.links[1] = bytes[3];
        b.transcriptions = bytes[4];
        b.transcriptionLinks = bytes[5];
        if (withMasks) {
            b.posMasks[0] = bytes[6];
            b.posMasks[1] = bytes[7];
        }
        return b;
    }
};

BuiltBlobs readBuiltBlobs()
{
    BuiltBlobs b;
    // Slot i is read from lexbase_<ids[i]>.bin, so the order of ids must match the slot layout
    // used by spans(). A missing file leaves its slot empty.
    const int ids[8] = {105, 104, 103, 102, 111, 110, 120, 121};
    for (int i = 0; i < 8; ++i) {
        std::ifstream in(std::string(LEXBASE_BLOB_DIR) + "/lexbase_" + std::to_string(ids[i]) + ".bin",
                         std::ios::binary);
        b.bytes[i].assign(std::istreambuf_iterator<char>(in), {});
    }
    return b;
}

// Every position of both directions under a filter, as entry indexes.
std::vector<int> positionsOf(engbul::PairDict& d, std::int32_t filter)
{
    std::vector<int> out;
    d.SetFilter(filter);
    for (const LanguageId lang : {kLangEnglish, kLangBulgarian}) {
        d.SetDirection(lang);
        const int n = d.GetVisibleCount();
        out.push_back(n);
        for (int p = 0; p < n; ++p) out.push_back(d.PositionToIndex(lang, p));
    }
    d.SetDirection(kLangEnglish);
    return out;
}

} // namespace

TEST(EmbeddedPosMasks, EqualTheMasksComputedFromTheLinks)
{
    const BuiltBlobs blobs = readBuiltBlobs();
    for (int d = 0; d < 2; ++d) {
        ASSERT_FALSE(blobs.bytes[6 + d].empty()) << d;
        dict::WordLookup words;
        ASSERT_TRUE(words.open(blobs.bytes[d], d == 0 ? engbul::englishTables() : engbul::bulgarianTables()));
        dict::LinkListReader links;
        ASSERT_EQ(links.open(blobs.bytes[2 + d], dict::kDictLinkList), dict::OpenStatus::Ok);
        // The masks computed from the links must equal the stored ones once decoded. Encoding them
        // again must reproduce the stored bytes exactly.
        const std::vector<std::uint32_t> computed = dict::computePosMasks(links, words.entryCount());
        std::vector<std::uint32_t> stored;
        ASSERT_TRUE(dict::decodePosMasks(blobs.bytes[6 + d], words.entryCount(), stored)) << d;
        EXPECT_EQ(stored, computed) << d;
        EXPECT_EQ(blobs.bytes[6 + d], dict::encodePosMasks(computed)) << d;
    }

    // The module with the stored masks and without them (masks computed) shows the same lists
    // under every filter, one part of speech at a time too.
    engbul::PairDict stored(blobs.spans(true));
    engbul::PairDict computed(blobs.spans(false));
    ASSERT_TRUE(stored.Open());
    ASSERT_TRUE(computed.Open());
    // The filters tried are all entries, none, nouns only, verbs only, and nouns together with the
    // code-1 bit.
    for (const std::int32_t filter : {-1, 0, 1 << (N - 1), 1 << (V - 1), (1 << (N - 1)) | 1}) {
        EXPECT_EQ(positionsOf(stored, filter), positionsOf(computed, filter)) << filter;
    }
}

TEST(EmbeddedPosMasks, AMaskArrayOfAnotherEntryCountIsIgnored)
{
    BuiltBlobs blobs = readBuiltBlobs();
    engbul::PairDict reference(blobs.spans(false));
    ASSERT_TRUE(reference.Open());
    const std::vector<int> expected = positionsOf(reference, -1);

    // All-zero masks would hide every entry if they were taken.
    for (int d = 0; d < 2; ++d) {
        dict::WordLookup words;
        ASSERT_TRUE(words.open(blobs.bytes[d], d == 0 ? engbul::englishTables() : engbul::bulgarianTables()));
        // The array has one element more than there are entries, so decodePosMasks must refuse it.
        const std::vector<std::uint32_t> zeros(std::size_t(words.entryCount()) + 1, 0);
        blobs.bytes[6 + d] = dict::encodePosMasks(zeros);
        std::vector<std::uint32_t> out = {7};
        EXPECT_FALSE(dict::decodePosMasks(blobs.bytes[6 + d], words.entryCount(), out));
        EXPECT_EQ(out, std::vector<std::uint32_t>{7}); // unchanged on refusal
    }
    // Open still succeeds with the refused arrays, and the lists match the computed ones, so the
    // all-zero masks were not used.
    engbul::PairDict tooLong(blobs.spans(true));
    ASSERT_TRUE(tooLong.Open());
    EXPECT_EQ(positionsOf(tooLong, -1), expected);

    // Damaged arrays (cut, bad magic, count saying more than the bytes hold) are ignored too.
    const std::vector<std::uint8_t> good = readBuiltBlobs().bytes[6];
    // cut drops the last four bytes, magic flips the lowest bit of the first byte, and header
    // keeps only the first eight bytes.
    std::vector<std::uint8_t> cut(good.begin(), good.end() - 4), magic = good, header(good.begin(), good.begin() + 8);
    magic[0] ^= 1;
    for (const auto* damaged : {&cut, &magic, &header}) {
        blobs.bytes[6] = *damaged;
        engbul::PairDict d(blobs.spans(true));
        ASSERT_TRUE(d.Open());
        EXPECT_EQ(positionsOf(d, -1), expected);
    }

    // The same zero masks with the right count are taken: the check above is not vacuous.
    blobs = readBuiltBlobs();
    dict::WordLookup english;
    ASSERT_TRUE(english.open(blobs.bytes[0], engbul::englishTables()));
    // All-zero masks with exactly entryCount elements are accepted, so the English list shows no
    // entries.
    blobs.bytes[6] = dict::encodePosMasks(std::vector<std::uint32_t>(std::size_t(english.entryCount()), 0));
    engbul::PairDict zero(blobs.spans(true));
    ASSERT_TRUE(zero.Open());
    EXPECT_EQ(zero.GetVisibleCount(), 0);
}
