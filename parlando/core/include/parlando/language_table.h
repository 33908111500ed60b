#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace orvida::parlando {

// One language the phrase book knows by name. languageNumber 0 means there is no phrase data for
// the language; scriptVariant 0 means the language is written in one script only.
struct LanguageRow {
    std::string_view productCode;
    std::string_view fileCode;
    std::string_view name;
    uint16_t languageNumber;
    uint16_t scriptVariant;
};

// The fixed table of the 56 languages a product id can name. Rows are searched in order and the
// first match wins. Everything here is constant and thread-safe.
class LanguageTable {
public:
    static constexpr int kRowCount = 56;

    // All rows, in search order.
    static std::span<const LanguageRow> rows();

    // Row `index`, or nullptr outside 0..kRowCount-1.
    static const LanguageRow* row(int index);

    // Index of the first row with this product code (exact, case-sensitive), or -1.
    static int findByProductCode(std::string_view productCode);

    // Index of the first row with this language number, or -1 (0 never matches).
    static int findByLanguageNumber(uint32_t languageNumber);

    // The row's language number; 0 for an index outside the table.
    static uint16_t languageNumber(int index);

    // The script-variant number when it is not 0, else the language number; 0 outside the table.
    static uint16_t effectiveNumber(int index);

    // The code page of a language number's texts (masked with 0x3FF first); 0 means the
    // system's ANSI code page.
    static unsigned codePage(uint32_t languageNumber);

    // "ENGBUL.pv2" for rows (14, 6); empty when either row is outside the table or has no file code.
    static std::string databaseFileName(int firstRow, int secondRow);

    // "phr_09.snd" for language number 9: the number in at least two decimal digits.
    static std::string soundFileName(uint32_t languageNumber);
};

} // namespace orvida::parlando
