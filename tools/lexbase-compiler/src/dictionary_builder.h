#pragma once

#include "bulgarian_text.h"
#include "freedict_source.h"
#include "transcription.h"

#include "container/container_encoder.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

// Builds the six word lists of the module from parsed FreeDict articles: English headwords
// (UTF-8) with their translations, Bulgarian headwords (code page 1251) made by reversing the
// translations, cross-reference entries for multi-word expressions, and the transcriptions.
namespace orvida::lexc {

struct BuildStats {
    std::size_t articles = 0;
    std::size_t englishEntries = 0;
    std::size_t englishWithoutTranslations = 0; // dropped: no item survived conversion
    std::size_t bulgarianWords = 0;             // reversed headwords
    std::size_t crossReferences = 0;            // "=" entries in the Bulgarian list
    std::size_t crossReferenceLinks = 0;
    std::size_t englishLinks = 0;               // translation links of direction 0
    std::size_t bulgarianLinks = 0;
    std::size_t transcriptions = 0;             // distinct stored transcriptions
    std::size_t transcribedEntries = 0;
    std::size_t referencedEntries = 0;          // chosen against the synthesiser's pronunciation
    std::size_t synthesisedTranscriptions = 0;  // the synthesiser's own (apostrophe words)
    std::size_t unknownIpa = 0;                 // IPA characters without a mapping (dropped)
    std::size_t skippedHeadwords = 0;           // unusable bytes or too long
    std::map<std::string, std::size_t> tagCounts;      // articles per source tag
    std::map<std::string, std::size_t> approximateTags; // tags mapped to a neighbouring code
    BulgarianStats bulgarian;
};

struct CompiledDictionary {
    std::vector<std::string> english;   // id 105, sorted
    std::vector<std::string> bulgarian; // id 104, sorted
    std::vector<dict::LinkRecordInput> englishLinks;   // id 103: Bulgarian indices
    std::vector<dict::LinkRecordInput> bulgarianLinks; // id 102: English indices
    std::vector<std::string> transcriptions;           // id 111: 8-bit phonetic symbols
    std::vector<dict::LinkRecordInput> transcriptionLinks; // id 110
    BuildStats stats;
};

// The reference pronunciation (IPA, UTF-8) of an English headword, for choosing among its
// transcriptions (see chooseTranscription); may return "" when it has none.
using PronounceFn = std::function<std::string(std::string_view headword)>;

// Builds the lists. Deterministic: the same articles (and the same reference) give the same
// lists. Without a reference the transcriptions are chosen by style alone.
[[nodiscard]] CompiledDictionary buildDictionary(const std::vector<SourceArticle>& articles,
                                                 const IpaMap& ipa, const PronounceFn& pronounce = {});

// Sorts words as the module's look-up expects (normalised order, then the word order, then
// lower case before capitals, then bytes) for the language of `bulgarian`.
void sortWords(std::vector<std::string>& words, bool bulgarian);

// The lists as plain text (one line per entry: word, transcription, link indices), the
// reference for the size goal and a readable dump for review.
[[nodiscard]] std::string dumpText(const CompiledDictionary& d);

} // namespace orvida::lexc
