/*
 * Caches all words of one block as NUL-terminated strings in a single byte buffer, with each
 * word's start offset in m_starts. fill walks the block with the reader's read and next and clears
 * everything on any failure, so the cache holds either a whole block or nothing.
 */
#include "container/word_block_cache.h"

#include "container/word_list_reader.h"

namespace orvida::dict {

void WordBlockCache::clear()
{
    m_block = -1;
    m_firstEntry = 0;
    m_bytes.clear();
    m_starts.clear();
}

DecodeStatus WordBlockCache::fill(WordListReader& reader, std::uint32_t block)
{
    clear();
    const std::uint32_t count = reader.entriesInBlock(block);
    if (count == 0)
        return DecodeStatus::OutOfRange;
    const std::int32_t first = static_cast<std::int32_t>(block << reader.blockShift());
    m_bytes.reserve(std::size_t(count) * (reader.maxWordLength() + 1));
    m_starts.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        const DecodeStatus status = i == 0 ? reader.read(first) : reader.next();
        if (status != DecodeStatus::Ok) {
            clear();
            return status;
        }
        const std::string_view word = reader.currentWord();
        m_starts.push_back(static_cast<std::uint32_t>(m_bytes.size()));
        m_bytes.insert(m_bytes.end(), word.begin(), word.end());
        m_bytes.push_back('\0');
    }
    m_block = static_cast<std::int32_t>(block);
    m_firstEntry = first;
    return DecodeStatus::Ok;
}

std::string_view WordBlockCache::word(std::uint32_t i) const
{
    if (i >= m_starts.size())
        return {};
    const std::uint32_t start = m_starts[i];
    // A word ends one byte before the next start, which skips its NUL; the last word ends before
    // the final NUL. Starts 0 and 4 give a first word of length 3.
    const std::uint32_t end = i + 1 < m_starts.size() ? m_starts[i + 1] - 1
                                                      : static_cast<std::uint32_t>(m_bytes.size()) - 1;
    return std::string_view(m_bytes.data() + start, end - start);
}

} // namespace orvida::dict
