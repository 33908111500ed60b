#pragma once

#include "lexidesk/rc_word_list.h"

#include "dict/dict_interface.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexidesk {

// The user's own word pairs for the module's language pair, kept in "USER_<L1>_<L2>.DIC" in
// the user data folder. Two lists (one per language), each sorted by the module's order for
// its language, Ids equal to positions; links between them are symmetric and carry a
// part-of-speech code. As a DictInterface it is member 1 of the merged dictionary: it browses
// and searches the current list and forwards the language-dependent operations (order, case,
// letters, part-of-speech names) to the module. Not thread-safe; the module must outlive it.
class UserDictionary : public orvida::DictInterface {
public:
    static constexpr size_t kMaxText = 255;
    static constexpr size_t kMaxLinks = 255;

    struct Link {
        int32_t id;          // Id of the linked word in the other list
        uint8_t partOfSpeech; // the module's part-of-speech code
        friend bool operator==(const Link&, const Link&) = default;
    };
    struct Word {
        std::u16string text;
        std::vector<Link> links;
    };

    // Binds to the module's pair (Lang1 = its current source language), names the file in
    // `folder` and empties both lists. "user.log" goes to the same folder.
    void Create(orvida::DictInterface* module, const std::filesystem::path& folder);

    // Reads the whole file; on any result but Loaded the dictionary stays as it was.
    [[nodiscard]] DicLoadResult Load();
    // The same from the file's bytes (never Missing).
    [[nodiscard]] DicLoadResult loadFromBytes(std::string_view bytes);
    // Rewrites the file crash-safely; false (old file untouched) on failure.
    [[nodiscard]] bool Save() const;
    // The file's bytes for the current lists (what Save writes).
    [[nodiscard]] std::string toBytes() const;
    // Load, and when that fails write an empty dictionary and load it; an existing file that
    // could not be used is kept beside as "<name>.bad".
    DicLoadResult LoadOrReset();

    // Finds or inserts the word (source list) and the translation (target list) and links them
    // under `partOfSpeech` unless that link exists. Returns the word's Id, or -1 when a text is
    // empty or a word already has 255 links (nothing changes then).
    int32_t AddPair(std::u16string_view word, std::u16string_view translation, uint8_t partOfSpeech);
    // Deletes a word of the source list with its links; translations left without links go too.
    bool DeleteWord(int32_t id);
    // Gives a word a new text, keeping it sorted; a word of that text already there takes over
    // the links. False for an unknown Id or an empty text.
    bool RenameWord(int32_t id, std::u16string_view text);
    // Replaces link `linkIndex` of a word by a link to `translation` under `partOfSpeech`. An
    // unknown word or link appends "Edit Record: Error" to "user.log" and returns false.
    bool EditTranslation(int32_t id, int linkIndex, std::u16string_view translation, uint8_t partOfSpeech);
    // The word, its linked translation and the link's code; false for an unknown Id or link.
    bool GetEntry(int32_t id, int linkIndex, std::u16string& word, std::u16string& translation,
                  uint8_t& partOfSpeech) const;
    // Id of the word of the source list equal to `text` in the module's order, or -1.
    int32_t find(std::u16string_view text) const;

    const std::vector<Word>& words(int list) const { return m_lists[list & 1]; }
    const std::vector<Word>& words() const { return m_lists[m_direction]; }
    int direction() const { return m_direction; }
    // Language of list 0 (Lang1) or 1 (Lang2).
    orvida::LanguageId language(int list) const { return list == 0 ? m_lang1 : m_lang2; }
    const std::filesystem::path& fileName() const { return m_file; }
    // Total number of links of the source list (the entries a conversion writes).
    size_t linkCount() const;

    // DictInterface
    bool Open() override { return true; }
    int SetFilter(std::int32_t mask) override;
    std::int32_t GetFilter() override { return m_mask; }
    int PositionToIndex(orvida::LanguageId lang, int position) override;
    int IndexToPosition(orvida::LanguageId lang, int index) override;
    int GetVisibleCount() override;
    void SetDirection(orvida::LanguageId lang) override;
    void ToggleDirection() override { m_direction ^= 1; }
    orvida::LanguageId GetSourceLanguage() override { return m_direction == 0 ? m_lang1 : m_lang2; }
    int GetPartOfSpeechCount() override;
    int GetPartOfSpeechName(int code, char16_t* buffer, int capacity) override;
    void GetWord(int index, orvida::WordRecord* record) override;
    void GetTargetWord(int index, orvida::WordRecord* record) override;
    int Seek(int index) override;
    int GetCurrent() override { return m_current; }
    void GetCurrentWord(orvida::WordRecord* record) override { GetWord(m_current, record); }
    int Next() override;
    int Prev() override;
    orvida::LanguageId GetTargetLanguage() override { return m_direction == 0 ? m_lang2 : m_lang1; }
    orvida::TranslationItem* GetTranslations(int index, int* count) override;
    int Search(const char16_t* key, char16_t* display, int capacity) override;
    int ConvertKey(const char16_t* key, char16_t* out, int capacity) override;
    int GetEntryCount() override { return int(m_lists[m_direction].size()); }
    int Compare(const char16_t* a, const char16_t* b) override;
    void MakeUpper(orvida::LanguageId lang, char16_t* text) override;
    int GetLastLetterPosition() override;
    int GetLetterPosition(char16_t ch) override;
    char16_t GetLetter(int position) override;
    void GetDictionaryInfo(orvida::LanguagePairInfo* info) override;
    void MakeLower(char16_t* text, orvida::LanguageId lang) override;
    int QueryFeature(int feature) override;

private:
    // The module's order for list `list`'s language (the module's direction is restored).
    int compareIn(int list, std::u16string_view a, std::u16string_view b) const;
    // Position of the first word not less than `text` and whether it is equal.
    size_t lowerBound(int list, std::u16string_view text, bool& equal) const;
    // Finds or inserts; renumbers the following words and the links pointing at them.
    int32_t findOrInsert(int list, std::u16string_view text);
    // Removes the words marked in `gone[list]` and renumbers both lists, dropping their links.
    void removeWords(const std::vector<bool> gone[2]);
    void unlink(int list, int32_t id, int32_t otherId, uint8_t pos);
    bool visible(int list, int index) const;
    void logEditError() const;

    orvida::DictInterface* m_module = nullptr;
    orvida::LanguageId m_lang1 = 0;
    orvida::LanguageId m_lang2 = 0;
    std::filesystem::path m_file;
    std::filesystem::path m_log;
    std::vector<Word> m_lists[2];
    int m_direction = 0;
    std::int32_t m_mask = -1;
    int m_current = -1;
};

} // namespace lexidesk
