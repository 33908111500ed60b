#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

// Little-endian reading and writing of the fields of Lexidesk's own files. The reader never
// reads past its buffer: every read reports whether the bytes were there.
namespace lexidesk::detail {

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    size_t remaining() const { return m_bytes.size() - m_pos; }
    size_t position() const { return m_pos; }

    bool u8(uint8_t& v)
    {
        if (remaining() < 1) return false;
        v = uint8_t(m_bytes[m_pos++]);
        return true;
    }
    bool u16(uint16_t& v)
    {
        if (remaining() < 2) return false;
        v = uint16_t(uint8_t(m_bytes[m_pos]) | uint8_t(m_bytes[m_pos + 1]) << 8);
        m_pos += 2;
        return true;
    }
    bool u32(uint32_t& v)
    {
        if (remaining() < 4) return false;
        v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | uint8_t(m_bytes[m_pos + size_t(i)]);
        m_pos += 4;
        return true;
    }
    // A UTF-16 text ended by a 16-bit zero; false when it runs off the end or is longer than
    // maxUnits (a longer text is damage, not something to cut silently).
    bool text(std::u16string& out, size_t maxUnits)
    {
        out.clear();
        for (;;) {
            uint16_t unit = 0;
            if (!u16(unit)) return false;
            if (unit == 0) return true;
            if (out.size() >= maxUnits) return false;
            out.push_back(char16_t(unit));
        }
    }

private:
    std::string_view m_bytes;
    size_t m_pos = 0;
};

class ByteWriter {
public:
    void u8(uint8_t v) { m_bytes.push_back(char(v)); }
    void u16(uint16_t v)
    {
        m_bytes.push_back(char(v & 0xFF));
        m_bytes.push_back(char(v >> 8));
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_bytes.push_back(char((v >> (8 * i)) & 0xFF));
    }
    void text(std::u16string_view t)
    {
        for (char16_t c : t) u16(uint16_t(c));
        u16(0);
    }
    void at32(size_t offset, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) m_bytes[offset + size_t(i)] = char((v >> (8 * i)) & 0xFF);
    }
    const std::string& bytes() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

} // namespace lexidesk::detail
