#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// The languages flash-card dictionaries are made in. Files carry 16-bit Windows language
// identifiers of which only the low 10 bits (the primary language) count.
namespace orvida::flashcard {

struct Language {
    uint16_t id;              // primary language identifier (254 is the suite's Bosnian)
    std::string_view name;    // English name, "Russian"
    std::string_view code3;   // three-letter code used in titles, "Rus"
    std::string_view code2;   // two-letter code used in file names, "Ru"
    unsigned codePage;        // Windows ANSI code page of the language's texts
    bool offered;             // offered when a new dictionary is created
};

// Name and codes of an identifier that is not in the table.
inline constexpr std::string_view kUnknownLanguage = "Unknown";

// The low 10 bits of an identifier, which is all the flash-card files and Recallo use.
[[nodiscard]] constexpr uint16_t primaryLanguageId(uint16_t id) { return uint16_t(id & 0x3FF); }

// All 29 languages in table order: the first 26 are those offered for new dictionaries
// (Russian first, English second); Arabic, Farsi and Hebrew follow. Static, thread-safe.
[[nodiscard]] std::span<const Language> languages();

// The 26 languages offered for a new dictionary, in table order.
[[nodiscard]] std::span<const Language> offeredLanguages();

// The entry for an identifier (masked to its primary language), or nullptr when unknown.
[[nodiscard]] const Language* findLanguage(uint16_t id);

// English name, three-letter and two-letter code of an identifier; "Unknown" when unknown.
[[nodiscard]] std::string_view languageName(uint16_t id);
[[nodiscard]] std::string_view languageCode3(uint16_t id);
[[nodiscard]] std::string_view languageCode2(uint16_t id);

// The ANSI code page of an identifier's texts; an unknown language is treated as English (1252).
[[nodiscard]] unsigned languageCodePage(uint16_t id);

} // namespace orvida::flashcard
