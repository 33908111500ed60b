#pragma once

// The dictionary contract shared by the dictionary module (Lexbase.so) and the programs that
// load it. The object is reached through a table of virtual operations whose order is fixed:
// module and host are compiled from this one header, so never insert, remove or reorder an
// operation. All text crossing the interface is UTF-16 (char16_t); records have fixed layouts
// that are checked below.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace orvida {

// A 16-bit Windows language identifier (1033 English, 1026 Bulgarian).
using LanguageId = std::uint16_t;

inline constexpr LanguageId kLangEnglish = 1033;
inline constexpr LanguageId kLangBulgarian = 1026;

// Number of UTF-16 units of the text fields of the records (terminator included).
inline constexpr int kWordUnits = 256;
inline constexpr int kShortUnits = 8;

// The interface version a host passes to DllGetDictFunc.
inline constexpr char16_t kDictInterfaceVersion[] = u"3";

// Headword and transcription of one entry; caller-owned, filled by GetWord and friends.
struct WordRecord {
    char16_t word[kWordUnits];          // zero-terminated headword
    char16_t transcription[kWordUnits]; // zero-terminated; empty when there is none
};

// One line of an article (GetTranslations). Arrays of these are allocated with std::malloc by
// the dictionary and released by the caller with freeTranslations().
struct TranslationItem {
    std::int32_t one;                       // always 1
    char16_t reserved1[kWordUnits];         // always empty
    char16_t text[kWordUnits];              // the translation, or the referenced or phrase word
    char16_t partOfSpeech[kShortUnits];     // part-of-speech abbreviation, or empty
    char16_t gender[kShortUnits];           // gender label, or empty
    char16_t transcription[kWordUnits];     // transcription of the text's word, or empty
    char16_t reserved2[kWordUnits];         // always empty
    std::int32_t entry;                     // entry index of the text's word in the list of `language`
    std::uint32_t language;                 // language identifier of that list (zero-extended)
    std::uint8_t isLink;                    // 1: opens as an article of its own; 0: plain translation
};

// The language pair of a dictionary (GetDictionaryInfo).
struct LanguagePairInfo {
    LanguageId firstLanguage;
    LanguageId secondLanguage;
    std::int32_t kind;           // 2 for a dictionary module, 1 for the user dictionary
    std::int32_t isMainDictionary; // 1 for a dictionary module, 0 for the user dictionary
};

// The module's description record (DllGetDictInfo); static, owned by the module.
struct DictModuleInfo {
    LanguageId firstLanguage;
    LanguageId secondLanguage;
    std::int32_t field1;                // 1 (meaning unknown, kept for compatibility)
    std::int32_t field2;                // 1 (meaning unknown, kept for compatibility)
    char16_t displayName[kWordUnits];   // zero-terminated
    std::uint32_t icon;                 // icon handle; 0 where the platform has none
};

static_assert(sizeof(WordRecord) == 1024);
static_assert(offsetof(WordRecord, transcription) == 512);
static_assert(sizeof(TranslationItem) == 2096);
static_assert(offsetof(TranslationItem, reserved1) == 4);
static_assert(offsetof(TranslationItem, text) == 516);
static_assert(offsetof(TranslationItem, partOfSpeech) == 1028);
static_assert(offsetof(TranslationItem, gender) == 1044);
static_assert(offsetof(TranslationItem, transcription) == 1060);
static_assert(offsetof(TranslationItem, reserved2) == 1572);
static_assert(offsetof(TranslationItem, entry) == 2084);
static_assert(offsetof(TranslationItem, language) == 2088);
static_assert(offsetof(TranslationItem, isLink) == 2092);
static_assert(sizeof(LanguagePairInfo) == 12);
static_assert(sizeof(DictModuleInfo) == 528);
static_assert(offsetof(DictModuleInfo, displayName) == 12);
static_assert(offsetof(DictModuleInfo, icon) == 524);

// Releases an array returned by GetTranslations (null is fine).
inline void freeTranslations(TranslationItem* items) { std::free(items); }

// The 34 operations, in slot order 0..33. "lang" is a language identifier that must be one of
// the dictionary's two languages; "index" is an entry index of the current direction's list.
// Entry positions are signed, −1 meaning none or end. Objects are not thread-safe: callers
// serialise all calls. No operation throws; failures are reported through the results.
class DictInterface {
public:
    // 0: loads the word data, builds masks and position lists, sets the filter to all and the
    // cursor to 0. False when any data failed to load; the object must then not be used.
    virtual bool Open() = 0;
    // 1: frees every table and buffer. A dictionary module's object is static: never delete it.
    virtual ~DictInterface() = default;
    // 2: stores the part-of-speech mask (bit code−1; −1 = all) and rebuilds both position lists;
    // the cursor is left on the last entry of the current direction. Returns the visible count
    // of the current direction.
    virtual int SetFilter(std::int32_t mask) = 0;
    // 3: the current part-of-speech mask.
    virtual std::int32_t GetFilter() = 0;
    // 4: entry index at `position` of the visible list of lang's direction; 0 for a foreign lang.
    virtual int PositionToIndex(LanguageId lang, int position) = 0;
    // 5: position of entry `index` in the visible list of lang's direction; −1 when not visible.
    virtual int IndexToPosition(LanguageId lang, int index) = 0;
    // 6: number of visible entries of the current direction.
    virtual int GetVisibleCount() = 0;
    // 7: direction 0 for the first language, 1 for the second; other values change nothing.
    virtual void SetDirection(LanguageId lang) = 0;
    // 8: switches between direction 0 and 1.
    virtual void ToggleDirection() = 0;
    // 9: language of the current direction.
    virtual LanguageId GetSourceLanguage() = 0;
    // 10: number of part-of-speech codes including code 0 (18).
    virtual int GetPartOfSpeechCount() = 0;
    // 11: abbreviation of part-of-speech `code` into buffer (capacity units, zero-terminated);
    // returns the characters written; code 0 gives "" and 0.
    virtual int GetPartOfSpeechName(int code, char16_t* buffer, int capacity) = 0;
    // 12: number of gender codes of lang. Default: 0.
    virtual int GetGenderCount(LanguageId lang) { (void)lang; return 0; }
    // 13: label of gender `code` of lang into buffer. Default: does nothing.
    virtual int GetGenderName(LanguageId lang, int code, char16_t* buffer, int capacity)
    {
        (void)lang; (void)code; (void)buffer; (void)capacity;
        return 0;
    }
    // 14: headword and transcription of entry `index`; index −1 zeroes the whole record, an
    // index outside the list gives an empty headword.
    virtual void GetWord(int index, WordRecord* record) = 0;
    // 15: as GetWord for an index of the other direction; the direction is left unchanged.
    virtual void GetTargetWord(int index, WordRecord* record) = 0;
    // 16: moves the cursor to the nearest visible, browsable entry from `index` and returns it;
    // −1 when no entry is visible, 0 for an index outside the list.
    virtual int Seek(int index) = 0;
    // 17: the cursor's entry index.
    virtual int GetCurrent() = 0;
    // 18: GetWord for the cursor.
    virtual void GetCurrentWord(WordRecord* record) = 0;
    // 19: next visible, browsable entry after the cursor (the cursor moves), or −1 at the end.
    virtual int Next() = 0;
    // 20: previous visible, browsable entry before the cursor, or −1 at the start.
    virtual int Prev() = 0;
    // 21: language of the other direction.
    virtual LanguageId GetTargetLanguage() = 0;
    // 22: the article of entry `index`: *count items allocated with std::malloc (release with
    // freeTranslations). May return null with *count 0. Moves the cursor (phrase scan).
    virtual TranslationItem* GetTranslations(int index, int* count) = 0;
    // 23: best visible entry for a typed key, or −1 when none is visible; when display is not
    // null it receives the found word (capacity units, zero-terminated).
    virtual int Search(const char16_t* key, char16_t* display, int capacity) = 0;
    // 24: the key converted to the current direction's code page and back (unconvertible
    // characters become '?'); returns 0.
    virtual int ConvertKey(const char16_t* key, char16_t* out, int capacity) = 0;
    // 25: number of entries of the current direction, hidden and filtered ones included.
    virtual int GetEntryCount() = 0;
    // 26: orders two words as the current direction's list is ordered: <0, 0 or >0.
    virtual int Compare(const char16_t* a, const char16_t* b) = 0;
    // 27: upper-cases text (zero-terminated, at most 256 units) in place by lang's case table;
    // a foreign lang does nothing.
    virtual void MakeUpper(LanguageId lang, char16_t* text) = 0;
    // 28: position of the last letter of the current direction's alphabet.
    virtual int GetLastLetterPosition() = 0;
    // 29: alphabet position of the upper-cased character in the current direction; 0 when it is
    // not a letter (0 is also the first letter).
    virtual int GetLetterPosition(char16_t ch) = 0;
    // 30: upper-case letter at an alphabet position of the current direction; 0 outside it.
    virtual char16_t GetLetter(int position) = 0;
    // 31: fills the language pair record.
    virtual void GetDictionaryInfo(LanguagePairInfo* info) = 0;
    // 32: lower-cases text in place (note the argument order). Default: does nothing.
    virtual void MakeLower(char16_t* text, LanguageId lang) { (void)text; (void)lang; }
    // 33: feature query answered 0 or 1; a module answers 1 → 0, 2 → 1, 3 → direction is 0,
    // 4 → direction is 1, anything else → 0. Default: 0 for everything.
    virtual int QueryFeature(int feature) { (void)feature; return 0; }
};

// The object a dictionary module hands out: the 34 operations plus two code-page conversions
// (slots 34 and 35) with the semantics of the Windows multi-byte conversion calls: srcLen −1
// means a zero-terminated source (the terminator is converted too); capacity 0 asks for the
// needed size; the result is the number of units written (or needed), 0 on failure.
class DictModule : public DictInterface {
public:
    // 34: code page (0 = 1252, 1250..1258, 65001) to UTF-16. For 65001 a strict UTF-8 decoder:
    // any invalid sequence gives an empty output and 0.
    virtual int ToWide(unsigned codePage, std::uint32_t flags, const char* src, int srcLen,
                       char16_t* dst, int capacity) = 0;
    // 35: UTF-16 to the code page; unconvertible characters become *defaultChar (or '?') and
    // set *usedDefault to 1 when it is not null.
    virtual int ToNarrow(unsigned codePage, std::uint32_t flags, const char16_t* src, int srcLen,
                         char* dst, int capacity, const char* defaultChar, int* usedDefault) = 0;
};

} // namespace orvida

// The two exports of a dictionary module (C linkage, resolved by name with dlsym).
extern "C" {
// The module's description record; static, refreshed at each call; loads no word data.
using DllGetDictInfoFn = orvida::DictModuleInfo* (*)();
// The module's static dictionary object when `version` is exactly u"3", otherwise null; always
// the same object. Loads no word data: call Open next. The object of a module built from this
// header is an orvida::DictModule (static_cast to reach slots 34 and 35).
using DllGetDictFuncFn = orvida::DictInterface* (*)(const char16_t* version);
}

namespace orvida {
inline constexpr const char* kDllGetDictInfoName = "DllGetDictInfo";
inline constexpr const char* kDllGetDictFuncName = "DllGetDictFunc";
} // namespace orvida
