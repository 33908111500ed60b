#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orvida::dict {

// Reads bits most significant first from a caller-owned byte range. Positions are bit offsets
// from the start of the range; reading never touches a byte at or past the limit: a read that
// would cross it fails and leaves the position unchanged. Cheap to copy; not thread-safe.
class BitReader {
public:
    BitReader() = default;
    // Reads from data[0 .. limitBytes). The bytes must outlive the reader.
    BitReader(const std::uint8_t* data, std::size_t limitBytes)
        : m_data(data), m_limitBits(static_cast<std::uint64_t>(limitBytes) * 8)
    {
    }

    std::uint64_t position() const { return m_pos; }
    std::uint64_t limit() const { return m_limitBits; }
    std::uint64_t remaining() const { return m_limitBits - m_pos; }

    // Moves to bit `bitPos`; false (position unchanged) when it lies past the limit.
    [[nodiscard]] bool seek(std::uint64_t bitPos)
    {
        if (bitPos > m_limitBits)
            return false;
        m_pos = bitPos;
        return true;
    }

    // The next 32 bits, first bit in the most significant place; bits past the limit read 0.
    std::uint32_t peek32() const
    {
        const std::uint64_t byte = m_pos >> 3;
        if ((byte + 8) * 8 <= m_limitBits) {
            std::uint64_t w;
            std::memcpy(&w, m_data + byte, 8);
            w = __builtin_bswap64(w);
            return static_cast<std::uint32_t>((w << (m_pos & 7)) >> 32);
        }
        return peekSlow();
    }

    // Skips n bits; false (position unchanged) when fewer remain.
    [[nodiscard]] bool skip(unsigned n)
    {
        if (n > remaining())
            return false;
        m_pos += n;
        return true;
    }

    // Reads n <= 32 bits as an unsigned number; false (position unchanged) when fewer remain.
    [[nodiscard]] bool read(unsigned n, std::uint32_t& out)
    {
        if (n == 0) {
            out = 0;
            return true;
        }
        if (n > 32 || n > remaining())
            return false;
        out = peek32() >> (32 - n);
        m_pos += n;
        return true;
    }

    // Reads one bit.
    [[nodiscard]] bool readBit(unsigned& bit)
    {
        if (m_pos >= m_limitBits)
            return false;
        bit = (m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1u;
        ++m_pos;
        return true;
    }

private:
    std::uint32_t peekSlow() const
    {
        std::uint64_t w = 0;
        const std::uint64_t byte = m_pos >> 3;
        const std::uint64_t limitBytes = m_limitBits >> 3;
        for (unsigned i = 0; i < 8; ++i) {
            w <<= 8;
            if (byte + i < limitBytes)
                w |= m_data[byte + i];
        }
        return static_cast<std::uint32_t>((w << (m_pos & 7)) >> 32);
    }

    const std::uint8_t* m_data = nullptr;
    std::uint64_t m_limitBits = 0;
    std::uint64_t m_pos = 0;
};

} // namespace orvida::dict
