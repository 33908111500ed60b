#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

// The pieces of the locale string file format ("*.loc") that LocaleTable is built from: a line
// reader with a fixed line buffer, trimming, the key hash, the header reader and the parser of
// one line of the "[LOCALE STRINGS]" section. All functions are pure or work only on the
// objects passed in; thread-safe as long as callers do not share a reader.
namespace orvida {

// Lines longer than this (LF excluded) keep their first kLocaleLineBufferBytes - 1 bytes.
inline constexpr size_t kLocaleLineBufferBytes = 1024;
// Longest text and longest looked-up key, in UTF-16 units.
inline constexpr size_t kLocaleMaxTextUnits = 255;
// Longest LANGUAGE value in bytes (longer makes the file invalid) and display name in units.
inline constexpr size_t kLocaleMaxNameBytes = 19;

// Reads a locale file line by line. A line ends at LF (not returned); bytes past the line
// buffer are dropped (never returned as a line of their own), and a NUL byte ends the line's
// text as it would in a C string. The reader does not own the FILE.
class LocaleLineReader {
public:
    explicit LocaleLineReader(std::FILE* file) : m_file(file) {}

    // The next line into `line`; false at the end of the file or on a read error.
    bool next(std::string& line);

private:
    std::FILE* m_file;
};

// Removes every leading and trailing byte of value 0x20 or less; bytes >= 0x80 stay.
[[nodiscard]] std::string_view trimLocaleText(std::string_view text);

// Maps ASCII a-z to A-Z and leaves every other byte or unit alone.
void upperCaseAscii(std::string& text);
void upperCaseAscii(std::u16string& text);

// The 32-bit key hash: for each unit c of the ASCII-upper-cased key, h = h * 31 + c with
// wrap-around. Only the first kLocaleMaxTextUnits units count, as for every lookup.
[[nodiscard]] int32_t localeKeyHash(std::u16string_view key);

// The header of a valid locale file. `name` holds at most 19 UTF-16 units.
struct LocaleHeader {
    int16_t langId = 0;
    uint16_t codePage = 1252;
    std::u16string name;
};

// Reads the "[HEADER]" block from the reader's position. Nothing when the file has no
// "[HEADER]" line, a LANGUAGE value longer than 19 bytes, a LANGID whose low 16 bits are 0 or
// no LANGID at all, or a CODEPAGE the conversion module does not know. A missing CODEPAGE
// means 1252; a missing LANGUAGE means `fallbackName` (cut to 19 bytes, read as 1252).
[[nodiscard]] std::optional<LocaleHeader> readLocaleHeader(LocaleLineReader& reader,
                                                           std::string_view fallbackName);

// True when `line`, trimmed and upper-cased, equals `section` (given upper-case, e.g.
// "[LOCALE STRINGS]").
[[nodiscard]] bool isLocaleSectionLine(std::string_view line, std::string_view section);

// One accepted line of the strings section, still in the file's narrow code page: the key
// trimmed, upper-cased and with "\T", "\N", "\R" replaced; the text trimmed and with "\t",
// "\n", "\r" replaced.
struct LocaleStringLine {
    std::string key;
    std::string text;
};

// Parses one line of the strings section. Nothing for a comment ("#" as the first byte), a
// line without "=", or a line whose key trims to nothing.
[[nodiscard]] std::optional<LocaleStringLine> parseLocaleStringLine(std::string_view line);

// Narrow text in `codePage` to UTF-16, cut to at most `maxUnits` units without splitting a
// surrogate pair.
[[nodiscard]] std::u16string localeTextToUtf16(std::string_view bytes, unsigned codePage,
                                               size_t maxUnits);

} // namespace orvida
