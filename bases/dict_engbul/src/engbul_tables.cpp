/*
 * Builds the constant character tables of the pair: English over code page 1252 in case-folded
 * order and Bulgarian over 1251 with collation weights, each built on first use and then returned
 * by reference. Small helpers fill identity tables, shift byte ranges and mark the punctuation
 * sets shared by both languages. The Bulgarian lower-case table is derived by inverting its
 * upper-case table, and its weights are taken from upper-cased bytes. Part-of-speech codes map to
 * abbreviations, and phonetic bytes are turned into UTF-8 through a 256-entry table built once.
 */
#include "engbul/engbul_tables.h"

#include <array>

namespace orvida::engbul {
namespace {

using dict::LanguageTables;

constexpr std::string_view kNormalizer = " !\"',-.;?`";
constexpr std::string_view kSeparators = " ,`'\"-!.?{}();\xB4";

void fillIdentity(std::array<std::uint8_t, 256>& table)
{
    for (int i = 0; i < 256; ++i) {
        table[i] = static_cast<std::uint8_t>(i);
    }
}

// Both ends are inclusive: mapRange(t, 0x61, 0x7A, 0x41) sends 'a'..'z' to 'A'..'Z'.
void mapRange(std::array<std::uint8_t, 256>& table, int from, int last, int to)
{
    for (int i = from; i <= last; ++i) {
        table[i] = static_cast<std::uint8_t>(to + (i - from));
    }
}

void fillPunctuation(LanguageTables& t)
{
    for (char c : kNormalizer) {
        t.normalizerSet[static_cast<unsigned char>(c)] = true;
    }
    for (char c : kSeparators) {
        t.separatorSet[static_cast<unsigned char>(c)] = true;
    }
}

LanguageTables makeEnglish()
{
    LanguageTables t;
    t.codePage = 1252;
    t.order = dict::WordOrder::CaseFolded;
    fillIdentity(t.upper);
    mapRange(t.upper, 0x61, 0x7A, 0x41);
    t.upper[0x9A] = 0x8A;
    t.upper[0x9C] = 0x8C;
    t.upper[0xB3] = 0xA3;
    t.upper[0xB9] = 0xA5;
    // The two ranges skip 0xF7 (÷), which has no capital; its partner 0xD7 (×) is likewise skipped
    // in the lower-case table.
    mapRange(t.upper, 0xE0, 0xF6, 0xC0);
    mapRange(t.upper, 0xF8, 0xFE, 0xD8);
    t.upper[0xFF] = 0x9F;

    fillIdentity(t.lower);
    mapRange(t.lower, 0x41, 0x5A, 0x61);
    t.lower[0x8A] = 0x9A;
    t.lower[0x8C] = 0x9C;
    t.lower[0x9F] = 0xFF;
    mapRange(t.lower, 0xC0, 0xD6, 0xE0);
    mapRange(t.lower, 0xD8, 0xDE, 0xF8);

    fillPunctuation(t);
    for (int i = 0; i < 26; ++i) {
        t.alphabet[i] = static_cast<std::uint8_t>('A' + i);
    }
    t.alphabetLength = 26;
    // Only the English tables get phonetic characters; the Bulgarian maker does not fill this
    // table.
    for (const PhoneticSymbol& s : kPhoneticSymbols) {
        t.phonetic[s.byte] = s.character;
    }
    return t;
}

// Collation weight of a byte that has been upper-cased.
std::uint8_t bulgarianWeight(int b)
{
    // The tests run in order, and the order matters: a space (0x20) weighs 1, 'A' (0x41) 34, А
    // (0xC0) 60, Я (0xDF) 91, then 0x5B..0x7A weigh 92..123, а..я 124..155 and 0x7B..0x7E weigh
    // 156..159; control codes and every other byte weigh 255 and sort last.
    if (b <= 0x1F) {
        return 255;
    }
    if (b <= 0x5A) {
        return static_cast<std::uint8_t>(b - 31);
    }
    if (b >= 0xC0 && b <= 0xDF) {
        return static_cast<std::uint8_t>(b - 132);
    }
    // Ё and ё are tested before the ranges that follow; Е (0xC5) and е (0xE5) work out to the same
    // 65 and 129.
    if (b == 0xA8) {
        return 65; // Ё weighs as Е
    }
    if (b <= 0x7A) {
        return static_cast<std::uint8_t>(b + 1);
    }
    if (b >= 0xE0) {
        return static_cast<std::uint8_t>(b - 100);
    }
    if (b == 0xB8) {
        return 129; // ё weighs as е
    }
    if (b >= 0x7B && b <= 0x7E) {
        return static_cast<std::uint8_t>(b + 33);
    }
    return 255;
}

LanguageTables makeBulgarian()
{
    LanguageTables t;
    t.codePage = 1251;
    t.order = dict::WordOrder::Collated;
    fillIdentity(t.upper);
    mapRange(t.upper, 0x61, 0x7A, 0x41);
    // Lower-case letters lying outside the contiguous а..я block, each paired with its capital.
    constexpr std::pair<int, int> kPairs[] = {
        {0x83, 0x81}, {0x90, 0x80}, {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9D, 0x8D}, {0x9E, 0x8E},
        {0x9F, 0x8F}, {0xA2, 0xA1}, {0xB3, 0xB2}, {0xB4, 0xA5}, {0xB8, 0xA8}, {0xBA, 0xAA},
        {0xBC, 0xA3}, {0xBE, 0xBD}, {0xBF, 0xAF},
    };
    for (auto [small, capital] : kPairs) {
        t.upper[small] = static_cast<std::uint8_t>(capital);
    }
    mapRange(t.upper, 0xE0, 0xFF, 0xC0);

    // The lower-case table is the exact inverse of the upper-case one.
    fillIdentity(t.lower);
    for (int i = 0; i < 256; ++i) {
        // Only bytes the upper-case table changes are inverted; because each small letter has its
        // own capital, no entry of the lower-case table is written twice.
        if (t.upper[i] != i) {
            t.lower[t.upper[i]] = static_cast<std::uint8_t>(i);
        }
    }

    for (int i = 0; i < 256; ++i) {
        // Square brackets weigh as the matching parentheses.
        int b = i == '[' ? '(' : i == ']' ? ')' : i;
        // Weighing the upper-cased byte makes а and А equal (both 60), so case never affects the
        // collated order.
        t.weight[i] = bulgarianWeight(t.upper[b]);
    }
    fillPunctuation(t);
    t.skip = t.separatorSet;
    t.skip[0xB4] = false; // a letter (ґ) in this code page
    int n = 0;
    // Of the 32 capitals 0xC0..0xDF, 30 remain after the two exclusions, at positions 0..29.
    for (int b = 0xC0; b <= 0xDF; ++b) {
        if (b != 0xDB && b != 0xDD) { // Ы and Э are not letters of the Bulgarian alphabet
            t.alphabet[n++] = static_cast<std::uint8_t>(b);
        }
    }
    t.alphabetLength = n;
    return t;
}

// Indexed directly by part-of-speech code; entry 0 is empty, so code 0 yields no abbreviation.
constexpr std::string_view kAbbreviations[kPartOfSpeechCount] = {
    "", "ABBR", "AUX", "V", "A", "N", "CONJ", "PHR", "INTRJ", "NPR",
    "ADV", "PRON", "PREP", "PREF", "ID", "NUM", "PART", "ART",
};

} // namespace

const dict::LanguageTables& englishTables()
{
    static const LanguageTables tables = makeEnglish();
    return tables;
}

const dict::LanguageTables& bulgarianTables()
{
    static const LanguageTables tables = makeBulgarian();
    return tables;
}

std::string_view partOfSpeechAbbreviation(int code)
{
    // Negative codes and codes beyond the table give an empty view instead of reading outside the
    // array.
    if (code < 0 || code >= kPartOfSpeechCount) {
        return {};
    }
    return kAbbreviations[code];
}

std::string phoneticToUtf8(std::string_view symbols)
{
    // Each byte starts as itself, and only the listed phonetic bytes are replaced. Every listed
    // character is below U+0800, so one or two UTF-8 bytes are enough: 0x92 maps to U+0259, which
    // is stored as 0xC9 0x99.
    static const auto map = [] {
        std::array<std::string, 256> m;
        for (int i = 0; i < 256; ++i) {
            m[i] = std::string(1, static_cast<char>(i));
        }
        for (const PhoneticSymbol& s : kPhoneticSymbols) {
            const char32_t c = s.character;
            if (c < 0x80) {
                m[s.byte] = std::string(1, static_cast<char>(c));
            } else {
                m[s.byte] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
            }
        }
        return m;
    }();
    std::string out;
    // No byte expands to more than two, so twice the input length reserves enough room.
    out.reserve(symbols.size() * 2);
    for (char c : symbols) {
        out += map[static_cast<unsigned char>(c)];
    }
    return out;
}

} // namespace orvida::engbul
