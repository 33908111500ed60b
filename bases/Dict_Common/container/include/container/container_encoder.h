#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "container/container_format.h"

namespace orvida::dict {

// Why an encoder refused its input. `out` is left untouched on any refusal.
enum class EncodeStatus : std::uint8_t {
    Ok,
    NoEntries,         // an empty list cannot be stored (readers reject entry count 0)
    TooManyEntries,    // more than kMaxEntries
    BadBlockSize,      // not a power of two in 1..256
    WrongKind,         // the format's tag is for the other list kind
    WordTooLong,       // a text longer than kMaxWordLength bytes
    ForbiddenByte,     // a text holds byte 0 (terminator) or byte 1 (substitution escape)
    TooManyItems,      // a link record with more than kMaxItems attribute bytes
    ItemCountMismatch, // a link record whose attributes and values differ in number
    TooLarge,          // the records do not fit the 24-bit index offset or the table entries
};

// Which table width a table-indexed container gets.
enum class TableWidth : std::uint8_t {
    Auto,  // 3-byte entries when every block start fits 21 bits, else 4-byte entries
    Narrow, // 3-byte entries (TooLarge when a block start does not fit)
    Wide,  // 4-byte entries
};

// Whether a word list gets a substitution-string table.
enum class SubstitutionMode : std::uint8_t {
    None,   // never
    Auto,   // choose frequent substrings; keep the table only when the output gets smaller
    Always, // keep the chosen table even when it does not shrink the output (if any was found)
};

struct WordListOptions {
    ContainerFormat format = kDictWordList;
    std::uint32_t blockSize = 8; // entries per block, power of two 1..256
    TableWidth tableWidth = TableWidth::Auto;
    SubstitutionMode substitutions = SubstitutionMode::Auto;
    std::uint32_t maxSubstitutions = 256; // 1..256
};

// What the word-list encoder measured, for tools and tests.
struct WordListStats {
    std::size_t bytes = 0;                    // size of the written blob
    std::size_t bytesWithoutSubstitutions = 0; // size the blob has without a substitution table
    std::uint32_t substitutionCount = 0;      // strings in the written table (0: none)
    std::uint32_t maxWordLength = 0;
};

// Encodes `words` in their order (no sorting) as a word list of `options.format`: texts
// front-coded within blocks (a text equal to its predecessor costs one prefix code), Huffman
// codes built from the symbol counts, substitution strings chosen greedily. Deterministic:
// the same input and options give the same bytes. Replaces `out` on success only.
[[nodiscard]] EncodeStatus encodeWordList(std::span<const std::string_view> words,
                                          const WordListOptions& options,
                                          std::vector<std::uint8_t>& out,
                                          WordListStats* stats = nullptr);
// The same for a list of strings.
[[nodiscard]] EncodeStatus encodeWordList(std::span<const std::string> words,
                                          const WordListOptions& options,
                                          std::vector<std::uint8_t>& out,
                                          WordListStats* stats = nullptr);

// One record of a link list: attribute bytes and their values, pairwise. A record without
// items is stored as an empty record.
struct LinkRecordInput {
    std::vector<std::uint8_t> attributes;
    std::vector<std::int32_t> values;
};

struct LinkListOptions {
    ContainerFormat format = kDictLinkList;
    std::uint32_t blockSize = 256; // entries per block, power of two 1..256
    TableWidth tableWidth = TableWidth::Auto;
};

// Encodes `records` as a link list of `options.format`: attribute bytes run-coded (a record
// repeating its predecessor's bytes within a block uses run count 128), values delta-coded
// against the running value with the shortest class. Deterministic. Replaces `out` on success.
[[nodiscard]] EncodeStatus encodeLinkList(std::span<const LinkRecordInput> records,
                                          const LinkListOptions& options,
                                          std::vector<std::uint8_t>& out);

const char* toString(EncodeStatus status);

} // namespace orvida::dict
