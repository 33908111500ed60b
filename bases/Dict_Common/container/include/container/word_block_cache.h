#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "container/container_format.h"

namespace orvida::dict {

class WordListReader;

// One decoded block of a word list, words kept back to back, so that browsing can look at
// neighbouring words without decoding again. Not thread-safe.
class WordBlockCache {
public:
    // Decodes block `block` of `reader` (moving the reader's current entry to the block's
    // last word). OutOfRange past the last block; on any failure the cache holds no block.
    [[nodiscard]] DecodeStatus fill(WordListReader& reader, std::uint32_t block);
    // Empties the cache.
    void clear();

    // The cached block number, −1 when none.
    std::int32_t block() const { return m_block; }
    // Entry index of the first cached word (meaningless when none is cached).
    std::int32_t firstEntry() const { return m_firstEntry; }
    // Number of cached words.
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_starts.size()); }
    // True when entry `index` of the list is cached.
    bool contains(std::int32_t index) const
    {
        return m_block >= 0 && index >= m_firstEntry &&
               index - m_firstEntry < static_cast<std::int32_t>(m_starts.size());
    }
    // Word `i` (0 ≤ i < size()) of the cached block, followed in memory by a zero byte.
    std::string_view word(std::uint32_t i) const;
    // The word of list entry `index`; empty when it is not cached.
    std::string_view entry(std::int32_t index) const
    {
        return contains(index) ? word(static_cast<std::uint32_t>(index - m_firstEntry))
                               : std::string_view();
    }

private:
    std::int32_t m_block = -1;
    std::int32_t m_firstEntry = 0;
    std::vector<char> m_bytes;
    std::vector<std::uint32_t> m_starts;
};

} // namespace orvida::dict
