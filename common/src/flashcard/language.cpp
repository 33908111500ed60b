/*
 * Holds a fixed table of 29 languages and looks entries up by id. Each entry has a numeric id, an
 * English name, three- and two-letter codes, a code page and a flag. findLanguage reduces the id
 * with primaryLanguageId before comparing. The name, code and code-page helpers fall back to
 * kUnknownLanguage or 1252 when no entry matches.
 */
#include "common/flashcard/language.h"

#include <array>

namespace orvida::flashcard {
namespace {

// Table order is the order new dictionaries offer; the code page follows the character set
// Recallo picks for the language's fonts.
constexpr std::array<Language, 29> kLanguages{{
    {25, "Russian", "Rus", "Ru", 1251, true},
    {9, "English", "Eng", "En", 1252, true},
    {7, "German", "Ger", "De", 1252, true},
    {12, "French", "Fre", "Fr", 1252, true},
    {10, "Spanish", "Spa", "Es", 1252, true},
    {16, "Italian", "Ita", "It", 1252, true},
    {19, "Dutch", "Dut", "Nl", 1252, true},
    {21, "Polish", "Pol", "Pl", 1250, true},
    {22, "Portuguese", "Por", "Pt", 1252, true},
    {31, "Turkish", "Tur", "Tr", 1254, true},
    {29, "Swedish", "Swe", "Sv", 1252, true},
    {5, "Czech", "Cze", "Cs", 1250, true},
    {28, "Albanian", "Alb", "Sq", 1250, true},
    {2, "Bulgarian", "Bul", "Bg", 1251, true},
    {37, "Estonian", "Est", "Et", 1257, true},
    {11, "Finnish", "Fin", "Fi", 1252, true},
    {14, "Hungarian", "Hun", "Hu", 1250, true},
    {33, "Indonesian", "Ind", "Id", 1252, true},
    {38, "Latvian", "Lav", "Lv", 1257, true},
    {254, "Bosnian", "Bos", "Bs", 1250, true},
    {8, "Greek", "Gre", "El", 1253, true},
    {39, "Lithuanian", "Lit", "Lt", 1257, true},
    {24, "Romanian", "Rum", "Ro", 1250, true},
    {27, "Slovak", "Slo", "Sk", 1250, true},
    {26, "Serbian", "Scc", "Sr", 1251, true},
    {34, "Ukrainian", "Ukr", "Uk", 1251, true},
    {1, "Arabic", "Ara", "Ar", 1256, false},
    {41, "Farsi", "Per", "Fa", 1256, false},
    {13, "Hebrew", "Heb", "He", 1255, false},
}};

// These are the first 26 entries, exactly those whose last field is true; the three that follow
// are left out of offeredLanguages().
constexpr size_t kOfferedCount = 26;

} // namespace

// The span views the static table, so it stays valid for the life of the program.
std::span<const Language> languages() { return kLanguages; }

std::span<const Language> offeredLanguages() { return std::span(kLanguages).first(kOfferedCount); }

// A linear scan that returns the first entry whose id equals the reduced id, or null if none does.
const Language* findLanguage(uint16_t id)
{
    const uint16_t primary = primaryLanguageId(id);
    for (const Language& language : kLanguages) {
        if (language.id == primary) {
            return &language;
        }
    }
    return nullptr;
}

std::string_view languageName(uint16_t id)
{
    const Language* language = findLanguage(id);
    return language ? language->name : kUnknownLanguage;
}

std::string_view languageCode3(uint16_t id)
{
    const Language* language = findLanguage(id);
    return language ? language->code3 : kUnknownLanguage;
}

std::string_view languageCode2(uint16_t id)
{
    const Language* language = findLanguage(id);
    return language ? language->code2 : kUnknownLanguage;
}

unsigned languageCodePage(uint16_t id)
{
    const Language* language = findLanguage(id);
    // The 1252 fallback matches the page the code-page functions use for unknown pages.
    return language ? language->codePage : 1252;
}

} // namespace orvida::flashcard
