#pragma once

// Builds containers bit by bit in the tests, following the byte layout directly rather than
// through the encoder, so the readers are checked against the format and not only against
// our own writer.

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace orvida::dict::testing {

class BitAssembler {
public:
    void bits(std::uint64_t value, unsigned n)
    {
        for (unsigned i = n; i-- > 0;) {
            if ((m_pos & 7) == 0)
                m_bytes.push_back(0);
            if ((value >> i) & 1u)
                m_bytes.back() |= static_cast<std::uint8_t>(0x80u >> (m_pos & 7));
            ++m_pos;
        }
    }
    // A code written as a string of '0' and '1'.
    void code(std::string_view pattern)
    {
        for (const char c : pattern)
            bits(c == '1' ? 1 : 0, 1);
    }
    void byte(std::uint8_t b) { bits(b, 8); }
    void align() { m_pos = m_bytes.size() * 8; }
    std::uint64_t position() const { return m_pos; }
    std::vector<std::uint8_t>& bytes() { return m_bytes; }

    // A code tree: nodes in stored order, each child either {false, symbol} or {true, node}.
    using Child = std::pair<bool, std::uint8_t>;
    void tree(const std::vector<std::pair<Child, Child>>& nodes)
    {
        byte(static_cast<std::uint8_t>(nodes.size() - 1));
        for (const auto& [first, second] : nodes) {
            bits(first.first ? 1 : 0, 1);
            byte(first.second);
            bits(second.first ? 1 : 0, 1);
            byte(second.second);
        }
    }

    // Writes the 11-byte head in place.
    void head(const char* tag, std::uint8_t flags, std::uint32_t indexOffset, std::uint32_t entries)
    {
        for (int i = 0; i < 4; ++i)
            m_bytes[i] = static_cast<std::uint8_t>(tag[i]);
        m_bytes[4] = flags;
        m_bytes[5] = static_cast<std::uint8_t>(indexOffset >> 16);
        m_bytes[6] = static_cast<std::uint8_t>(indexOffset >> 8);
        m_bytes[7] = static_cast<std::uint8_t>(indexOffset);
        m_bytes[8] = static_cast<std::uint8_t>(entries >> 16);
        m_bytes[9] = static_cast<std::uint8_t>(entries >> 8);
        m_bytes[10] = static_cast<std::uint8_t>(entries);
    }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_pos = 0;
};

inline constexpr BitAssembler::Child leaf(std::uint8_t symbol) { return {false, symbol}; }
inline constexpr BitAssembler::Child inner(std::uint8_t node) { return {true, node}; }

} // namespace orvida::dict::testing
