#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "container/bit_reader.h"
#include "container/code_tree.h"
#include "container/container_format.h"
#include "container/container_index.h"

namespace orvida::dict {

// Reads a word list ("DAP" + variant): numbered 8-bit texts, front-coded within blocks and
// Huffman-coded, decoded in place from the caller's bytes (which must outlive the reader).
// Keeps one current entry: reading the same entry again costs nothing, the next one costs one
// record, anything else at most one block. The text of an entry never depends on which
// entries were read before it. Not thread-safe: one reader per thread (readers of the same
// bytes are independent).
class WordListReader {
public:
    // Opens `blob` as a word list of `format`. On failure the reader is unchanged.
    [[nodiscard]] OpenStatus open(std::span<const std::uint8_t> blob, const ContainerFormat& format);
    // Forgets the blob; the reader is then empty as after construction.
    void close();

    bool isOpen() const { return m_index.entryCount() != 0; }
    std::uint32_t entryCount() const { return m_index.entryCount(); }
    std::uint32_t blockSize() const { return m_index.blockSize(); }
    unsigned blockShift() const { return m_index.blockShift(); }
    std::uint32_t blockMask() const { return m_index.blockMask(); }
    std::uint32_t blockCount() const { return m_index.blockCount(); }
    // Entries of block `block`, the last block possibly short; 0 past the last block.
    std::uint32_t entriesInBlock(std::uint32_t block) const { return m_index.entriesInBlock(block); }
    // Longest text of the list in bytes (the stored maximum word length).
    std::uint32_t maxWordLength() const { return m_maxLength; }
    std::uint32_t substitutionCount() const { return static_cast<std::uint32_t>(m_substStart.size()); }

    // Makes entry `index` current and decodes it (see currentWord()). OutOfRange for an
    // index outside 0..entryCount()−1; Malformed for undecodable data. On failure no entry
    // is current.
    [[nodiscard]] DecodeStatus read(std::int32_t index);
    // Moves to the entry after the current one. End after the last entry (none current then).
    [[nodiscard]] DecodeStatus next();
    // Moves to the entry before the current one (re-decodes from its block start when it is
    // in an earlier position of the block). End before the first entry.
    [[nodiscard]] DecodeStatus previous();

    // The current entry, −1 when none.
    std::int32_t currentIndex() const { return m_current; }
    // The current entry's text, followed in memory by a zero byte; empty when none is current.
    // Valid until the next call on this reader.
    std::string_view currentWord() const
    {
        return m_current < 0 ? std::string_view() : std::string_view(m_word.data(), m_length);
    }

private:
    DecodeStatus decodeFromBlockStart(std::uint32_t index);
    DecodeStatus decodeRecords(std::uint32_t count);
    DecodeStatus fail(DecodeStatus status);

    ContainerIndex m_index;
    CodeTree m_symbols;
    CodeTree m_lengths;
    CodeTree m_prefix;
    CodeTree m_substIndex;
    std::uint32_t m_maxLength = 0;
    // Substitution strings back to back; string i is m_substBytes[m_substStart[i] ..
    // m_substStart[i] + m_substLength[i]).
    std::vector<char> m_substBytes;
    std::vector<std::uint32_t> m_substStart;
    std::vector<std::uint8_t> m_substLength;

    BitReader m_bits;
    std::int32_t m_current = -1;
    std::uint32_t m_length = 0;
    // Whether a text has been decoded since the last block start (a repeat needs one).
    bool m_havePrevious = false;
    std::array<char, kMaxWordLength + 1> m_word{};
};

} // namespace orvida::dict
