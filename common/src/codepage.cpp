/*
 * Converts text between UTF-16 and either UTF-8 or the single-byte code pages 1250 to 1258, with
 * the system-ANSI marker resolved to 1252. For bytes 0x80 and up, byte-to-unit lookups read
 * kUpperHalf, indexed by page minus 1250; ASCII passes through unchanged. The reverse direction
 * uses per-page tables sorted once on first use and searched by binary search. Single-byte lookups
 * fall back to page 1252 when the page is outside the range. A unit with no byte becomes
 * kDefaultChar, which is reported through usedDefault.
 */
#include "common/codepage.h"

#include <algorithm>
#include <array>
#include <utility>

namespace orvida::codepage {
namespace {

#include "codepage_tables.inc"

constexpr unsigned kFirstPage = 1250;
constexpr unsigned kLastPage = 1258;

// Resolves first, so the system-ANSI marker counts as single-byte.
bool isSingleByte(unsigned codePage)
{
    const unsigned cp = resolve(codePage);
    return cp >= kFirstPage && cp <= kLastPage;
}

const char16_t* upperHalf(unsigned codePage)
{
    unsigned cp = resolve(codePage);
    if (cp < kFirstPage || cp > kLastPage) {
        cp = 1252;
    }
    // The 1252 fallback keeps the index within 0..8, e.g. page 1251 reads row 1.
    return kUpperHalf[cp - kFirstPage];
}

// Sorted (unit, byte) pairs of one page's upper half, for the reverse direction.
using ReverseTable = std::array<std::pair<char16_t, uint8_t>, 128>;

const ReverseTable& reverseTable(unsigned codePage)
{
    // Built on the first call; C++ guarantees a function-local static is initialised once, even
    // with concurrent callers.
    static const auto tables = [] {
        std::array<ReverseTable, 9> all{};
        // Nine rows, one for each page from 1250 to 1258.
        for (unsigned page = 0; page < 9; ++page) {
            for (unsigned i = 0; i < 128; ++i) {
                const char16_t unit = kUpperHalf[page][i];
                // An unmapped slot (0xFFFF) maps back from the unit equal to its byte, mirroring
                // byteToUtf16, so byte 0x81 read as U+0081 writes back as 0x81. After sorting, if
                // two bytes share a unit, lower_bound finds the lower byte.
                all[page][i] = {unit == 0xFFFF ? char16_t(0x80 + i) : unit, uint8_t(0x80 + i)};
            }
            std::sort(all[page].begin(), all[page].end());
        }
        return all;
    }();
    unsigned cp = resolve(codePage);
    if (cp < kFirstPage || cp > kLastPage) {
        cp = 1252;
    }
    return tables[cp - kFirstPage];
}

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool isLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

} // namespace

// Checks the raw value, so the system-ANSI marker is accepted explicitly rather than through
// resolve().
bool isSupported(unsigned codePage)
{
    return codePage == kSystemAnsi || codePage == kUtf8 ||
           (codePage >= kFirstPage && codePage <= kLastPage);
}

unsigned resolve(unsigned codePage)
{
    return codePage == kSystemAnsi ? 1252u : codePage;
}

char16_t byteToUtf16(uint8_t byte, unsigned codePage)
{
    if (byte < 0x80) {
        return byte;
    }
    const char16_t unit = upperHalf(codePage)[byte - 0x80];
    // An unmapped byte becomes the unit with the same value.
    return unit == 0xFFFF ? char16_t(byte) : unit;
}

std::optional<uint8_t> utf16ToByte(char16_t unit, unsigned codePage)
{
    if (unit < 0x80) {
        return uint8_t(unit);
    }
    const ReverseTable& table = reverseTable(codePage);
    // Byte 0 in the key sorts the probe before every pair with the same unit, so a match is found
    // if one exists.
    const auto it = std::lower_bound(table.begin(), table.end(), std::pair<char16_t, uint8_t>{unit, 0});
    if (it != table.end() && it->first == unit) {
        return it->second;
    }
    return std::nullopt;
}

std::u16string toUtf16(std::string_view bytes, unsigned codePage)
{
    if (resolve(codePage) == kUtf8) {
        return utf8ToUtf16(bytes);
    }
    std::u16string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        out.push_back(byteToUtf16(uint8_t(c), codePage));
    }
    return out;
}

std::string fromUtf16(std::u16string_view text, unsigned codePage, bool* usedDefault)
{
    if (usedDefault) {
        *usedDefault = false;
    }
    if (resolve(codePage) == kUtf8) {
        return utf16ToUtf8(text, usedDefault);
    }
    if (!isSingleByte(codePage)) {
        codePage = 1252;
    }
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A valid surrogate pair consumes both units and yields a single kDefaultChar.
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i; // no single-byte page holds a supplementary character
        } else if (const auto byte = utf16ToByte(unit, codePage)) {
            out.push_back(char(*byte));
            continue;
        }
        out.push_back(kDefaultChar);
        if (usedDefault) {
            *usedDefault = true;
        }
    }
    return out;
}

std::u16string utf8ToUtf16(std::string_view bytes, bool* hadErrors)
{
    std::u16string out;
    out.reserve(bytes.size());
    bool errors = false;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = uint8_t(bytes[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        size_t length = 0;
        uint32_t cp = 0;
        uint32_t minimum = 0;
        // Lead bytes 0x80 to 0xBF and 0xF8 and up match no pattern and leave length at 0, which
        // marks them invalid.
        if ((lead & 0xE0) == 0xC0) {
            length = 2; cp = lead & 0x1F; minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3; cp = lead & 0x0F; minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4; cp = lead & 0x07; minimum = 0x10000;
        }
        size_t used = 1;
        bool valid = length != 0;
        while (valid && used < length) {
            if (i + used >= bytes.size() || (uint8_t(bytes[i + used]) & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            cp = (cp << 6) | (uint8_t(bytes[i + used]) & 0x3F);
            ++used;
        }
        // Rejects overlong forms, values past U+10FFFF and encoded surrogates, e.g. C0 80 decodes
        // to 0, below the 0x80 minimum.
        if (valid && (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            // Skip the lead byte and the continuation bytes that were read, one U+FFFD for all.
            out.push_back(0xFFFD);
            errors = true;
            // `used` counts the lead byte and the continuation bytes accepted so far. The byte
            // that broke the sequence is read again as a new lead, so E2 41 gives U+FFFD then 'A'.
            i += used;
            continue;
        }
        if (cp >= 0x10000) {
            // Splits into a surrogate pair, e.g. U+1F600 becomes 0xF600, giving D83D and DE00.
            cp -= 0x10000;
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += length;
    }
    if (hadErrors) {
        *hadErrors = errors;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view text, bool* hadErrors)
{
    std::string out;
    out.reserve(text.size());
    bool errors = false;
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            // Joins a pair, e.g. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(text[i]) || isLowSurrogate(text[i])) {
            // A lone surrogate becomes U+FFFD, which is written as EF BF BD.
            cp = 0xFFFD;
            errors = true;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    if (hadErrors) {
        *hadErrors = errors;
    }
    return out;
}

} // namespace orvida::codepage
