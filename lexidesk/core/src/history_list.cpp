/*
 * Keeps a most-recent-first list of searched words and stores it as UTF-16 little-endian units,
 * each word ended by a zero unit. Add puts a word at the front. Load and loadFromBytes read the
 * list back and cope with oversized or damaged files. matches gives the indexes of entries that
 * begin with a typed prefix.
 */
#include "lexidesk/history_list.h"

#include "lexidesk/word_text.h"

#include "common/atomic_file.h"

#include <algorithm>
#include <cstdio>

namespace lexidesk {

namespace {
// 500 words of 255 units and their zeros; anything beyond is not ours and is not read.
constexpr size_t kMaxFileBytes = HistoryList::kMaxEntries * (HistoryList::kMaxWordLength + 1) * 2;
} // namespace

HistoryList::HistoryList(std::filesystem::path file) : m_file(std::move(file)) {}

int HistoryList::Load()
{
    std::string bytes;
    if (!orvida::readFileCapped(m_file, kMaxFileBytes, bytes)) {
        // Either unreadable or written by something else with more than we keep: take the
        // prefix we can hold rather than forgetting the whole history.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(m_file, ec)) {
            m_entries.clear();
            return -1;
        }
        FILE* f = std::fopen(m_file.c_str(), "rb");
        if (!f) {
            m_entries.clear();
            return -1;
        }
        // Only the first kMaxFileBytes are read, and the second resize trims the buffer to the
        // bytes actually read.
        bytes.resize(kMaxFileBytes);
        bytes.resize(std::fread(bytes.data(), 1, kMaxFileBytes, f));
        std::fclose(f);
    }
    return loadFromBytes(bytes);
}

int HistoryList::loadFromBytes(std::string_view bytes)
{
    bytes = bytes.substr(0, kMaxFileBytes);
    std::deque<std::u16string> loaded;
    std::u16string word;
    size_t length = 0; // units of the current word seen, including those cut off
    // An odd trailing byte is ignored, and reading stops once kMaxEntries words are held.
    for (size_t i = 0; i + 1 < bytes.size() && loaded.size() < kMaxEntries; i += 2) {
        const auto unit = char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8);
        if (unit == 0) {
            // Consecutive zeros make no empty entry.
            if (!word.empty()) loaded.push_back(word);
            word.clear();
            length = 0;
            continue;
        }
        // A word longer than kMaxWordLength keeps its first units, and the rest up to its zero are
        // skipped.
        if (length++ < kMaxWordLength) word.push_back(unit);
    }
    // A last word without its zero is still kept.
    if (!word.empty() && loaded.size() < kMaxEntries) loaded.push_back(word);
    m_entries = std::move(loaded);
    return int(m_entries.size());
}

int HistoryList::Save() const
{
    if (!orvida::writeFileAtomically(m_file, toBytes())) return -1;
    return int(m_entries.size());
}

std::string HistoryList::toBytes() const
{
    std::string bytes;
    bytes.reserve(m_entries.size() * 16);
    for (const auto& w : m_entries) {
        for (char16_t c : w) {
            bytes.push_back(char(c & 0xFF));
            bytes.push_back(char(c >> 8));
        }
        bytes.append(2, '\0');
    }
    return bytes;
}

void HistoryList::Add(std::u16string_view word)
{
    // The input is cut to 4096 units before trimming and to kMaxWordLength after it. The duplicate
    // check uses the cut form, so a repeated word moves to the front instead of appearing twice.
    std::u16string w = trimmedWord(word.substr(0, std::min(word.size(), size_t(4096))));
    if (w.empty()) return;
    if (w.size() > kMaxWordLength) w.resize(kMaxWordLength);
    const auto it = std::find(m_entries.begin(), m_entries.end(), w);
    if (it != m_entries.end()) m_entries.erase(it);
    m_entries.push_front(std::move(w));
    while (m_entries.size() > kMaxEntries) m_entries.pop_back();
}

std::vector<size_t> HistoryList::matches(std::u16string_view text) const
{
    const std::u16string t = trimmedWord(text);
    std::vector<size_t> out;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        // Matching compares units exactly, so case counts, and the indexes come newest first.
        if (std::u16string_view(m_entries[i]).starts_with(t)) out.push_back(i);
    }
    return out;
}

} // namespace lexidesk
