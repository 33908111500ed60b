#pragma once

#include "common/flashcard/exchange_file.h"
#include "common/flashcard/flashcard_status.h"
#include "common/flashcard/word_pair.h"
#include "common/flashcard/working_file.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// A flash-card dictionary file of either form, opened the way Recallo opens the files it lists:
// the exchange form first, then the working form.
namespace orvida::flashcard {

// Mode bits of FlashcardFile::open.
inline constexpr unsigned kOpenExchange = 1;  // try the exchange form (".pdb")
inline constexpr unsigned kOpenWorking = 2;   // try the working form (".wfc")
inline constexpr unsigned kOpenAny = kOpenExchange | kOpenWorking;

enum class FileForm : uint8_t { None, Exchange, Working };

// Not thread-safe; const calls may run in parallel. Holds the file's bytes, not the file.
class FlashcardFile {
public:
    // Opens `path`: with kOpenExchange it is tried as an exchange file; if that fails for any
    // reason and kOpenWorking is set, as a working file. Returns Ok, or the failure of the last
    // form tried; on failure the object keeps what it held (open or not).
    [[nodiscard]] FlashcardStatus open(const std::filesystem::path& path, unsigned mode = kOpenAny);

    // The same on the bytes of a file; path() becomes empty.
    [[nodiscard]] FlashcardStatus load(std::string_view bytes, unsigned mode = kOpenAny);

    // Forgets the file; the object is then as newly made.
    void close();

    // Whether a form opened, which one, and the path it was opened from.
    bool isOpen() const { return m_form != FileForm::None; }
    FileForm form() const { return m_form; }
    const std::filesystem::path& path() const { return m_path; }

    // At most 15 bytes: an exchange file's inner name is cut to its first 15.
    const std::string& name() const { return m_name; }
    // The two language identifiers as stored (mask with primaryLanguageId to look them up).
    uint16_t language1() const { return m_language1; }
    uint16_t language2() const { return m_language2; }
    // 0 for an exchange file; the stored flags for a working file.
    uint16_t flags() const { return m_flags; }
    // True for a working file whose flags have bit 0 set; exchange files are never editable.
    bool isEditable() const { return m_form == FileForm::Working && (m_flags & kWorkingFlagEditable); }
    // The number of end offsets held; 0 when closed.
    size_t entryCount() const;

    // Decodes entry `index`: NoSuchEntry when closed or index >= entryCount(), DamagedEntry
    // when the entry's span is bad (Recallo then marks the dictionary damaged).
    [[nodiscard]] FlashcardStatus readEntry(size_t index, CWordPair& out) const;

    // The entry's encoded bytes (see WorkingFileReader::rawEntry). Same errors as readEntry.
    [[nodiscard]] FlashcardStatus rawEntry(size_t index, std::string_view& out) const;

private:
    FileForm m_form = FileForm::None;
    std::filesystem::path m_path;
    std::string m_name;
    uint16_t m_language1 = 0;
    uint16_t m_language2 = 0;
    uint16_t m_flags = 0;
    ExchangeFileReader m_exchange;
    WorkingFileReader m_working;
};

} // namespace orvida::flashcard
