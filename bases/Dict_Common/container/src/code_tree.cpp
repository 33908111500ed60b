/*
 * Reads a serialised decoding tree, rejects links that point past the node count or form a cycle,
 * and precomputes a lookup table for fast decoding. read() fills a local tree and copies it into
 * *this only after every check passes, so a failed read leaves a default tree. buildTable() maps
 * each kTableBits-bit prefix to a finished symbol with its length or to the inner node reached,
 * and decodeLong() resumes from that node one bit at a time.
 */
#include "container/code_tree.h"

namespace orvida::dict {

bool CodeTree::read(BitReader& bits)
{
    *this = CodeTree();
    std::uint32_t last = 0;
    if (!bits.read(8, last))
        return false;
    // The 8-bit field holds the last node index, so a tree has 1 to 256 nodes, and the last one is
    // the root.
    const unsigned count = last + 1;
    CodeTree tree;
    for (unsigned node = 0; node < count; ++node) {
        for (unsigned side = 0; side < 2; ++side) {
            std::uint32_t value = 0;
            if (!bits.read(9, value))
                return false;
            const bool inner = (value & 0x100) != 0;
            const unsigned number = value & 0xFF;
            if (inner && number >= count)
                return false;
            // Inner children are stored as 256 plus the node number and leaves as the symbol, so
            // any value below 256 marks a leaf.
            tree.m_nodes[node][side] = static_cast<std::uint16_t>(inner ? 256 + number : number);
        }
    }

    // A child may name any node, so a damaged tree can loop; walk it once from the root and
    // refuse any node met again on the current path. Shared subtrees are harmless.
    enum : std::uint8_t { Unseen, OnPath, Done };
    // A path never repeats a node, so at most 256 nodes sit on the stack at once.
    std::array<std::uint8_t, 256> state{};
    std::array<std::uint16_t, 257> stack{};
    std::array<std::uint8_t, 257> side{};
    unsigned depth = 0;
    stack[0] = static_cast<std::uint16_t>(count - 1);
    side[0] = 0;
    state[count - 1] = OnPath;
    for (;;) {
        const unsigned node = stack[depth];
        if (side[depth] == 2) {
            state[node] = Done;
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        const std::uint16_t child = tree.m_nodes[node][side[depth]++];
        if (child < 256)
            continue;
        const unsigned next = child - 256u;
        if (state[next] == OnPath)
            return false;
        if (state[next] == Done)
            continue;
        state[next] = OnPath;
        ++depth;
        stack[depth] = static_cast<std::uint16_t>(next);
        side[depth] = 0;
    }

    tree.m_nodeCount = count;
    tree.buildTable();
    *this = tree;
    return true;
}

void CodeTree::buildTable()
{
    const unsigned root = m_nodeCount - 1;
    for (unsigned pattern = 0; pattern < (1u << kTableBits); ++pattern) {
        unsigned node = root;
        std::uint16_t entry = 0;
        bool leaf = false;
        for (unsigned depth = 1; depth <= kTableBits; ++depth) {
            const unsigned bit = (pattern >> (kTableBits - depth)) & 1u;
            const std::uint16_t child = m_nodes[node][bit];
            if (child < 256) {
                // The high byte records how many bits the leaf consumed: symbol 65 reached after 3
                // bits stores (3 << 8) | 65 = 833.
                entry = static_cast<std::uint16_t>((depth << 8) | child);
                leaf = true;
                break;
            }
            node = child - 256u;
        }
        // No leaf within kTableBits bits, so the entry keeps the inner node reached and
        // decodeLong() continues from it.
        m_table[pattern] = leaf ? entry : static_cast<std::uint16_t>(kInnerFlag | node);
    }
}

bool CodeTree::decodeLong(BitReader& bits, std::uint16_t entry, std::uint8_t& symbol) const
{
    // Only an inner-node entry is decoded here; the table bits it already covers are skipped
    // before walking on.
    if (entry == kEmptyEntry || !bits.skip(kTableBits))
        return false;
    unsigned node = entry & 0xFFu;
    // The tree was checked to be loop-free, so a path has at most 256 inner nodes.
    for (unsigned steps = 0; steps < 257; ++steps) {
        unsigned bit = 0;
        if (!bits.readBit(bit))
            return false;
        const std::uint16_t child = m_nodes[node][bit];
        if (child < 256) {
            symbol = static_cast<std::uint8_t>(child);
            return true;
        }
        node = child - 256u;
    }
    return false;
}

} // namespace orvida::dict
