#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Base64 with the standard alphabet ("+" and "/"), "=" fill and no line breaks, as the
// programs put words on each other's command lines. Pure functions, thread-safe.
namespace orvida::base64 {

// Why a text was refused by decode().
enum class DecodeError {
    None,
    BadCharacter,      // a character outside the alphabet (white space and line breaks included)
    BadLength,         // the length is not a multiple of 4 (the fill is required)
    BadPadding,        // "=" anywhere but as the last one or two characters
    NonZeroTrailingBits, // the bits after the last whole byte are not zero (not canonical)
    TooLong,           // the decoded bytes would exceed the caller's cap
};

// Short English description of an error, for messages and logs.
const char* decodeErrorText(DecodeError error);

// The Base64 text of `bytes`.
std::string encode(std::string_view bytes);

// Decodes `text` strictly: every refusal listed in DecodeError is reported and leaves `out`
// unchanged; *offset (when given) is the position of the offending character (or the text
// length for BadLength/TooLong). Only the canonical encoding of each byte string is accepted,
// so decode(encode(b)) == b and a decoded text encodes back to itself.
[[nodiscard]] DecodeError decode(std::string_view text, std::string& out,
                                 size_t maxBytes = std::numeric_limits<size_t>::max(),
                                 size_t* offset = nullptr);

} // namespace orvida::base64
