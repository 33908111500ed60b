#include "lexidesk/text_search.h"

#include "lexidesk/word_text.h"

namespace lexidesk {

void TextSearch::start(std::u16string_view text, WorkProgress* progress)
{
    stop();
    {
        std::lock_guard guard(m_rowsLock);
        m_rows.clear();
    }
    m_text = std::u16string(text.substr(0, orvida::kWordUnits - 1));
    {
        std::lock_guard guard(m_lock);
        m_language = m_dict.GetSourceLanguage();
    }
    m_running = true;
    m_thread = std::thread(&TextSearch::run, this, m_text, progress);
}

void TextSearch::stop()
{
    m_running = false;
    if (m_thread.joinable()) m_thread.join();
}

void TextSearch::wait()
{
    if (m_thread.joinable()) m_thread.join();
}

std::vector<ResultRow> TextSearch::rows() const
{
    std::lock_guard guard(m_rowsLock);
    return m_rows;
}

void TextSearch::run(std::u16string text, WorkProgress* progress)
{
    EntryId cursor = -1;
    std::u16string key;
    {
        std::lock_guard guard(m_lock);
        if (m_dict.GetFilter() == kNoPartsOfSpeech) {
            m_running = false;
            if (progress) progress->finished();
            return;
        }
        char16_t buffer[orvida::kWordUnits + 1] = {};
        toBuffer(trimmedWord(text), buffer, orvida::kWordUnits);
        m_dict.MakeUpper(orvida::LanguageId(m_language), buffer);
        key = fromBuffer(buffer, orvida::kWordUnits);
        if (progress) {
            progress->setRange(m_dict.GetLastLetterPosition());
            progress->setPosition(0);
        }
        if (m_dict.Seek(0) >= 0)
            while (m_dict.Prev() >= 0) {
            }
        cursor = m_dict.GetCurrent();
    }
    int letter = -1;
    while (cursor >= 0 && m_running.load(std::memory_order_relaxed)) {
        std::u16string word, transcription;
        {
            std::lock_guard guard(m_lock);
            // The window may have used the dictionary between two entries.
            if (m_dict.GetCurrent() != cursor) m_dict.Seek(cursor);
            orvida::WordRecord r;
            m_dict.GetWord(cursor, &r);
            word = fromBuffer(r.word, orvida::kWordUnits);
            transcription = fromBuffer(r.transcription, orvida::kWordUnits);
            std::u16string_view bare = word;
            if (!bare.empty() && bare.front() == kRtlMark) bare.remove_prefix(1);
            if (!bare.empty()) {
                const int at = m_dict.GetLetterPosition(bare.front());
                if (at >= 0 && at != letter && progress) progress->setPosition(at);
                if (at >= 0) letter = at;
            }
            char16_t buffer[orvida::kWordUnits + 1] = {};
            toBuffer(bare, buffer, orvida::kWordUnits);
            m_dict.MakeUpper(orvida::LanguageId(m_language), buffer);
            if (!key.empty() && fromBuffer(buffer, orvida::kWordUnits).find(key) != std::u16string::npos) {
                ResultRow row;
                row.text = word;
                if (isUserEntry(cursor)) row.text.insert(!word.empty() && word.front() == kRtlMark ? 1 : 0, u"*");
                if (!transcription.empty()) row.transcription = u"[" + transcription + u"]";
                row.id = cursor;
                std::lock_guard rows(m_rowsLock);
                m_rows.push_back(std::move(row));
            }
            cursor = m_dict.Next();
        }
    }
    if (progress) {
        std::lock_guard guard(m_lock);
        progress->setPosition(m_dict.GetLastLetterPosition());
    }
    m_running = false;
    if (progress) progress->finished();
}

} // namespace lexidesk
