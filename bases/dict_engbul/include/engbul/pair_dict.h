#pragma once

#include "dict/dict_common.h"

namespace orvida::engbul {

// The English–Bulgarian dictionary object: the shared implementation plus the pair's
// character tables, part-of-speech names, letters and case operations. Open() decodes the
// blobs given at construction (read in place; they must outlive the object). Not thread-safe.
class PairDict final : public dict::DictCommon {
public:
    explicit PairDict(const dict::DictBlobs& blobs);

    bool Open() override;
    int GetPartOfSpeechCount() override;
    int GetPartOfSpeechName(int code, char16_t* buffer, int capacity) override;
    int GetGenderCount(LanguageId lang) override;
    int GetGenderName(LanguageId lang, int code, char16_t* buffer, int capacity) override;
    int Compare(const char16_t* a, const char16_t* b) override;
    void MakeUpper(LanguageId lang, char16_t* text) override;
    int GetLastLetterPosition() override;
    int GetLetterPosition(char16_t ch) override;
    char16_t GetLetter(int position) override;
    void GetDictionaryInfo(LanguagePairInfo* info) override;
    void MakeLower(char16_t* text, LanguageId lang) override;

private:
    void mapCase(LanguageId lang, char16_t* text, bool upper);

    dict::DictBlobs m_blobs;
};

} // namespace orvida::engbul
