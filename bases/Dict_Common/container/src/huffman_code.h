#pragma once

#include <array>
#include <cstdint>

#include "bit_writer.h"

namespace orvida::dict {

// A static Huffman code built from symbol counts, written in the containers' tree form.
// Canonical codes (shorter codes first, then by symbol), so the same counts always give the
// same bytes.
class HuffmanCode {
public:
    // Codes longer than this are avoided by flattening the counts; it keeps the decoders'
    // slow path short without costing measurable space.
    static constexpr unsigned kMaxLength = 20;

    // Builds the code for `counts`. Symbols with count 0 get no code. With fewer than two
    // used symbols the tree still has one inner node (both children the same leaf).
    explicit HuffmanCode(const std::array<std::uint64_t, 256>& counts);

    // Appends the code of `symbol`, which must have had a non-zero count.
    void write(BitWriter& out, std::uint8_t symbol) const { out.write(m_codes[symbol], m_lengths[symbol]); }
    // Appends the serialised decoding tree.
    void writeTree(BitWriter& out) const;

    unsigned length(std::uint8_t symbol) const { return m_lengths[symbol]; }

private:
    std::array<std::uint8_t, 256> m_lengths{};
    std::array<std::uint32_t, 256> m_codes{};
};

} // namespace orvida::dict
