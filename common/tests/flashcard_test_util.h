#pragma once

// Helpers of the flash-card tests that lay files out by hand, independently of our writers.
#include <cstdint>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

namespace flashcard_test {

// One text scrambled by the rule: length byte ^ 'R', then byte j ^ key[(j + 1) % 13].
inline std::string scrambled(const std::string& text)
{
    static const std::string key = "RltxnnAufhoob";
    std::string out(1, char(text.size() ^ 'R'));
    for (size_t j = 0; j < text.size(); ++j) {
        out.push_back(char(uint8_t(text[j]) ^ uint8_t(key[(j + 1) % 13])));
    }
    return out;
}

// A whole entry: the four texts scrambled, then the part-of-speech byte.
inline std::string entry(const std::string& word, const std::string& comment1,
                         const std::string& translation, const std::string& comment2, uint8_t pos)
{
    return scrambled(word) + scrambled(comment1) + scrambled(translation) + scrambled(comment2) +
           char(pos);
}

inline std::string le16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
inline std::string le32(uint32_t v) { return le16(uint16_t(v)) + le16(uint16_t(v >> 16)); }
inline std::string be16(uint16_t v) { return {char(v >> 8), char(v & 0xFF)}; }
inline std::string be32(uint32_t v) { return be16(uint16_t(v >> 16)) + be16(uint16_t(v)); }
inline std::string padded(std::string text, size_t width) { text.resize(width, '\0'); return text; }

// A copy of `bytes` in a heap block of exactly its size, so that a read past the end is caught
// by the address sanitizer (a std::string may have spare capacity behind its end).
class ExactBuffer {
public:
    explicit ExactBuffer(std::string_view bytes)
        : m_data(new char[bytes.size() ? bytes.size() : 1])
        , m_size(bytes.size())
    {
        std::copy(bytes.begin(), bytes.end(), m_data.get());
    }
    std::string_view view() const { return {m_data.get(), m_size}; }

private:
    std::unique_ptr<char[]> m_data;
    size_t m_size;
};

} // namespace flashcard_test
