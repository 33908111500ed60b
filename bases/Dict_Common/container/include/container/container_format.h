#pragma once

#include <array>
#include <cstdint>

namespace orvida::dict {

// The compressed-list containers come in two list kinds ("DAP" + variant: front-coded texts,
// "DAL" + variant: run-coded attribute bytes with delta-coded integers) and two ways of
// locating blocks: a byte-aligned table of 3- or 4-byte entries (the dictionary module's
// resources) or a packed bit index whose entries are relative to a stride (the phrase book).
enum class BlockIndexKind : std::uint8_t {
    Table,  // 3- or 4-byte big-endian entries, width chosen by flags bit 0
    Packed, // W+3-bit entries relative to the stride A = index offset / block count
};

enum class ListKind : std::uint8_t { Words, Links };

// What a reader expects (or an encoder writes): the four-byte tag and the block-index kind.
struct ContainerFormat {
    std::array<char, 4> tag;
    BlockIndexKind index;

    ListKind kind() const { return tag[2] == 'P' ? ListKind::Words : ListKind::Links; }
};

inline constexpr ContainerFormat kDictWordList{{'D', 'A', 'P', ' '}, BlockIndexKind::Table};
inline constexpr ContainerFormat kDictLinkList{{'D', 'A', 'L', '"'}, BlockIndexKind::Table};
inline constexpr ContainerFormat kPhraseTextPool{{'D', 'A', 'P', '!'}, BlockIndexKind::Packed};
inline constexpr ContainerFormat kPhraseVariants{{'D', 'A', 'L', '#'}, BlockIndexKind::Packed};

// Header flag bits.
inline constexpr std::uint8_t kFlagWideTable = 0x01;     // Table index: 4-byte entries
inline constexpr std::uint8_t kFlagSubstitutions = 0x02; // word lists: substitution table follows

// Fixed limits of the format.
inline constexpr std::uint32_t kHeaderSize = 11;           // records start here, bit 0
inline constexpr std::uint32_t kMaxEntries = 0xFFFFFF;     // 24-bit entry count
inline constexpr std::uint32_t kMaxIndexOffset = 0xFFFFFF; // 24-bit block-index offset
inline constexpr std::uint32_t kMaxNarrowOffset = 0x1FFFFF;  // 3-byte table entries: 21 bits
inline constexpr std::uint32_t kMaxWideOffset = 0x1FFFFFFF;  // 4-byte table entries: 29 bits
inline constexpr std::uint32_t kMaxWordLength = 255;       // one length byte
inline constexpr std::uint8_t kRepeatPrefix = 223;         // prefix code: same text as before
inline constexpr std::uint8_t kMaxPrefix = 222;            // longest shared prefix that can be coded
inline constexpr std::uint8_t kSubstitutionEscape = 1;     // symbol: a substitution string follows
inline constexpr std::uint8_t kSameAttributes = 128;       // run count: attributes as before
inline constexpr std::uint32_t kMaxItems = 255;            // attribute bytes / values of one record

// Why a reader refused a blob. Every refusal leaves the reader as it was before open().
enum class OpenStatus : std::uint8_t {
    Ok,
    TooShort,          // shorter than the header, or a field points past the end
    BadTag,            // the tag is not the expected one
    NoEntries,         // entry count 0
    BadBlockSize,      // not a power of two
    BadBlockIndex,     // index does not fit, or a block start lies outside the record area
    BadCodeTree,       // a code tree is truncated, refers past its nodes or loops
    BadSubstitutions,  // substitution table truncated or a string longer than allowed
};

// Result of one decoding step. After anything but Ok the reader has no current entry.
enum class DecodeStatus : std::uint8_t {
    Ok,
    OutOfRange, // index < 0 or >= entry count; or no list is open
    NoCurrent,  // next()/previous() without a current entry
    End,        // next() past the last entry, previous() before the first
    Malformed,  // the data cannot be decoded (truncated, bad code, overlong word, ...)
};

// Short English names for logs and test messages.
const char* toString(OpenStatus status);
const char* toString(DecodeStatus status);

} // namespace orvida::dict
