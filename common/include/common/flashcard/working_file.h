#pragma once

#include "common/flashcard/flashcard_status.h"
#include "common/flashcard/word_pair.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The working form of a flash-card dictionary (".wfc"), Recallo's editable form. All values
// little-endian: name (16 bytes, NUL-terminated), language 1, language 2, flags (2 bytes each),
// entry count N (4), N absolute end offsets (4 each), then the entries in the order added.
namespace orvida::flashcard {

inline constexpr size_t kWorkingHeaderBytes = 26;
inline constexpr size_t kWorkingNameBytes = 16;      // at most 15 bytes and a NUL
inline constexpr size_t kMaxNameBytes = 15;          // the dictionary name Recallo keeps
inline constexpr uint16_t kWorkingFlagEditable = 1;  // flags bit 0: an editable working copy
inline constexpr uint32_t kMaxWorkingEntries = 10000;
// The largest prefix of a working file a reader can use (every entry at its largest size).
inline constexpr size_t kMaxWorkingFileBytes =
    kWorkingHeaderBytes + size_t(kMaxWorkingEntries) * (4 + kMaxEntryBytes);

// Reads a working file. The header and offset table are checked at load, each entry's span
// when it is read. The file's bytes are held in memory (at most kMaxWorkingFileBytes), so the
// file itself may be replaced while the reader lives. Not thread-safe; const calls may run in
// parallel.
class WorkingFileReader {
public:
    // Loads a file. Fails with CannotOpen, Truncated or BadEntryCount (N > 10000); on failure
    // the reader keeps what it held.
    [[nodiscard]] FlashcardStatus open(const std::filesystem::path& path);

    // The same checks on the bytes of a file (only its first kMaxWorkingFileBytes are used).
    [[nodiscard]] FlashcardStatus load(std::string_view bytes);

    // True once a load succeeded.
    bool isLoaded() const { return m_loaded; }
    // The name up to its NUL, at most 15 bytes, in language 1's code page.
    const std::string& name() const { return m_name; }
    // The two language identifiers as stored (mask with primaryLanguageId to look them up).
    uint16_t language1() const { return m_language1; }
    uint16_t language2() const { return m_language2; }
    // The flags word; bit 0 (kWorkingFlagEditable) marks an editable working copy.
    uint16_t flags() const { return m_flags; }
    // N of the file; 0 before a successful load.
    size_t entryCount() const { return m_endOffsets.size(); }

    // Decodes entry `index`. NoSuchEntry for index >= entryCount() (out untouched); DamagedEntry
    // when its span is negative, longer than an entry can be (1025 bytes) or reaches past the
    // end of the file.
    [[nodiscard]] FlashcardStatus readEntry(size_t index, CWordPair& out) const;

    // The entry's encoded bytes, for copying it unchanged into a rewritten file; valid while
    // the reader lives and is not reloaded. Same errors as readEntry.
    [[nodiscard]] FlashcardStatus rawEntry(size_t index, std::string_view& out) const;

private:
    std::string m_bytes;
    std::string m_name;
    uint16_t m_language1 = 0;
    uint16_t m_language2 = 0;
    uint16_t m_flags = 0;
    std::vector<uint32_t> m_endOffsets;
    bool m_loaded = false;
};

// Builds a working file in memory and writes it crash-safely (the whole file or nothing
// replaces the target). Add, replace and delete of word pairs are rewrites: copy the entries
// to keep with addEncoded(), the new one with add(), then writeTo(). Not thread-safe.
class WorkingFileWriter {
public:
    // `name` at most 15 bytes; Recallo writes flags = kWorkingFlagEditable.
    WorkingFileWriter(std::string name, uint16_t language1, uint16_t language2,
                      uint16_t flags = kWorkingFlagEditable);

    // Appends an entry. TextTooLong or TooManyEntries (beyond 10000) leave the writer unchanged.
    [[nodiscard]] FlashcardStatus add(const CWordPair& pair);

    // Appends an already encoded entry as it is (for example one taken with rawEntry()).
    // EntryTooLarge above 1025 bytes, TooManyEntries beyond 10000.
    [[nodiscard]] FlashcardStatus addEncoded(std::string_view entry);

    // Entries added so far.
    size_t entryCount() const { return m_endOffsets.size(); }

    // The whole file. NameTooLong when the name exceeds 15 bytes.
    [[nodiscard]] FlashcardStatus build(std::string& out) const;

    // Builds and writes the file through AtomicFileWriter. NameTooLong or WriteFailed (then
    // *error, when given, says why and the target is untouched).
    [[nodiscard]] FlashcardStatus writeTo(const std::filesystem::path& target,
                                          std::string* error = nullptr) const;

    // Like writeTo, but fails with WriteFailed when the target already exists (creating a new
    // dictionary must never replace another one). *alreadyExists is set in that case.
    [[nodiscard]] FlashcardStatus createNew(const std::filesystem::path& target,
                                            bool* alreadyExists = nullptr,
                                            std::string* error = nullptr) const;

private:
    std::string m_name;
    uint16_t m_language1;
    uint16_t m_language2;
    uint16_t m_flags;
    std::string m_entries;
    std::vector<uint32_t> m_endOffsets;
};

} // namespace orvida::flashcard
