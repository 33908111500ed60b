#pragma once

#include "lexidesk/article.h"
#include "lexidesk/merged_dict.h"

#include <optional>
#include <string>
#include <vector>

// The look-up decisions of the main window, made without a window. All functions use the
// merged dictionary: the caller holds the Lexicon's lock.
namespace lexidesk {

struct WordListRow {
    std::u16string text; // as shown: "*" for user entries, "%s (%i)" for identical headwords
    EntryId id = -1;
};

struct WordListPage {
    std::vector<WordListRow> rows;
    int selected = -1;       // row of the match, -1 when nothing matched
    EntryId match = -1;
    int alphabetMax = 0;     // the alphabet bar's range 0..alphabetMax
    int alphabetPosition = 0;
};

// The page of `pageSize` rows around the best match of `text`, the match on `keptRow` (clamped
// to 1..pageSize-2) when the list allows; near the end the page ends with the last entry.
[[nodiscard]] WordListPage showWordList(MergedDict& dict, std::u16string_view text, int pageSize, int keptRow);

// The text of a word-list or result row for an entry.
[[nodiscard]] std::u16string rowText(MergedDict& dict, EntryId id);

// Where a click in an article leads: the entry to show and the language to show it in.
struct ClickTarget {
    EntryId entry = -1;
    uint32_t language = 0;
};

// Follows a click at `position` of `article`. `wordUnderPointer` is the word the text control
// finds there (empty when the click is not on a word). Cross-references and phrases open
// their entry; a click on a translation outside any word opens the translation; any other word
// is looked up in its piece's language (without the part-of-speech filter when the filtered
// answer does not agree with it in its first three characters). Transcriptions are not
// followed. The merged dictionary's direction and filter are unchanged afterwards.
[[nodiscard]] std::optional<ClickTarget> followClick(MergedDict& dict, const Article& article, int position,
                                                     std::u16string_view wordUnderPointer);

// The entries to open for free text (dropped, selected or passed text): the whole text in
// either direction when it matches a headword (ignoring case), else every space-separated
// part that does, first in the current direction, then in the other. The direction is
// unchanged afterwards.
[[nodiscard]] std::vector<ClickTarget> openWordsFromText(MergedDict& dict, std::u16string_view text);

} // namespace lexidesk
