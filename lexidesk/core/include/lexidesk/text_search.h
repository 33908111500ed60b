#pragma once

#include "lexidesk/dictionary_lock.h"
#include "lexidesk/merged_dict.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace lexidesk {

// One row of the "Results For Word" list.
struct ResultRow {
    std::u16string text;          // the headword, "*" in front for user entries
    std::u16string transcription; // "[%s]", or empty
    EntryId id = -1;
};

// Progress of a worker, called on the worker's thread: the window forwards it to its own.
class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    virtual void setRange(int maximum) = 0;
    virtual void setPosition(int position) = 0;
    // The worker is done (also after stop()); called once, last.
    virtual void finished() = 0;
};

// The substring search over every headword of the merged dictionary, on a worker thread.
// The worker holds the dictionary lock for a batch of entries at a time and steps aside
// between batches while someone waits for it, so the window may use the dictionary (redraws)
// in between; it re-seeks its cursor when someone moved it. stop() clears the running flag,
// which the worker reads before each entry, and joins it.
class TextSearch {
public:
    // The mask of no part of speech: such a search ends at once without results.
    static constexpr int32_t kNoPartsOfSpeech = int32_t(0xFFFC0000u);

    // Entries examined per hold of the lock: a fraction of a millisecond of work.
    static constexpr int kBatch = 256;

    TextSearch(MergedDict& dict, DictionaryLock& lock) : m_dict(dict), m_lock(lock) {}
    ~TextSearch() { stop(); }
    TextSearch(const TextSearch&) = delete;
    TextSearch& operator=(const TextSearch&) = delete;

    // Stops a previous search and starts one for `text` in the current direction. `progress`
    // (may be null) must outlive the search.
    void start(std::u16string_view text, WorkProgress* progress);
    // Ends the search; the rows found so far stay.
    void stop();
    // Waits for the search to end by itself.
    void wait();
    bool running() const { return m_running.load(); }
    // The rows found so far (a copy; safe while the worker runs).
    std::vector<ResultRow> rows() const;
    const std::u16string& lastText() const { return m_text; }
    uint32_t language() const { return m_language; }

private:
    void run(std::u16string text, WorkProgress* progress);
    void addRow(EntryId id, const orvida::WordRecord& record);

    MergedDict& m_dict;
    DictionaryLock& m_lock;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    mutable std::mutex m_rowsLock;
    std::vector<ResultRow> m_rows;
    std::u16string m_text;
    uint32_t m_language = 0;
};

} // namespace lexidesk
