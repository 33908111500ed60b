/*
 * Finds the nearest entry for a key in a block-indexed word list. A binary search runs over the
 * first words of the blocks, a linear scan then runs within the chosen block, and a last pass
 * prefers an entry whose raw bytes equal the key; m_exact records whether one was found. Every
 * call moves the reader's current entry, which word() and currentWord() then expose. m_key and
 * m_scratch are fixed buffers for the normalised key and current word.
 */
#include "dict/word_lookup.h"

#include "dict/word_compare.h"

#include <cstring>

namespace orvida::dict {

bool WordLookup::open(std::span<const std::uint8_t> blob, const LanguageTables& tables)
{
    // Opened into a local reader, so a failed open keeps the previous list and tables.
    WordListReader reader;
    if (reader.open(blob, kDictWordList) != OpenStatus::Ok) {
        return false;
    }
    m_reader = reader;
    m_tables = &tables;
    m_exact = false;
    return true;
}

int WordLookup::compare(const char* a, const char* b) const
{
    if (m_tables->order == WordOrder::Collated) {
        return compareCollated(m_tables->weight.data(), m_tables->skip.data(), a, b);
    }
    return compareCaseFolded(m_tables->upper.data(), a, b);
}

const char* WordLookup::normalizedCurrent()
{
    // The returned pointer stays valid only until the next call overwrites m_scratch.
    const std::string_view w = m_reader.currentWord();
    std::memcpy(m_scratch.data(), w.data(), w.size());
    m_scratch[w.size()] = 0;
    normalizeWord(*m_tables, m_scratch.data());
    return m_scratch.data();
}

std::string_view WordLookup::word(std::int32_t index)
{
    if (m_reader.read(index) != DecodeStatus::Ok) {
        return {};
    }
    // The view refers to the reader's current word and changes with the next read.
    return m_reader.currentWord();
}

std::int32_t WordLookup::findIdentical(const char* key, const char* normalizedKey, std::int32_t at)
{
    // Searches below `at`, then above it, stopping each way at a decode failure or at the first
    // word that differs after normalising.
    for (int step : {-1, 1}) {
        for (std::int32_t e = at + step; e >= 0 && e < entryCount(); e += step) {
            if (m_reader.read(e) != DecodeStatus::Ok ||
                compare(normalizedKey, normalizedCurrent()) != 0) {
                break;
            }
            if (std::strcmp(key, m_reader.currentWord().data()) == 0) {
                return e;
            }
        }
    }
    return -1;
}

std::int32_t WordLookup::find(const char* key)
{
    // Every call resets the exact flag, so exactMatch always describes the latest find.
    m_exact = false;
    const std::int32_t count = entryCount();
    if (count <= 0) {
        return -1;
    }
    // The normalised key, cut to the longest stored word.
    std::size_t keyLength = std::strlen(key);
    // A key longer than the longest stored word is cut, so it compares as its own prefix.
    const std::size_t limit = std::min<std::size_t>(m_reader.maxWordLength(), kMaxWordLength);
    std::memcpy(m_key.data(), key, std::min(keyLength, limit));
    m_key[std::min(keyLength, limit)] = 0;
    normalizeWord(*m_tables, m_key.data());
    const char* k = m_key.data();

    // Block b starts at entry b << shift: with shift 4, block 3 starts at entry 48.
    const unsigned shift = m_reader.blockShift();
    std::uint32_t lo = 0;
    std::uint32_t hi = m_reader.blockCount();
    std::uint32_t mid = (lo + hi) / 2;
    // The loop keeps the first word of block lo at or below the key and ends when mid meets lo.
    while (mid != lo) {
        if (m_reader.read(static_cast<std::int32_t>(mid << shift)) != DecodeStatus::Ok) {
            return -1;
        }
        const int c = compare(k, normalizedCurrent());
        if (c > 0) {
            lo = mid;
        } else if (c < 0) {
            hi = mid;
        } else {
            const int raw = compare(key, m_reader.currentWord().data());
            // A raw key ordering before a normalised-equal block start steps back one block,
            // because the equal run may begin in the previous block.
            if (raw < 0 && mid > 0) {
                --mid;
            } else if (raw == 0) {
                m_exact = true;
            }
            break;
        }
        mid = (lo + hi) / 2;
    }

    std::int32_t base = static_cast<std::int32_t>(mid << shift);
    std::int32_t n = static_cast<std::int32_t>(m_reader.entriesInBlock(mid));
    if (m_reader.read(base) != DecodeStatus::Ok) {
        return -1;
    }
    std::int32_t i = 1;
    int c = compare(k, normalizedCurrent());
    // Advances while the key is greater, so the result is the first entry not below the key, or
    // the last entry.
    while (c > 0) {
        if (i < n) {
            if (m_reader.next() != DecodeStatus::Ok) {
                return -1;
            }
            ++i;
        } else if (base + n < count) {
            // Greater than the whole block: the answer is the first word of the next block.
            if (m_reader.next() != DecodeStatus::Ok) {
                return -1;
            }
            base += n;
            i = 1;
        } else {
            break; // past the last entry: the last entry is the nearest
        }
        c = compare(k, normalizedCurrent());
        // After crossing into the next block, its first word is the answer whatever the
        // comparison.
        if (i == 1) {
            break;
        }
    }
    // Example: with block "apple", "bear", "cat" and key "bat", the scan stops at "bear", i = 2,
    // so the result is base + 1.
    std::int32_t result = base + i - 1;
    if (c == 0) {
        if (compare(key, m_reader.currentWord().data()) == 0) {
            m_exact = true;
        } else {
            // Among the words equal after normalising, prefer one equal to the raw key.
            std::int32_t probe = result;
            while (probe + 1 < count) {
                if (m_reader.next() != DecodeStatus::Ok) {
                    break;
                }
                ++probe;
                if (compare(k, normalizedCurrent()) != 0) {
                    break;
                }
                if (compare(key, m_reader.currentWord().data()) == 0) {
                    m_exact = true;
                    result = probe;
                    break;
                }
            }
            // When no raw-equal word is found, the reader is moved back onto the result so its
            // current word matches the returned index.
            if (!m_exact && m_reader.read(result) != DecodeStatus::Ok) {
                return -1;
            }
        }
        // Words equal but for case ("Deluge", "deluge") also compare equal raw; the run may
        // straddle a block start, so look both ways for the one with the key's very bytes.
        if (std::strcmp(key, m_reader.currentWord().data()) != 0) {
            const std::int32_t same = findIdentical(key, k, result);
            if (same >= 0) {
                m_exact = true;
                result = same;
            }
            // findIdentical moved the reader, so the result is read again to keep the current word
            // in step with the return value.
            if (m_reader.read(result) != DecodeStatus::Ok) {
                return -1;
            }
        }
    }
    return result;
}

} // namespace orvida::dict
