#pragma once

#include "common/flashcard/flashcard_status.h"
#include "common/flashcard/word_pair.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The exchange form of a flash-card dictionary (".pdb"): a one-record Palm database of type
// "DATA" and creator "OrRC" that Parlando and Lexidesk write and Recallo reads, never writes.
//
// Layout: bytes 0-87 big-endian Palm header (name, type, creator, one record at 88); from 88
// on little-endian: name (32 bytes, NUL-terminated), language 1, language 2, reserved (2 bytes
// each), entry count N (4), N end offsets relative to byte 88 (4 each), then the entries.
namespace orvida::flashcard {

inline constexpr size_t kExchangeRecordOffset = 88;
inline constexpr size_t kExchangeHeaderBytes = 130;           // Palm header + inner header
inline constexpr size_t kExchangeNameBytes = 32;              // both name fields, NUL included
inline constexpr uint32_t kMaxExchangeEntries = 2000;
// The largest prefix of an exchange file a reader can use: every byte past it lies beyond the
// last readable entry, so readers never load more.
inline constexpr size_t kMaxExchangeFileBytes =
    kExchangeHeaderBytes + size_t(kMaxExchangeEntries) * (4 + kMaxExchangeEntryBytes);

// Reads an exchange file. The header and offset table are checked at load; each entry's span
// is checked when the entry is read, so a damaged entry fails alone. The file's bytes are held
// in memory (at most kMaxExchangeFileBytes). Not thread-safe; const calls may run in parallel.
class ExchangeFileReader {
public:
    // Loads a file. Fails with CannotOpen, Truncated, WrongType, WrongCreator or BadEntryCount;
    // on failure the reader keeps what it held.
    [[nodiscard]] FlashcardStatus open(const std::filesystem::path& path);

    // The same checks on the bytes of a file (only its first kMaxExchangeFileBytes are used).
    [[nodiscard]] FlashcardStatus load(std::string_view bytes);

    // True once a load succeeded.
    bool isLoaded() const { return m_loaded; }
    // The inner name up to its NUL (at most 32 bytes), in the system ANSI code page.
    const std::string& name() const { return m_name; }
    // The two language identifiers as stored (mask with primaryLanguageId to look them up).
    uint16_t language1() const { return m_language1; }
    uint16_t language2() const { return m_language2; }
    // N of the file; 0 before a successful load.
    size_t entryCount() const { return m_endOffsets.size(); }

    // Decodes entry `index`. NoSuchEntry for index >= entryCount() (out untouched); DamagedEntry
    // when its span is negative, 1000 bytes or more, or reaches past the end of the file.
    [[nodiscard]] FlashcardStatus readEntry(size_t index, CWordPair& out) const;

    // The entry's encoded bytes, valid while the reader lives and is not reloaded. Same errors.
    [[nodiscard]] FlashcardStatus rawEntry(size_t index, std::string_view& out) const;

private:
    std::string m_bytes;
    std::string m_name;
    uint16_t m_language1 = 0;
    uint16_t m_language2 = 0;
    std::vector<uint32_t> m_endOffsets;
    bool m_loaded = false;
};

// Builds an exchange file in memory and writes it crash-safely: the target is replaced only
// when the whole file is on disk. Not thread-safe.
class ExchangeFileWriter {
public:
    // `name` goes into both name fields (at most 31 bytes); languages are written as given.
    ExchangeFileWriter(std::string name, uint16_t language1, uint16_t language2);

    // Appends an entry. TextTooLong, EntryTooLarge (1000 bytes or more) or TooManyEntries
    // (beyond 2000) refuse it and leave the writer unchanged.
    [[nodiscard]] FlashcardStatus add(const CWordPair& pair);

    // Entries added so far.
    size_t entryCount() const { return m_endOffsets.size(); }

    // The whole file. NameTooLong when the name exceeds 31 bytes. A file with 0 entries is
    // valid to write, but readers do not take it as an exchange file.
    [[nodiscard]] FlashcardStatus build(std::string& out) const;

    // Builds and writes the file through AtomicFileWriter. NameTooLong or WriteFailed (then
    // *error, when given, says why and the target is untouched).
    [[nodiscard]] FlashcardStatus writeTo(const std::filesystem::path& target,
                                          std::string* error = nullptr) const;

private:
    std::string m_name;
    uint16_t m_language1;
    uint16_t m_language2;
    std::string m_entries;
    std::vector<uint32_t> m_endOffsets;
};

} // namespace orvida::flashcard
