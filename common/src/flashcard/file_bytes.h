#pragma once

// Private helpers of the flash-card readers and writers: fixed-width fields and capped reads.
#include "common/flashcard/flashcard_status.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace orvida::flashcard::detail {

inline uint16_t readLe16(std::string_view b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

inline uint32_t readLe32(std::string_view b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

inline void appendLe16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

inline void appendLe32(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(char((v >> shift) & 0xFF));
    }
}

inline void appendBe16(std::string& out, uint16_t v)
{
    out.push_back(char(v >> 8));
    out.push_back(char(v & 0xFF));
}

inline void appendBe32(std::string& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(char((v >> shift) & 0xFF));
    }
}

// `text` in a field of `width` bytes, padded with NULs; the caller has checked it fits.
inline void appendPadded(std::string& out, std::string_view text, size_t width)
{
    out.append(text);
    out.append(width - text.size(), '\0');
}

// The text of a NUL-terminated field of `width` bytes at `at` (all of it when no NUL).
inline std::string fieldText(std::string_view b, size_t at, size_t width)
{
    const std::string_view field = b.substr(at, width);
    return std::string(field.substr(0, field.find('\0')));
}

// Reads at most `maxBytes` from the start of a regular file. Larger files are not an error:
// the caller knows nothing past the cap can be used.
[[nodiscard]] FlashcardStatus readFilePrefix(const std::filesystem::path& path, size_t maxBytes,
                                             std::string& out);

// Writes `bytes` crash-safely; WriteFailed with *error filled on failure.
[[nodiscard]] FlashcardStatus writeFile(const std::filesystem::path& target, std::string_view bytes,
                                        std::string* error);

} // namespace orvida::flashcard::detail
