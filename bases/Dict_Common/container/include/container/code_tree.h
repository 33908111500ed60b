#pragma once

#include <array>
#include <cstdint>

#include "container/bit_reader.h"

namespace orvida::dict {

// A static Huffman decoding tree as stored in the containers: 8 bits N (inner nodes − 1),
// then for each inner node 0..N two children of 9 bits (flag 1 = inner node number, flag 0 =
// leaf symbol); the root is node N, bit 0 takes the first child. Decoding looks the next
// bits up in a table and walks the tree only for codes longer than the table. Immutable once
// read; safe to share between threads for decoding.
class CodeTree {
public:
    // Reads a serialised tree. False when the stream ends inside it, a child names a node past
    // N, or the nodes reachable from the root form a loop; the tree is then left empty.
    [[nodiscard]] bool read(BitReader& bits);

    // Decodes one symbol. False (position unspecified) when the stream ends inside a code or
    // the tree is empty.
    [[nodiscard]] bool decode(BitReader& bits, std::uint8_t& symbol) const
    {
        const std::uint16_t e = m_table[bits.peek32() >> (32 - kTableBits)];
        if ((e & kInnerFlag) == 0) {
            if (!bits.skip(e >> 8))
                return false;
            symbol = static_cast<std::uint8_t>(e);
            return true;
        }
        return decodeLong(bits, e, symbol);
    }

    bool isEmpty() const { return m_nodeCount == 0; }
    // Number of inner nodes (N + 1); 0 for an empty tree.
    unsigned nodeCount() const { return m_nodeCount; }

private:
    static constexpr unsigned kTableBits = 10;
    static constexpr std::uint16_t kInnerFlag = 0x8000;
    static constexpr std::uint16_t kEmptyEntry = 0x8000 | 0x4000;

    bool decodeLong(BitReader& bits, std::uint16_t entry, std::uint8_t& symbol) const;
    void buildTable();

    // Child values: < 256 a leaf symbol, 256 + k inner node k.
    std::array<std::array<std::uint16_t, 2>, 256> m_nodes{};
    unsigned m_nodeCount = 0;
    // Leaf entries: (code length << 8) | symbol, code length 1..kTableBits. Inner entries:
    // kInnerFlag | node reached after kTableBits bits. kEmptyEntry: no tree.
    std::array<std::uint16_t, 1u << kTableBits> m_table = makeEmptyTable();

    static constexpr std::array<std::uint16_t, 1u << kTableBits> makeEmptyTable()
    {
        std::array<std::uint16_t, 1u << kTableBits> t{};
        for (auto& e : t)
            e = kEmptyEntry;
        return t;
    }
};

} // namespace orvida::dict
