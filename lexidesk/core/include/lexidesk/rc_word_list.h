#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexidesk {

// One word picked for flash-card learning: the headword, the chosen translation with its
// part-of-speech abbreviation, and the module entry it came from (to offer its other
// translations).
struct RcEntry {
    int32_t id = 0;
    std::u16string word;          // at most 255 units
    std::u16string translation;   // at most 255 units
    std::u16string partOfSpeech;  // at most 31 units, e.g. "N" or "ADV"
    int32_t entryIndex = -1;
};

// Outcome of loading a per-user dictionary file (the RC word list and the user dictionary).
enum class DicLoadResult { Loaded = 0, Missing = 1, Unreadable = 2, WrongVersionOrPair = 3 };

// The flash-card word list ("RC_<Lang1>_<Lang2>.DIC" in the user data folder): two lists, one
// per source language, each in the order of adding. Ids are given by Append (last Id + 1) and
// survive removals of other entries. Not thread-safe.
class RcWordList {
public:
    static constexpr size_t kMaxText = 255;
    static constexpr size_t kMaxPartOfSpeech = 31;

    // Binds the list to a language pair (lang1 = the module's source language) and names its
    // file in `folder`. Empties both lists.
    void Create(uint16_t lang1, uint16_t lang2, const std::filesystem::path& folder);

    // Reads the whole file. On any result but Loaded the lists stay as they were.
    [[nodiscard]] DicLoadResult Load();
    // The same from the file's bytes (never Missing).
    [[nodiscard]] DicLoadResult loadFromBytes(std::string_view bytes);
    // Rewrites the file crash-safely; false (old file untouched) on failure.
    [[nodiscard]] bool Save() const;
    // The file's bytes for the current lists (what Save writes).
    [[nodiscard]] std::string toBytes() const;
    // Load, and when that fails write an empty list and load it. A file that exists but could
    // not be used is first kept beside as "<name>.bad" so the user's words are not lost.
    DicLoadResult LoadOrReset();

    // Adds to the current list; texts are cut to their limits. Returns the new Id.
    int32_t Append(RcEntry entry);
    // False when no entry of the current list has that Id.
    bool Remove(int32_t id);
    void Clear();
    bool Replace(int32_t id, std::u16string_view word, std::u16string_view partOfSpeech,
                 std::u16string_view translation);
    // Makes the list of `language` current (Lang1 -> list 0, anything else -> list 1).
    void SetDirection(uint16_t language);

    const std::vector<RcEntry>& entries() const { return m_lists[m_direction]; }
    const std::vector<RcEntry>& list(int direction) const { return m_lists[direction & 1]; }
    const RcEntry* find(int32_t id) const;
    uint16_t GetSourceLanguage() const { return m_direction == 0 ? m_lang1 : m_lang2; }
    uint16_t GetTargetLanguage() const { return m_direction == 0 ? m_lang2 : m_lang1; }
    int direction() const { return m_direction; }
    const std::filesystem::path& fileName() const { return m_file; }

private:
    uint16_t m_lang1 = 0;
    uint16_t m_lang2 = 0;
    std::filesystem::path m_file;
    std::vector<RcEntry> m_lists[2];
    int m_direction = 0;
};

// "<prefix><English name of lang1>_<English name of lang2>.DIC", e.g. "RC_English_Bulgarian.DIC".
[[nodiscard]] std::string dicFileName(std::string_view prefix, uint16_t lang1, uint16_t lang2);

} // namespace lexidesk
