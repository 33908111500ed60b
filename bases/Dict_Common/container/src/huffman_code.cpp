/*
 * Builds a length-limited canonical Huffman code from 256 symbol counts and serialises its
 * decoding tree. huffmanLengths() repeatedly merges the two lightest items and reads each symbol's
 * depth; the constructor reruns it on flattened weights until no code exceeds kMaxLength, then
 * hands out codes in length order. writeTree() rebuilds the tree from those codes and writes it in
 * the post-order numbered form that CodeTree::read() parses.
 */
#include "huffman_code.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <vector>

namespace orvida::dict {
namespace {

std::array<std::uint8_t, 256> huffmanLengths(const std::array<std::uint64_t, 256>& counts)
{
    // Ties are broken by creation order, so the result depends on the counts alone.
    using Item = std::pair<std::uint64_t, std::uint32_t>; // weight, node id
    // Min-heap on (weight, id): equal weights pop the lower id first, and merged nodes take ids
    // from 256 up in creation order.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    std::vector<std::int32_t> parent(256, -1);
    for (std::uint32_t s = 0; s < 256; ++s) {
        if (counts[s] != 0)
            queue.emplace(counts[s], s);
    }
    while (queue.size() > 1) {
        const Item a = queue.top();
        queue.pop();
        const Item b = queue.top();
        queue.pop();
        const auto id = static_cast<std::uint32_t>(parent.size());
        parent.push_back(-1);
        parent[a.second] = static_cast<std::int32_t>(id);
        parent[b.second] = static_cast<std::int32_t>(id);
        queue.emplace(a.first + b.first, id);
    }
    std::array<std::uint8_t, 256> lengths{};
    for (std::uint32_t s = 0; s < 256; ++s) {
        if (counts[s] == 0)
            continue;
        unsigned depth = 0;
        // The number of merges above a leaf is its code length.
        for (std::int32_t p = parent[s]; p >= 0; p = parent[static_cast<std::size_t>(p)])
            ++depth;
        lengths[s] = static_cast<std::uint8_t>(std::min(depth, 255u));
    }
    return lengths;
}

} // namespace

HuffmanCode::HuffmanCode(const std::array<std::uint64_t, 256>& counts)
{
    const auto used = std::count_if(counts.begin(), counts.end(), [](std::uint64_t c) { return c != 0; });
    if (used == 0)
        return;
    // A lone symbol would get depth 0 from the merge loop, so it is given length 1 directly.
    if (used == 1) {
        for (unsigned s = 0; s < 256; ++s) {
            if (counts[s] != 0)
                m_lengths[s] = 1;
        }
        return;
    }
    std::array<std::uint64_t, 256> weights = counts;
    for (;;) {
        m_lengths = huffmanLengths(weights);
        if (*std::max_element(m_lengths.begin(), m_lengths.end()) <= kMaxLength)
            break;
        // Halving flattens the distribution; all-equal weights end in a balanced tree.
        for (auto& w : weights) {
            // The | 1 keeps a used symbol's weight above zero so it never loses its code: 5
            // becomes 3, and 1 stays 1.
            if (w != 0)
                w = (w >> 1) | 1;
        }
    }
    std::array<std::uint8_t, 256> order{};
    for (unsigned s = 0; s < 256; ++s)
        order[s] = static_cast<std::uint8_t>(s);
    // The stable sort keeps symbols of one length in symbol order, which makes the code canonical.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return m_lengths[a] < m_lengths[b]; });
    std::uint32_t code = 0;
    unsigned previous = 0;
    for (const std::uint8_t s : order) {
        if (m_lengths[s] == 0)
            continue;
        // Each code is the previous one plus one, shifted left when the length grows: lengths 1,
        // 2, 2 give 0, 10, 11.
        code <<= (m_lengths[s] - previous);
        previous = m_lengths[s];
        m_codes[s] = code++;
    }
}

void HuffmanCode::writeTree(BitWriter& out) const
{
    constexpr std::int32_t kLeaf = 0x10000;
    struct Node {
        std::int32_t child[2] = {-1, -1};
    };
    std::vector<Node> nodes(1);
    unsigned used = 0;
    unsigned single = 0;
    for (unsigned s = 0; s < 256; ++s) {
        if (m_lengths[s] != 0) {
            ++used;
            single = s;
        }
    }
    if (used < 2) {
        // One inner node whose both children are the only symbol (or symbol 0 for an unused
        // tree): the writer sends bit 0, any bit decodes to it.
        out.write(0, 8);
        out.write(single, 9);
        out.write(single, 9);
        return;
    }
    for (unsigned s = 0; s < 256; ++s) {
        const unsigned length = m_lengths[s];
        if (length == 0)
            continue;
        std::size_t node = 0;
        // Walks the code from its top bit, creating inner nodes as needed; the lowest bit then
        // picks the leaf slot in the last node.
        for (unsigned bit = length; bit-- > 1;) {
            const unsigned side = (m_codes[s] >> bit) & 1u;
            if (nodes[node].child[side] < 0) {
                nodes[node].child[side] = static_cast<std::int32_t>(nodes.size());
                nodes.emplace_back();
            }
            node = static_cast<std::size_t>(nodes[node].child[side]);
        }
        nodes[node].child[m_codes[s] & 1u] = kLeaf | static_cast<std::int32_t>(s);
    }

    // Children are numbered before their parents, so the root comes last as the format wants.
    std::vector<std::int32_t> number(nodes.size(), -1);
    std::vector<std::size_t> order;
    std::vector<std::pair<std::size_t, unsigned>> stack{{0, 0}};
    while (!stack.empty()) {
        // Iterative post-order walk; side counts the children of the node already visited.
        auto& [node, side] = stack.back();
        if (side == 2) {
            number[node] = static_cast<std::int32_t>(order.size());
            order.push_back(node);
            stack.pop_back();
            continue;
        }
        const std::int32_t child = nodes[node].child[side++];
        if (child >= 0 && child < kLeaf)
            stack.emplace_back(static_cast<std::size_t>(child), 0);
    }
    // A Huffman tree over at most 256 leaves has at most 255 inner nodes, so the count minus one
    // fits 8 bits.
    out.write(order.size() - 1, 8);
    for (const std::size_t node : order) {
        // Leaves are written as the symbol with bit 8 clear, inner children as 0x100 plus their
        // post-order number.
        for (const std::int32_t child : nodes[node].child) {
            if (child >= kLeaf)
                out.write(static_cast<std::uint32_t>(child - kLeaf), 9);
            else
                out.write(0x100u | static_cast<std::uint32_t>(number[static_cast<std::size_t>(child)]), 9);
        }
    }
}

} // namespace orvida::dict
