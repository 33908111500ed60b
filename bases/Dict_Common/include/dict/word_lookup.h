#pragma once

#include "container/word_list_reader.h"
#include "dict/language_tables.h"

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvida::dict {

// A sorted word list with its language: finds the entry nearest to a key by bisecting the
// block table on the normalised first words and scanning one block, preferring among equal
// normalised words the one that equals the raw key. Not thread-safe.
class WordLookup {
public:
    // Opens the list over `blob` (read in place; must outlive this object). False when the
    // blob is not a valid word list.
    [[nodiscard]] bool open(std::span<const std::uint8_t> blob, const LanguageTables& tables);

    WordListReader& reader() { return m_reader; }
    const LanguageTables& tables() const { return *m_tables; }
    std::int32_t entryCount() const { return static_cast<std::int32_t>(m_reader.entryCount()); }

    // The entry nearest to `key` (code-page bytes, zero-terminated, at most 255 used): the
    // first entry whose normalised word is not smaller than the normalised key, or the last
    // entry. The reader is left on it. exactMatch() tells whether the raw key equals it.
    // Returns −1 only when the list cannot be decoded.
    std::int32_t find(const char* key);
    bool exactMatch() const { return m_exact; }

    // The text of entry `index` (reader left on it); empty for an index outside the list.
    std::string_view word(std::int32_t index);

private:
    int compare(const char* a, const char* b) const;
    // An entry next to `at`, in its run of equal normalised words, whose bytes are the key's.
    std::int32_t findIdentical(const char* key, const char* normalizedKey, std::int32_t at);
    // Normalised copy of the reader's current word into m_scratch.
    const char* normalizedCurrent();

    WordListReader m_reader;
    const LanguageTables* m_tables = nullptr;
    bool m_exact = false;
    std::array<char, kMaxWordLength + 1> m_key{};
    std::array<char, kMaxWordLength + 1> m_scratch{};
};

} // namespace orvida::dict
