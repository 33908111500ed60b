#include "lexidesk/text_search.h"

#include "lexidesk/word_text.h"

#include <algorithm>
#include <string_view>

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

namespace {

// Upper-cases headwords one unit at a time through a table filled from the dictionary's
// MakeUpper as units are first met: a case table maps unit by unit, so this gives what
// MakeUpper gives for the whole word, without a call per entry. Words with surrogates go to
// MakeUpper whole, in case a dictionary treats a pair as one character.
class UpperCase {
public:
    UpperCase(orvida::DictInterface& dict, orvida::LanguageId language)
        : m_dict(dict), m_language(language), m_table(0x10000, 0)
    {
    }

    // Upper-cases `word` (zero-terminated or `capacity` units, of which at most 255 are
    // taken, as a word buffer holds) into `out`; returns the length. The caller holds the
    // dictionary lock.
    size_t apply(const char16_t* word, size_t capacity, char16_t (&out)[orvida::kWordUnits + 1])
    {
        const size_t limit = std::min<size_t>(capacity, orvida::kWordUnits - 1);
        size_t n = 0;
        bool surrogates = false;
        for (; n < limit && word[n] != 0; ++n) {
            const char16_t c = word[n];
            if (c >= 0xD800 && c <= 0xDFFF) surrogates = true;
            char16_t& u = m_table[c];
            if (u == 0) {
                char16_t one[2] = {c, 0};
                m_dict.MakeUpper(m_language, one);
                u = one[0];
            }
            out[n] = u;
        }
        out[n] = 0;
        if (surrogates) {
            std::copy(word, word + n, out);
            m_dict.MakeUpper(m_language, out);
            n = 0;
            while (n < orvida::kWordUnits && out[n] != 0) ++n;
        }
        return n;
    }

private:
    orvida::DictInterface& m_dict;
    orvida::LanguageId m_language;
    std::vector<char16_t> m_table;
};

} // namespace

void TextSearch::run(std::u16string text, WorkProgress* progress)
{
    EntryId cursor = -1;
    std::u16string key;
    const auto language = orvida::LanguageId(m_language);
    {
        std::lock_guard guard(m_lock);
        if (m_dict.GetFilter() == kNoPartsOfSpeech) {
            m_running = false;
            if (progress) progress->finished();
            return;
        }
        char16_t buffer[orvida::kWordUnits + 1] = {};
        toBuffer(trimmedWord(text), buffer, orvida::kWordUnits);
        m_dict.MakeUpper(language, buffer);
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
    UpperCase upper(m_dict, language);
    orvida::WordRecord record;
    char16_t upperWord[orvida::kWordUnits + 1];
    int letter = -1;
    while (cursor >= 0 && m_running.load(std::memory_order_relaxed)) {
        {
            std::lock_guard guard(m_lock);
            // The window may have used the dictionary between two batches.
            if (m_dict.GetCurrent() != cursor) m_dict.Seek(cursor);
            char16_t initial = 0; // the first unit whose letter position is known
            for (int n = 0; n < kBatch && cursor >= 0 && m_running.load(std::memory_order_relaxed); ++n) {
                m_dict.GetWord(cursor, &record);
                const char16_t* bare = record.word[0] == kRtlMark ? record.word + 1 : record.word;
                if (bare[0] != 0 && bare[0] != initial) {
                    initial = bare[0];
                    const int at = m_dict.GetLetterPosition(initial);
                    if (at >= 0 && at != letter && progress) progress->setPosition(at);
                    if (at >= 0) letter = at;
                }
                const size_t length = upper.apply(bare, size_t(record.word + orvida::kWordUnits - bare), upperWord);
                if (!key.empty() && std::u16string_view(upperWord, length).find(key) != std::u16string_view::npos)
                    addRow(cursor, record);
                cursor = m_dict.Next();
            }
        }
        // Let a waiting redraw in before taking the lock again.
        while (m_lock.contended() && m_running.load(std::memory_order_relaxed)) std::this_thread::yield();
    }
    if (progress) {
        std::lock_guard guard(m_lock);
        progress->setPosition(m_dict.GetLastLetterPosition());
    }
    m_running = false;
    if (progress) progress->finished();
}

void TextSearch::addRow(EntryId id, const orvida::WordRecord& record)
{
    ResultRow row;
    const std::u16string word = fromBuffer(record.word, orvida::kWordUnits);
    if (isUserEntry(id)) {
        // The mark of the user's words goes after a leading right-to-left mark.
        const size_t at = !word.empty() && word.front() == kRtlMark ? 1 : 0;
        row.text.reserve(word.size() + 1);
        row.text.append(word, 0, at).append(u"*").append(word, at);
    } else {
        row.text = word;
    }
    const std::u16string transcription = fromBuffer(record.transcription, orvida::kWordUnits);
    if (!transcription.empty()) row.transcription = u"[" + transcription + u"]";
    row.id = id;
    std::lock_guard rows(m_rowsLock);
    m_rows.push_back(std::move(row));
}

} // namespace lexidesk
