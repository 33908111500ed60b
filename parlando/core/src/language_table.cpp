/*
 * Holds a fixed table of language rows, each with a product code, a file code, a name and two
 * numbers, and answers lookups by row index, product code or language number. Rows are addressed
 * by their position, so every stored index depends on the order below. From a language number it
 * derives a code page and a sound file name, and from two rows it builds a database file name.
 */
#include "parlando/language_table.h"

#include <array>
#include <cstdio>

namespace orvida::parlando {

namespace {

// Row position is the index every lookup returns, so inserting or reordering rows shifts the index
// of every row that follows.
constexpr std::array<LanguageRow, LanguageTable::kRowCount> kRows{{
    {"SQ", "ALB", "Albanian", 0, 0},
    {"AR", "ARA", "Arabic", 1, 0},
    {"HY", "", "Armenian", 0, 0},
    {"AZ", "", "Azerbaijani", 0, 0},
    {"BN", "", "Bengali", 0, 0},
    {"BS", "", "Bosnian", 0, 0},
    {"BG", "BUL", "Bulgarian", 2, 0},
    {"ZHSM", "", "Chinese (Simplify)", 0, 0},
    {"ZHTR", "", "Chinese (Traditional)", 0, 0},
    {"HR", "", "Croatian", 0, 0},
    {"CS", "", "Czech", 0, 0},
    {"DA", "", "Danish", 0, 0},
    {"NL", "DUT", "Dutch", 19, 0},
    {"ENEX", "", "English explanatory", 0, 0},
    {"EN", "ENG", "English", 9, 0},
    {"ET", "", "Estonian", 0, 0},
    {"FA", "PER", "Farsi", 41, 0},
    {"FI", "", "Finnish", 0, 0},
    {"FR", "FRE", "French", 12, 0},
    {"DE", "GER", "German", 7, 0},
    {"EL", "", "Greek", 0, 0},
    {"HE", "HEB", "Hebrew", 13, 0},
    {"HI", "", "Hindi", 0, 0},
    {"HU", "", "Hungarian", 0, 0},
    {"ID", "", "Indonesian", 0, 0},
    {"IT", "ITA", "Italian", 16, 0},
    {"JAKN", "JPNKN", "Japanese (Kana)", 17, 250},
    {"JAKJ", "JPNKJ", "Japanese (Kanji)", 17, 249},
    {"JARO", "JPNRO", "Japanese (Romaji)", 17, 248},
    {"KO", "KOR", "Korean", 18, 0},
    {"LA", "", "Latin", 0, 0},
    {"LV", "", "Latvian", 0, 0},
    {"LT", "", "Lithuanian", 0, 0},
    {"NO", "", "Norwegian", 0, 0},
    {"PL", "POL", "Polish", 21, 0},
    {"PT", "POR", "Portuguese", 22, 0},
    {"RO", "RUM", "Romanian", 24, 0},
    {"RU", "RUS", "Russian", 25, 0},
    {"SR", "", "Serbian", 0, 0},
    {"SK", "", "Slovak", 0, 0},
    {"ES", "SPA", "Spanish", 10, 0},
    {"SV", "SWE", "Swedish", 29, 0},
    {"TL", "", "Tagalog", 0, 0},
    {"TH", "THA", "Thai", 30, 0},
    {"TR", "TUR", "Turkish", 31, 0},
    {"UK", "", "Ukrainian", 34, 0},
    {"VI", "VIE", "Vietnamese", 42, 0},
    {"YI", "", "Yiddish", 0, 0},
    {"BE", "", "Belarusian", 35, 0},
    {"SL", "", "Slovenian", 0, 0},
    {"ZHCSM", "CHCS", "Chinese Cantonese Simplified", 4, 246},
    {"ZHCTR", "CHCT", "Chinese Cantonese Traditional", 4, 245},
    {"ZHCRO", "CHCR", "Chinese Cantonese Romanization", 4, 244},
    {"ZHMSM", "CHMS", "Chinese Mandarin Simplified", 4, 243},
    {"ZHMTR", "CHMT", "Chinese Mandarin Traditional", 4, 242},
    {"ZHMRO", "CHMR", "Chinese Mandarin Romanization", 4, 241},
}};

} // namespace

std::span<const LanguageRow> LanguageTable::rows()
{
    return kRows;
}

const LanguageRow* LanguageTable::row(int index)
{
    if (index < 0 || index >= kRowCount)
        return nullptr;
    return &kRows[size_t(index)];
}

int LanguageTable::findByProductCode(std::string_view productCode)
{
    for (int i = 0; i < kRowCount; ++i)
        if (kRows[size_t(i)].productCode == productCode)
            return i;
    return -1;
}

int LanguageTable::findByLanguageNumber(uint32_t languageNumber)
{
    // Zero is shared by many rows, so it never matches.
    if (languageNumber == 0)
        return -1;
    // Returns the first matching row, so rows that share a number are reached only through the
    // first of them.
    for (int i = 0; i < kRowCount; ++i)
        if (kRows[size_t(i)].languageNumber == languageNumber)
            return i;
    return -1;
}

uint16_t LanguageTable::languageNumber(int index)
{
    const LanguageRow* r = row(index);
    return r ? r->languageNumber : 0;
}

uint16_t LanguageTable::effectiveNumber(int index)
{
    const LanguageRow* r = row(index);
    if (!r)
        return 0;
    // A nonzero script variant stands in for the language number.
    return r->scriptVariant != 0 ? r->scriptVariant : r->languageNumber;
}

unsigned LanguageTable::codePage(uint32_t languageNumber)
{
    // Only the low 10 bits select the code page, so higher bits are ignored; numbers not listed
    // give 0.
    switch (languageNumber & 0x3FF) {
    case 1:
    case 41:
        return 1256;
    case 2:
    case 25:
        return 1251;
    case 7:
    case 9:
    case 10:
    case 12:
    case 16:
    case 19:
    case 22:
    case 29:
        return 1252;
    case 13:
        return 1255;
    case 21:
    case 24:
        return 1250;
    case 31:
        return 1254;
    case 42:
        return 1258;
    default:
        return 0;
    }
}

// The first row's file code comes first, then the second's, then ".pv2". Returns empty when either
// index is out of range or either row has no file code.
std::string LanguageTable::databaseFileName(int firstRow, int secondRow)
{
    const LanguageRow* a = row(firstRow);
    const LanguageRow* b = row(secondRow);
    if (!a || !b || a->fileCode.empty() || b->fileCode.empty())
        return {};
    std::string name(a->fileCode);
    name += b->fileCode;
    name += ".pv2";
    return name;
}

std::string LanguageTable::soundFileName(uint32_t languageNumber)
{
    char buffer[32];
    // Numbers below 10 get a leading zero, so 9 gives "phr_09.snd" and 41 gives "phr_41.snd".
    std::snprintf(buffer, sizeof buffer, "phr_%02u.snd", languageNumber);
    return buffer;
}

} // namespace orvida::parlando
