/*
 * Checks the English and Bulgarian language tables that the dictionary's look-up depends on: the
 * byte-indexed upper/lower case maps, the alphabets, the word order given by compareWords (with
 * and without normalizeWord run first), the normalizer's punctuation removal, the part-of-speech
 * abbreviations and the phonetic byte to UTF-8 conversion. Characters are reached through the code
 * page converter (cp, byteToUtf16), so each expectation names a real character and not only a
 * byte. The order cases are table-driven: each is checked in both argument orders, which also
 * tests antisymmetry.
 */
#include "dict/word_compare.h"
#include "engbul/engbul_tables.h"

#include "common/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orvida::dict::compareWords;
using orvida::dict::LanguageTables;
using orvida::dict::normalizeWord;
using orvida::engbul::bulgarianTables;
using orvida::engbul::englishTables;

// Turns UTF-16 text into bytes of the given code page. The tests use 1252 for English and 1251 for
// Bulgarian, matching the table's codePage.
std::string cp(std::u16string_view text, unsigned page)
{
    return orvida::codepage::fromUtf16(text, page);
}

// Reduces any comparison result to -1, 0 or 1, so the cases need not know the magnitude
// compareWords returns; for example v = 7 gives (1) - (0) = 1.
int sign(int v) { return (v > 0) - (v < 0); }

// The strings are taken by value because normalizeWord rewrites the buffer in place through
// data(). The copies keep the caller's strings intact, and c_str() then reads the shortened,
// NUL-terminated text that normalizeWord left in the buffer.
int compareNormalized(const LanguageTables& t, std::string a, std::string b)
{
    normalizeWord(t, a.data());
    normalizeWord(t, b.data());
    return compareWords(t, a.c_str(), b.c_str());
}

TEST(CaseTables, EnglishUpperAndLowerFollowTheCodePageExceptTheListedGaps)
{
    const LanguageTables& t = englishTables();
    EXPECT_EQ(t.upper[0xDF], 0xDF); // ß has no capital in the page
    EXPECT_EQ(t.upper[0xFF], 0x9F); // ÿ → Ÿ
    EXPECT_EQ(t.upper[0xF7], 0xF7); // ÷ is no letter
    EXPECT_EQ(t.lower[0xA3], 0xA3); // one-way pairs stay when lower-casing
    EXPECT_EQ(t.upper[0xB3], 0xA3);
    // A few case pairs, checked through the code page so the bytes are the right characters.
    const std::pair<std::u16string, std::u16string> pairs[] = {
        {u"é", u"É"}, {u"š", u"Š"}, {u"œ", u"Œ"}, {u"ÿ", u"Ÿ"}, {u"ø", u"Ø"}, {u"q", u"Q"}};
    // Each pair is checked in both directions, so for these letters upper and lower are exact
    // inverses, unlike the one-way 0xB3/0xA3 pair above.
    for (const auto& [small, capital] : pairs) {
        // Only the first byte is taken, because each of these characters is a single byte in code
        // page 1252.
        const auto s = static_cast<unsigned char>(cp(small, 1252)[0]);
        const auto c = static_cast<unsigned char>(cp(capital, 1252)[0]);
        EXPECT_EQ(t.upper[s], c);
        EXPECT_EQ(t.lower[c], s);
    }
}

TEST(CaseTables, BulgarianLowerIsTheInverseOfUpper)
{
    const LanguageTables& t = bulgarianTables();
    int mapped = 0;
    // Only bytes that upper changes are counted, and each must come back to itself through lower,
    // so no two bytes upper-case to the same byte.
    for (int b = 0; b < 256; ++b) {
        if (t.upper[b] != b) {
            ++mapped;
            EXPECT_EQ(t.lower[t.upper[b]], b);
        }
    }
    // Exactly 73 bytes must change under upper, so any mapping added to or dropped from the table
    // fails here, even if it keeps the inverse property.
    EXPECT_EQ(mapped, 26 + 15 + 32);
    EXPECT_EQ(t.upper[static_cast<unsigned char>(cp(u"ё", 1251)[0])],
              static_cast<unsigned char>(cp(u"Ё", 1251)[0]));
}

TEST(Alphabets, LettersAndLastPositions)
{
    EXPECT_EQ(englishTables().alphabetLength, 26);
    const LanguageTables& bg = bulgarianTables();
    // ASSERT rather than EXPECT, so that the reads at indexes 27 and 29 below are not made when
    // the length is wrong.
    ASSERT_EQ(bg.alphabetLength, 30);
    EXPECT_EQ(orvida::codepage::byteToUtf16(bg.alphabet[0], 1251), u'А');
    EXPECT_EQ(orvida::codepage::byteToUtf16(bg.alphabet[27], 1251), u'Ь');
    EXPECT_EQ(orvida::codepage::byteToUtf16(bg.alphabet[29], 1251), u'Я');
}

struct OrderCase {
    bool bulgarian;
    std::u16string a;
    std::u16string b;
    int expected; // sign of the comparison
    bool normalized;
};

// Each OrderCase gives the language, two words in UTF-16, the expected sign, and whether both
// words are normalized before comparing.
class WordOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(WordOrderTest, ComparesAsTheListsAreSorted)
{
    const OrderCase& c = GetParam();
    const LanguageTables& t = c.bulgarian ? bulgarianTables() : englishTables();
    // Both words are converted with the table's own code page, so the Bulgarian cases are compared
    // as code page 1251 bytes.
    const std::string a = cp(c.a, t.codePage);
    const std::string b = cp(c.b, t.codePage);
    // With normalized set, both words are copied and passed through normalizeWord first. The "bank
    // [fin.]" case appears twice, giving 0 when normalized and 1 when not, so that difference
    // comes from normalization alone.
    const int got = c.normalized ? compareNormalized(t, a, b) : compareWords(t, a.c_str(), b.c_str());
    EXPECT_EQ(sign(got), c.expected);
    // The order is antisymmetric.
    const int back = c.normalized ? compareNormalized(t, b, a) : compareWords(t, b.c_str(), a.c_str());
    EXPECT_EQ(sign(back), -c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WordOrderTest,
    ::testing::Values(
        OrderCase{false, u"house", u"House", 0, false},
        OrderCase{false, u"bank#2", u"bank", 0, false},
        OrderCase{false, u"bank#2", u"bank#1", 0, false},
        OrderCase{false, u"#1", u"", 0, false},          // "#" first counts for the other side
        OrderCase{false, u"bank [fin.]", u"bank", 0, true},
        OrderCase{false, u"bank [fin.]", u"bank", 1, false},
        OrderCase{false, u"e-mail", u"email", 0, true},
        OrderCase{false, u"at large", u"atlarge", 0, true},
        OrderCase{false, u"apple", u"apricot", -1, false},
        OrderCase{false, u"a", u"ab", -1, false},
        OrderCase{false, u"caf", u"café", 1, false},     // bytes above 0x7F sort before ASCII
        OrderCase{false, u"Zulu", u"ábc", 1, false},
        OrderCase{false, u"a:b", u"ab", -1, true},
        OrderCase{true, u"Дом", u"дом", 0, false},
        OrderCase{true, u"ёлха", u"елха", 0, false},
        OrderCase{true, u"Ёлха", u"елха", 0, false},
        OrderCase{true, u"zebra", u"абв", -1, false},  // Latin before Cyrillic
        OrderCase{true, u"Z", u"а", -1, false},
        OrderCase{true, u"а", u"б", -1, false},
        OrderCase{true, u"ю", u"я", -1, false},
        OrderCase{true, u"ь", u"ю", -1, false},
        OrderCase{true, u"до-бре", u"добре", 0, false}, // separators are skipped
        OrderCase{true, u"до", u"добре", -1, false},
        OrderCase{true, u"[", u"0", -1, false},         // "[" weighs as "("
        OrderCase{true, u"ааа", u"ааа.", -1, false},    // trailing separators still count
        OrderCase{true, u"ґ", u"г", 1, false}));        // 0xB4 is compared, not skipped

TEST(Normalizer, RemovesTheTenPunctuationBytesOnly)
{
    // One candidate byte sits between each pair of letters. The space, ! " ' , - . ; ? and ` are
    // removed, while : # ( ) [ and ] stay, as the expected string shows.
    std::string s = "a b!c\"d'e,f-g.h;i?j`k:l#m(n)[o]";
    normalizeWord(englishTables(), s.data());
    EXPECT_STREQ(s.c_str(), "abcdefghijk:l#m(n)[o]");
}

TEST(PartOfSpeech, AbbreviationsByCode)
{
    using orvida::engbul::partOfSpeechAbbreviation;
    // Code 0 and the out-of-range codes 18 and -1 all give an empty abbreviation; 17 is the
    // highest code that yields one.
    EXPECT_EQ(partOfSpeechAbbreviation(0), "");
    EXPECT_EQ(partOfSpeechAbbreviation(5), "N");
    EXPECT_EQ(partOfSpeechAbbreviation(17), "ART");
    EXPECT_EQ(partOfSpeechAbbreviation(18), "");
    EXPECT_EQ(partOfSpeechAbbreviation(-1), "");
}

TEST(Phonetics, SymbolsBecomeUtf8AndOtherBytesStay)
{
    using orvida::engbul::phoneticToUtf8;
    // ASCII bytes such as 'k', 't' and the space pass through unchanged. Bytes with a phonetic
    // symbol expand into that symbol's UTF-8 sequence of one or two bytes.
    EXPECT_EQ(phoneticToUtf8("\x96k\x92t \x97" "a"), "'k\xC9\x99t ,a");
    EXPECT_EQ(phoneticToUtf8("\xE6\xF0\x94\x95"), "\xC3\xA6\xC3\xB0\xC9\xB5\xCA\x8B");
    EXPECT_EQ(phoneticToUtf8("\x80"), "\x80"); // no symbol: copied (and invalid UTF-8)
    // Each entry of kPhoneticSymbols must round-trip. Its single byte, once converted, must be
    // valid UTF-8 that decodes to exactly the one character the entry lists.
    for (const auto& s : orvida::engbul::kPhoneticSymbols) {
        bool bad = false;
        const std::u16string u = orvida::codepage::utf8ToUtf16(phoneticToUtf8(std::string(1, char(s.byte))), &bad);
        EXPECT_FALSE(bad);
        EXPECT_EQ(u, std::u16string(1, char16_t(s.character)));
    }
}

} // namespace
