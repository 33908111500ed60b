#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexidesk {

// The search history: the words the user looked up, newest first, at most 500, kept in
// "history.dat" (UTF-16LE words, each ended by a 16-bit zero, no header). Not thread-safe.
class HistoryList {
public:
    static constexpr size_t kMaxEntries = 500;
    static constexpr size_t kMaxWordLength = 255;

    // `file` is the full path of "history.dat"; nothing is read until Load().
    explicit HistoryList(std::filesystem::path file);

    // Replaces the list by the file's words (the first 500; longer words cut to 255 units,
    // empty ones skipped). Returns the number of entries, or -1 when the file cannot be read
    // (the history is then empty).
    int Load();
    // The same from the file's bytes (at most the prefix Load would read is used).
    int loadFromBytes(std::string_view bytes);

    // Rewrites the file crash-safely. Returns the number of entries written, -1 on failure
    // (the old file then stays as it was).
    int Save() const;
    // The file's bytes for the current list (what Save writes).
    [[nodiscard]] std::string toBytes() const;

    // Trims the word; an empty result adds nothing. An existing equal entry (case-sensitive)
    // moves to the front; a new word goes to the front and pushes out the oldest beyond 500.
    void Add(std::u16string_view word);

    // Indices (list order, newest first) of the entries whose first len(text) units equal the
    // trimmed text, case-sensitively; an empty text matches every entry.
    [[nodiscard]] std::vector<size_t> matches(std::u16string_view text) const;

    const std::deque<std::u16string>& entries() const { return m_entries; }
    size_t count() const { return m_entries.size(); }
    const std::filesystem::path& fileName() const { return m_file; }

private:
    std::filesystem::path m_file;
    std::deque<std::u16string> m_entries;
};

} // namespace lexidesk
