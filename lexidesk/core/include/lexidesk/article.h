#pragma once

#include "lexidesk/merged_dict.h"

#include <string>
#include <vector>

namespace lexidesk {

// What a piece of article text is; the window gives each kind its character format.
enum class PieceKind {
    Plain = 0,          // separators ("\n\t")
    Headword = 1,
    Translation = 2,
    Link = 3,           // cross-reference or phrase
    PartOfSpeech = 4,
    Gender = 5,
    Transcription = 6,
};

// One inserted piece: its character range in the article text, the entry it opens (-1 for
// none), its text as inserted and the language it is in.
struct LinkRecord {
    int start = 0;
    int end = 0;
    EntryId entry = -1;
    std::u16string text;
    uint32_t language = 0;
    PieceKind kind = PieceKind::Plain;
};

// An article laid out for display: the whole text and its pieces in order (they tile the text).
struct Article {
    std::u16string text;
    std::vector<LinkRecord> pieces;
    bool rightToLeft = false; // the headword paragraph is right-aligned
    // The piece holding character `position`, or nullptr.
    const LinkRecord* pieceAt(int position) const;
};

// A transcription as shown: "i" -> U+0131, "'" -> U+00B4, "," not followed by a space ->
// " " U+0317.
[[nodiscard]] std::u16string transcriptionForDisplay(std::u16string_view transcription);

// Builds the article of `id` from the merged dictionary in its current direction: headword,
// transcription (when `showTranscription`), translations grouped by part of speech (nouns,
// then verbs, then the rest by abbreviation), then cross-references and phrases. Uses the
// dictionary: the caller holds its lock. An unknown id gives just the headword line.
[[nodiscard]] Article buildArticle(orvida::DictInterface& dict, EntryId id, bool showTranscription);

} // namespace lexidesk
