#pragma once

#include "container/link_list_reader.h"
#include "dict/dict_interface.h"
#include "dict/language_tables.h"
#include "dict/word_lookup.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvida::dict {

// The six word-data blobs of a dictionary, by role.
struct DictBlobs {
    std::span<const std::uint8_t> words[2];         // headwords of direction 0 and 1
    std::span<const std::uint8_t> links[2];         // translations of direction 0 and 1
    std::span<const std::uint8_t> transcriptions;   // transcriptions of direction-0 words
    std::span<const std::uint8_t> transcriptionLinks;
    // Optional precomputed part-of-speech masks of direction 0 and 1 (see encodePosMasks);
    // empty, damaged or of another entry count: the masks are computed from the links.
    std::span<const std::uint8_t> posMasks[2];
};

// The part-of-speech bit of a link attribute (bit attribute − 1, modulo 32).
std::uint32_t posBit(std::uint8_t attribute);

// The part-of-speech mask of each of `entryCount` entries: the OR of posBit over the entry's
// link attributes, 0 for an entry without links or past an undecodable record. Reads the
// links sequentially (moves the reader's current record).
std::vector<std::uint32_t> computePosMasks(LinkListReader& links, std::int32_t entryCount);

// The mask array as stored: "PMSK", the entry count and one mask per entry, all uint32
// little-endian. Deterministic.
std::vector<std::uint8_t> encodePosMasks(std::span<const std::uint32_t> masks);

// Decodes a stored mask array into `out` when it is well formed and holds exactly
// `entryCount` masks; otherwise false and `out` unchanged.
bool decodePosMasks(std::span<const std::uint8_t> bytes, std::int32_t entryCount,
                    std::vector<std::uint32_t>& out);

// What a language pair tells the shared implementation.
struct PairDescription {
    LanguageId languages[2];
    const LanguageTables* tables[2];
    // Direction-0 headwords are stored as UTF-8 (keys of that direction are compared as UTF-8
    // too); otherwise each direction's words are in its tables' code page.
    bool utf8FirstLanguage = true;
    // Spells a typed key as the pair's data spells words its code page lacks (null: as typed).
    std::u16string (*spellKey)(int direction, std::u16string_view key) = nullptr;
};

// The implementation shared by all language pairs: readers of the word data, masks and
// position lists, browsing, look-up, headwords, articles, code-page conversion. The pair layer
// supplies the data and the language-specific operations. Not thread-safe.
class DictCommon : public DictModule {
public:
    explicit DictCommon(const PairDescription& pair);
    ~DictCommon() override;

    int SetFilter(std::int32_t mask) override;
    std::int32_t GetFilter() override;
    int PositionToIndex(LanguageId lang, int position) override;
    int IndexToPosition(LanguageId lang, int index) override;
    int GetVisibleCount() override;
    void SetDirection(LanguageId lang) override;
    void ToggleDirection() override;
    LanguageId GetSourceLanguage() override;
    void GetWord(int index, WordRecord* record) override;
    void GetTargetWord(int index, WordRecord* record) override;
    int Seek(int index) override;
    int GetCurrent() override;
    void GetCurrentWord(WordRecord* record) override;
    int Next() override;
    int Prev() override;
    LanguageId GetTargetLanguage() override;
    TranslationItem* GetTranslations(int index, int* count) override;
    int Search(const char16_t* key, char16_t* display, int capacity) override;
    int ConvertKey(const char16_t* key, char16_t* out, int capacity) override;
    int GetEntryCount() override;
    int QueryFeature(int feature) override;
    int ToWide(unsigned codePage, std::uint32_t flags, const char* src, int srcLen, char16_t* dst,
               int capacity) override;
    int ToNarrow(unsigned codePage, std::uint32_t flags, const char16_t* src, int srcLen, char* dst,
                 int capacity, const char* defaultChar, int* usedDefault) override;

    // Compares two words as the current direction's list is ordered (keys converted and
    // normalised first).
    int compareKeys(const char16_t* a, const char16_t* b);
    // The entry nearest to a key in the current direction and whether it matched exactly.
    int findNearest(const char16_t* key, bool* exact);
    // Direction 0 or 1, or −1 for a language that is not the pair's.
    int directionOf(LanguageId lang) const;
    int direction() const { return m_direction; }

protected:
    // Loads the blobs, builds masks and position lists (filter all), cursor 0. On failure the
    // object holds no data and false is returned.
    bool loadData(const DictBlobs& blobs);
    // A key in the code page its direction's list is compared in (at most 255 bytes).
    std::string keyBytes(int direction, std::u16string_view key) const;
    // A stored word of a direction as UTF-16 (empty when it is not valid in its encoding).
    std::u16string wordText(int direction, std::string_view bytes) const;
    const PairDescription& pair() const { return m_pair; }

private:
    struct Side {
        WordLookup words;
        LinkListReader links;
        std::vector<std::uint32_t> posMask;
        std::vector<std::uint8_t> hidden; // 1: headword begins with "#" (or empty, direction 0)
        std::vector<std::int32_t> positions;
        bool built = false; // masks, flags and positions are made on first use
    };

    void ensureBuilt(int direction);
    // Marks the hidden entries of the run of words whose normalised form starts like `key`
    // ("#": words beginning with "#"; "": empty words).
    void markHidden(int direction, const char* key);
    bool visible(int direction, std::int32_t e);
    bool browsable(int direction, std::int32_t e);
    void rebuildPositions(int direction);
    void readWord(int direction, int index, WordRecord* record);
    void clearData();

    PairDescription m_pair;
    std::array<Side, 2> m_sides;
    WordLookup m_transcriptions;
    LinkListReader m_transcriptionLinks;
    std::span<const std::uint8_t> m_posMaskBytes[2];
    bool m_loaded = false;
    int m_direction = 0;
    std::int32_t m_filter = -1;
    std::int32_t m_current = 0;
};

} // namespace orvida::dict
