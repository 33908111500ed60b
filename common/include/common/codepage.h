#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Conversion between the Windows code pages the suite's files are written in and UTF-16.
// Code page 0 stands for the system ANSI code page, which is 1252 on this platform; 65001 is
// UTF-8. The single-byte pages 1250-1258 map bytes 0x00-0x7F to ASCII; a byte a page does not
// define becomes the C1 control of the same value, so any byte string survives a round trip.
// All functions are pure and thread-safe.
namespace orvida::codepage {

inline constexpr unsigned kSystemAnsi = 0;
inline constexpr unsigned kUtf8 = 65001;
inline constexpr char kDefaultChar = '?';

// True for 0, 1250..1258 and 65001.
[[nodiscard]] bool isSupported(unsigned codePage);

// 0 becomes 1252; every other value is returned unchanged.
[[nodiscard]] unsigned resolve(unsigned codePage);

// The UTF-16 unit of one byte of a single-byte page (0 or 1250..1258).
[[nodiscard]] char16_t byteToUtf16(uint8_t byte, unsigned codePage);

// The byte of one UTF-16 unit in a single-byte page, or nothing when the page lacks it.
[[nodiscard]] std::optional<uint8_t> utf16ToByte(char16_t unit, unsigned codePage);

// Narrow text in `codePage` to UTF-16. An unsupported code page is read as 1252.
[[nodiscard]] std::u16string toUtf16(std::string_view bytes, unsigned codePage);

// UTF-16 to narrow text in `codePage`. A character the page cannot hold becomes "?" and sets
// *usedDefault (when given); a surrogate pair counts as one character.
[[nodiscard]] std::string fromUtf16(std::u16string_view text, unsigned codePage,
                                    bool* usedDefault = nullptr);

// UTF-8 to UTF-16; an invalid or overlong sequence becomes U+FFFD and sets *hadErrors.
[[nodiscard]] std::u16string utf8ToUtf16(std::string_view bytes, bool* hadErrors = nullptr);

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD and sets *hadErrors.
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text, bool* hadErrors = nullptr);

} // namespace orvida::codepage
