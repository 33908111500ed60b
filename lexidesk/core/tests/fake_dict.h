#pragma once

#include "dict/dict_interface.h"

#include <string>
#include <vector>

// A small dictionary module for tests, made from word lists given in code. It follows the
// module rules the host relies on: sorted lists per direction, a part-of-speech filter with
// visible and hidden ("#...") entries, the nearest-entry Search, a cursor moved by Seek, Next
// and Prev, and articles with translations, cross-references ("#"/"=") and phrase entries
// ("word: ..."). Its order ignores case and the characters " -'", like a real module's
// normalised order does.
namespace lexidesk::test {

struct FakeLink {
    int target;          // entry index in the other direction
    int partOfSpeech;    // 1..17; gender is not modelled
};

struct FakeEntry {
    std::u16string word;
    std::u16string transcription;
    std::vector<FakeLink> links;
};

class FakeDict : public orvida::DictModule {
public:
    // Lists must already be in the fake's order (checked: an unsorted list aborts the test).
    FakeDict(std::vector<FakeEntry> first, std::vector<FakeEntry> second,
             orvida::LanguageId lang1 = orvida::kLangEnglish,
             orvida::LanguageId lang2 = orvida::kLangBulgarian);

    static int compareWords(std::u16string_view a, std::u16string_view b);

    bool Open() override;
    int SetFilter(std::int32_t mask) override;
    std::int32_t GetFilter() override { return m_mask; }
    int PositionToIndex(orvida::LanguageId lang, int position) override;
    int IndexToPosition(orvida::LanguageId lang, int index) override;
    int GetVisibleCount() override;
    void SetDirection(orvida::LanguageId lang) override;
    void ToggleDirection() override { m_dir ^= 1; }
    orvida::LanguageId GetSourceLanguage() override { return m_dir == 0 ? m_lang1 : m_lang2; }
    int GetPartOfSpeechCount() override { return 18; }
    int GetPartOfSpeechName(int code, char16_t* buffer, int capacity) override;
    void GetWord(int index, orvida::WordRecord* record) override;
    void GetTargetWord(int index, orvida::WordRecord* record) override;
    int Seek(int index) override;
    int GetCurrent() override { return m_current; }
    void GetCurrentWord(orvida::WordRecord* record) override { GetWord(m_current, record); }
    int Next() override;
    int Prev() override;
    orvida::LanguageId GetTargetLanguage() override { return m_dir == 0 ? m_lang2 : m_lang1; }
    orvida::TranslationItem* GetTranslations(int index, int* count) override;
    int Search(const char16_t* key, char16_t* display, int capacity) override;
    int ConvertKey(const char16_t* key, char16_t* out, int capacity) override;
    int GetEntryCount() override { return int(m_lists[m_dir].size()); }
    int Compare(const char16_t* a, const char16_t* b) override;
    void MakeUpper(orvida::LanguageId lang, char16_t* text) override;
    int GetLastLetterPosition() override { return m_dir == 0 ? 25 : 29; }
    int GetLetterPosition(char16_t ch) override;
    char16_t GetLetter(int position) override;
    void GetDictionaryInfo(orvida::LanguagePairInfo* info) override;
    void MakeLower(char16_t* text, orvida::LanguageId lang) override;
    int QueryFeature(int feature) override;
    int ToWide(unsigned, std::uint32_t, const char*, int, char16_t*, int) override { return 0; }
    int ToNarrow(unsigned, std::uint32_t, const char16_t*, int, char*, int, const char*, int*) override
    {
        return 0;
    }

    // Counts of calls, for tests that check the host's access pattern.
    int searchCalls = 0;

private:
    bool visible(int dir, int index) const;
    bool hidden(int dir, int index) const;
    std::vector<FakeEntry>& list(int dir) { return m_lists[dir]; }

    std::vector<FakeEntry> m_lists[2];
    orvida::LanguageId m_lang1, m_lang2;
    int m_dir = 0;
    std::int32_t m_mask = -1;
    int m_current = 0;
    bool m_opened = false;
};

// A ready-made English-Bulgarian sample: a few nouns and verbs, a word with several senses,
// a cross-reference, phrase entries and a hidden entry.
std::vector<FakeEntry> sampleEnglish();
std::vector<FakeEntry> sampleBulgarian();

} // namespace lexidesk::test
