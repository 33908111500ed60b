/*
 * Encodes bytes as standard Base64 with "=" fill and decodes such text strictly back to bytes.
 * encode() packs each three input bytes into 24 bits and emits four alphabet characters. decode()
 * checks the whole text first: the alphabet, where the fill sits, the length and the size cap.
 * Only after that does it build the bytes, so `out` changes only on success. kValues, the reverse
 * of kAlphabet built at compile time, serves both the checks and the decoding.
 */
#include "common/base64.h"

#include <array>

namespace orvida::base64 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte value starts at -1, so any character outside the alphabet (including "=" and NUL)
// reads as negative. The 64 alphabet characters then get their index, e.g. 'A' 0, 'a' 26, '0' 52,
// '/' 63.
constexpr std::array<int8_t, 256> makeValues()
{
    std::array<int8_t, 256> values {};
    for (auto& v : values) {
        v = -1;
    }
    for (int i = 0; i < 64; ++i) {
        values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    }
    return values;
}

constexpr std::array<int8_t, 256> kValues = makeValues();

} // namespace

const char* decodeErrorText(DecodeError error)
{
    switch (error) {
    case DecodeError::None: return "no error";
    case DecodeError::BadCharacter: return "character outside the Base64 alphabet";
    case DecodeError::BadLength: return "length is not a multiple of 4";
    case DecodeError::BadPadding: return "misplaced \"=\" fill";
    case DecodeError::NonZeroTrailingBits: return "non-zero bits after the last byte";
    case DecodeError::TooLong: return "decoded text too long";
    }
    // Reached only for a value outside the listed enumerators, e.g. one cast from an integer.
    return "unknown error";
}

std::string encode(std::string_view bytes)
{
    std::string out;
    // Four characters per started group of three bytes: 5 bytes give (5 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t n = (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16) |
                           (static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8) |
                           static_cast<unsigned char>(bytes[i + 2]);
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        out.push_back(kAlphabet[(n >> 6) & 63]);
        out.push_back(kAlphabet[n & 63]);
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t n = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (rest == 2) {
            n |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        }
        out.push_back(kAlphabet[(n >> 18) & 63]);
        out.push_back(kAlphabet[(n >> 12) & 63]);
        // One leftover byte has 8 known bits, which fill two characters followed by two "="; two
        // leftover bytes fill three characters and one "=". E.g. "M" gives "TQ==" and "Ma" gives
        // "TWE=".
        out.push_back(rest == 2 ? kAlphabet[(n >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

DecodeError decode(std::string_view text, std::string& out, size_t maxBytes, size_t* offset)
{
    auto refuse = [offset](DecodeError error, size_t at) {
        if (offset) {
            *offset = at;
        }
        return error;
    };
    // Check every character first, so the first bad one is the one reported.
    size_t fill = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            ++fill;
            continue;
        }
        if (kValues[static_cast<unsigned char>(c)] < 0) {
            return refuse(DecodeError::BadCharacter, i);
        }
        // A letter after any "=" means fill inside the text. The offset is i minus the "=" count,
        // which is the first "=" when they form one run, e.g. "TQ=A" reports 2.
        if (fill > 0) {
            return refuse(DecodeError::BadPadding, i - fill);
        }
    }
    if (text.size() % 4 != 0) {
        return refuse(DecodeError::BadLength, text.size());
    }
    // All "=" trail the text here, and a group of four can hold at most two.
    if (fill > 2) {
        return refuse(DecodeError::BadPadding, text.size() - fill);
    }
    // E.g. "TWE=" gives 4 / 4 * 3 - 1 = 2 bytes. The cap is checked before any allocation.
    const size_t size = text.size() / 4 * 3 - fill;
    if (size > maxBytes) {
        return refuse(DecodeError::TooLong, text.size());
    }
    std::string bytes;
    bytes.reserve(size);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // A "=" adds six zero bits, so n always holds 24 bits after the inner loop.
            n = (n << 6) | (c == '=' ? 0u : static_cast<uint32_t>(kValues[static_cast<unsigned char>(c)]));
        }
        const bool last = i + 4 == text.size();
        // Only the last group drops one byte per "=".
        const size_t take = last ? 3 - fill : 3;
        // The fill stands for zero bits; a text with other bits there is not what encode() writes.
        if (last && ((fill == 1 && (n & 0xFF) != 0) || (fill == 2 && (n & 0xFFFF) != 0))) {
            return refuse(DecodeError::NonZeroTrailingBits, i + 3 - fill);
        }
        bytes.push_back(static_cast<char>((n >> 16) & 0xFF));
        if (take > 1) {
            bytes.push_back(static_cast<char>((n >> 8) & 0xFF));
        }
        if (take > 2) {
            bytes.push_back(static_cast<char>(n & 0xFF));
        }
    }
    // Every failure returns earlier, so `out` keeps its previous value unless the whole text
    // decoded.
    out = std::move(bytes);
    return DecodeError::None;
}

} // namespace orvida::base64
