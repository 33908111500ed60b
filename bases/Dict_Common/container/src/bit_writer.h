#pragma once

#include <cstdint>
#include <vector>

namespace orvida::dict {

// Appends bits most significant first, the mirror of BitReader.
class BitWriter {
public:
    std::uint64_t position() const { return m_pos; }

    // Appends the low n (<= 64) bits of `value`, highest first.
    void write(std::uint64_t value, unsigned n)
    {
        while (n > 0) {
            const unsigned used = static_cast<unsigned>(m_pos & 7);
            if (used == 0)
                m_bytes.push_back(0);
            const unsigned free = 8 - used;
            const unsigned take = n < free ? n : free;
            const auto chunk = static_cast<unsigned>((value >> (n - take)) & ((1u << take) - 1));
            m_bytes.back() |= static_cast<std::uint8_t>(chunk << (free - take));
            m_pos += take;
            n -= take;
        }
    }

    // Pads with zero bits to the next byte boundary.
    void alignToByte() { m_pos = std::uint64_t(m_bytes.size()) * 8; }

    std::vector<std::uint8_t>& bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    std::uint64_t m_pos = 0;
};

} // namespace orvida::dict
