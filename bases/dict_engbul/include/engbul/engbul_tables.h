#pragma once

#include "dict/language_tables.h"

#include <cstdint>
#include <string>
#include <string_view>

// The constant character data of the English–Bulgarian dictionary: case tables of code pages
// 1252 and 1251, the two alphabets, the Bulgarian collation weights, the punctuation sets, the
// part-of-speech abbreviations and the phonetic symbol map. Pure data; thread-safe.
namespace orvida::engbul {

// Direction 0: English, code page 1252, case-folded order.
[[nodiscard]] const dict::LanguageTables& englishTables();

// Direction 1: Bulgarian, code page 1251, collated order.
[[nodiscard]] const dict::LanguageTables& bulgarianTables();

// Part-of-speech codes 0..17; 0 means none.
inline constexpr int kPartOfSpeechCount = 18;

enum class PartOfSpeech : std::uint8_t {
    None = 0, Abbreviation = 1, Auxiliary = 2, Verb = 3, Adjective = 4, Noun = 5,
    Conjunction = 6, Phrase = 7, Interjection = 8, ProperNoun = 9, Adverb = 10, Pronoun = 11,
    Preposition = 12, Prefix = 13, Idiom = 14, Numeral = 15, Particle = 16, Article = 17,
};

// The abbreviation of a code ("N" for 5) in code page 1252; "" for 0 and codes above 17.
[[nodiscard]] std::string_view partOfSpeechAbbreviation(int code);

// Maps stored 8-bit phonetic symbols to UTF-8 (bytes without a symbol are copied unchanged,
// so the result is not necessarily valid UTF-8).
[[nodiscard]] std::string phoneticToUtf8(std::string_view symbols);

// The 8-bit phonetic symbols and the characters they stand for.
struct PhoneticSymbol {
    std::uint8_t byte;
    char32_t character;
};
inline constexpr PhoneticSymbol kPhoneticSymbols[] = {
    {0x82, U'\u028C'}, {0x84, U'\u025C'}, {0x86, U'\u0131'}, {0x87, U'\u014B'},
    {0x88, U'\u0254'}, {0x89, U'\u0252'}, {0x8B, U'\u0251'}, {0x91, U'\u0292'},
    {0x92, U'\u0259'}, {0x93, U'\u0283'}, {0x94, U'\u0275'}, {0x95, U'\u028B'},
    {0x96, U'\''},     {0x97, U','},      {0xE6, U'\u00E6'}, {0xF0, U'\u00F0'},
};

} // namespace orvida::engbul
