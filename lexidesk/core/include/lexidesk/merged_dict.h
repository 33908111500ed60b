#pragma once

#include "dict/dict_interface.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace lexidesk {

// An entry of the merged dictionary: member number << 24 | the member's own entry index.
using EntryId = int32_t;
inline constexpr int kMemberShift = 24;
inline constexpr EntryId kEntryMask = 0xFFFFFF;
[[nodiscard]] constexpr int memberOf(EntryId id) { return int(uint32_t(id) >> kMemberShift); }
[[nodiscard]] constexpr int indexOf(EntryId id) { return id & kEntryMask; }
[[nodiscard]] constexpr EntryId makeEntryId(int member, int index)
{
    return index < 0 ? -1 : EntryId((uint32_t(member) << kMemberShift) | uint32_t(index));
}
// User-dictionary entries are shown with a "*".
[[nodiscard]] constexpr bool isUserEntry(EntryId id) { return id > kEntryMask; }

// The distinct initial characters of a dictionary's headwords in dictionary order, cached in
// "Lang1.alp" / "Lang2.alp" (bare UTF-16LE units, no header) in the user data folder.
class AlphabetIndex {
public:
    static constexpr size_t kMaxChars = 8192; // a larger cache file is damage

    // Reads the file, or when it is missing or damaged builds the index from `d` (its current
    // direction), then writes the file. `d` must be open.
    void loadOrBuild(const std::filesystem::path& file, orvida::DictInterface& d);
    // Takes the characters of a file's bytes; false (index unchanged) when the bytes are not
    // an index: empty, an odd count or more than kMaxChars characters.
    [[nodiscard]] bool loadFromBytes(std::string_view bytes);
    // Writes the file crash-safely unless it already holds the index; false on failure.
    bool save() const;
    int size() const { return int(m_chars.size()); }
    const std::u16string& chars() const { return m_chars; }
    // Position of a character (the dictionary's order for long indexes), -1 when absent.
    int position(char16_t c, orvida::DictInterface& order) const;
    // Character at a position, 0 outside.
    char16_t at(int position) const;

private:
    std::filesystem::path m_file;
    std::u16string m_chars;
};

// The dictionary the window talks to: the bound module (member 0), the user dictionary
// (member 1) and any further members, joined into one alphabetical list of EntryIds. Browsing
// merges the members' own cursors; Search picks the member whose answer is closest to the
// key. Members are not owned and must outlive the object. Not thread-safe: the host
// serialises every call (see LookupSession).
class MergedDict : public orvida::DictInterface {
public:
    // Alphabet index files go to `folder`.
    explicit MergedDict(std::filesystem::path folder);
    // Writes both alphabet indexes.
    ~MergedDict() override;

    // Appends a member. A main dictionary (not the user dictionary) also gets its two alphabet
    // indexes loaded or built; its direction is left as it was.
    void AddDictionary(orvida::DictInterface* d);
    int memberCount() const { return int(m_members.size()); }
    orvida::DictInterface* member(int i) const { return m_members[size_t(i)]; }
    int chosenMember() const { return m_chosen; }
    const AlphabetIndex& alphabet(int language) const { return m_alphabet[language & 1]; }

    bool Open() override { return true; }
    int SetFilter(std::int32_t mask) override;
    std::int32_t GetFilter() override;
    int PositionToIndex(orvida::LanguageId, int) override { return 0; }
    int IndexToPosition(orvida::LanguageId, int) override { return 0; }
    int GetVisibleCount() override { return 0; }
    void SetDirection(orvida::LanguageId lang) override;
    void ToggleDirection() override;
    orvida::LanguageId GetSourceLanguage() override { return m_language; }
    int GetPartOfSpeechCount() override;
    int GetPartOfSpeechName(int code, char16_t* buffer, int capacity) override;
    void GetWord(int id, orvida::WordRecord* record) override;
    void GetTargetWord(int id, orvida::WordRecord* record) override;
    int Seek(int id) override;
    int GetCurrent() override { return m_current; }
    void GetCurrentWord(orvida::WordRecord* record) override;
    int Next() override;
    int Prev() override;
    orvida::LanguageId GetTargetLanguage() override;
    orvida::TranslationItem* GetTranslations(int id, int* count) override;
    int Search(const char16_t* key, char16_t* display, int capacity) override;
    int ConvertKey(const char16_t*, char16_t*, int) override { return 0; }
    int GetEntryCount() override;
    int Compare(const char16_t* a, const char16_t* b) override;
    void MakeUpper(orvida::LanguageId lang, char16_t* text) override;
    int GetLastLetterPosition() override;
    int GetLetterPosition(char16_t ch) override;
    char16_t GetLetter(int position) override;
    void GetDictionaryInfo(orvida::LanguagePairInfo* info) override;
    void MakeLower(char16_t* text, orvida::LanguageId lang) override;
    int QueryFeature(int feature) override;

private:
    enum class Travel { None, Forward, Backward };

    bool rightToLeft(orvida::LanguageId lang) const;
    void wrapIf(orvida::LanguageId lang, orvida::WordRecord* record) const;
    int compare(const std::u16string& a, const std::u16string& b);
    // The member's current word, read after each of its moves.
    void refresh(int member);
    // Orders members a and b by their current words in travel direction `dir` (+1 / -1).
    bool before(int a, int b, int dir);
    // As before(), but a pair with member 0 is ordered by member 0's cursor (zeroCursor, or
    // asked for when -1) and what is known of the other member's place among member 0's
    // entries (see Place).
    bool beforeInStep(int a, int b, int dir, int zeroCursor);
    // Whether member 0's current word sorts at or before member k's (k != 0).
    bool zeroAtOrBefore(int k, int dir, int zeroCursor);
    // Narrows member k's place to one index.
    void locate(int k);
    void prepare(int dir);
    int step(int dir);
    const AlphabetIndex& currentAlphabet() const;

    std::filesystem::path m_folder;
    std::vector<orvida::DictInterface*> m_members;
    std::vector<int> m_order;
    std::vector<std::u16string> m_word; // current word per member
    // Where a member's current word falls in member 0's whole list (hidden entries included):
    // the count of member-0 entries that sort at or before it lies in [low, high]; high -1
    // stands for the entry count. Forgotten when the member moves or travel is prepared.
    struct Place {
        int low = 0;
        int high = -1;
    };
    std::vector<Place> m_place; // per member; member 0's is not used
    int m_active = 0;
    Travel m_travel = Travel::None;
    orvida::LanguageId m_language = 0;
    orvida::LanguageId m_firstLanguage = 0;
    EntryId m_current = -1;
    int m_chosen = 0;
    AlphabetIndex m_alphabet[2];
};

} // namespace lexidesk
