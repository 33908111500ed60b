/*
 * Opens a flash-card dictionary in either the exchange or the working form and offers both through
 * one interface. When mode allows it, load tries the exchange reader first and then the working
 * reader. It copies the header fields of whichever succeeds and resets the other reader; entry
 * access then dispatches on m_form. A failed load assigns nothing, so the object keeps what it
 * held before.
 */
#include "common/flashcard/flashcard_file.h"

#include "file_bytes.h"

#include <algorithm>

namespace orvida::flashcard {

FlashcardStatus FlashcardFile::open(const std::filesystem::path& path, unsigned mode)
{
    std::string bytes;
    // The form is not known before parsing, so the read takes the larger of the two caps.
    const size_t cap = std::max(kMaxExchangeFileBytes, kMaxWorkingFileBytes);
    if (const FlashcardStatus status = detail::readFilePrefix(path, cap, bytes);
        status != FlashcardStatus::Ok) {
        return status;
    }
    const FlashcardStatus status = load(bytes, mode);
    if (status == FlashcardStatus::Ok) {
        // Set only after a successful parse; load itself clears m_path, so bytes loaded directly
        // have no path.
        m_path = path;
    }
    return status;
}

FlashcardStatus FlashcardFile::load(std::string_view bytes, unsigned mode)
{
    // Stays CannotOpen when mode selects neither form.
    FlashcardStatus status = FlashcardStatus::CannotOpen;
    if (mode & kOpenExchange) {
        ExchangeFileReader exchange;
        status = exchange.load(bytes);
        if (status == FlashcardStatus::Ok) {
            m_form = FileForm::Exchange;
            m_path.clear();
            // Recallo keeps names of at most 15 bytes.
            m_name = exchange.name().substr(0, kMaxNameBytes);
            m_language1 = exchange.language1();
            m_language2 = exchange.language2();
            m_flags = 0;
            m_exchange = std::move(exchange);
            m_working = WorkingFileReader();
            return status;
        }
    }
    // Any file that is not a valid exchange file gets its chance as a working file, also one
    // that only failed the exchange form's count or creator check.
    if (mode & kOpenWorking) {
        WorkingFileReader working;
        status = working.load(bytes);
        if (status == FlashcardStatus::Ok) {
            m_form = FileForm::Working;
            m_path.clear();
            m_name = working.name();
            m_language1 = working.language1();
            m_language2 = working.language2();
            m_flags = working.flags();
            m_working = std::move(working);
            m_exchange = ExchangeFileReader();
        }
    }
    // When both forms were tried and failed, the working reader's status is the one returned.
    return status;
}

// Assigning a default object resets every member, including both readers and the form.
void FlashcardFile::close()
{
    *this = FlashcardFile();
}

size_t FlashcardFile::entryCount() const
{
    switch (m_form) {
    case FileForm::Exchange: return m_exchange.entryCount();
    case FileForm::Working: return m_working.entryCount();
    case FileForm::None: break;
    }
    // With no file open there are no entries.
    return 0;
}

FlashcardStatus FlashcardFile::rawEntry(size_t index, std::string_view& out) const
{
    switch (m_form) {
    case FileForm::Exchange: return m_exchange.rawEntry(index, out);
    case FileForm::Working: return m_working.rawEntry(index, out);
    case FileForm::None: break;
    }
    // Any index is out of range while no file is open.
    return FlashcardStatus::NoSuchEntry;
}

FlashcardStatus FlashcardFile::readEntry(size_t index, CWordPair& out) const
{
    std::string_view entry;
    const FlashcardStatus status = rawEntry(index, entry);
    if (status == FlashcardStatus::Ok) {
        out = decodeEntry(entry);
    }
    return status;
}

} // namespace orvida::flashcard
