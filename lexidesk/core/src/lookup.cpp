/*
 * Turns the merged dictionary's look-ups into what the word list and the article view show: a page
 * of rows around a match, the entry that a click in an article leads to, and the entries named by
 * a piece of text. Every path goes through search, which cuts the key and fetches the display
 * text, and results are compared by uppercasing through the dictionary. Look-ups in the other
 * language switch the dictionary's direction, and DirectionGuard restores it on return.
 * showWordList also moves the dictionary's browsing cursor with Seek, Prev and Next.
 */
#include "lexidesk/lookup.h"

#include "lexidesk/word_text.h"

#include <algorithm>

namespace lexidesk {

namespace {

std::u16string headwordOf(orvida::DictInterface& dict, EntryId id)
{
    orvida::WordRecord r;
    dict.GetWord(id, &r);
    return fromBuffer(r.word, orvida::kWordUnits);
}

std::u16string upper(orvida::DictInterface& dict, std::u16string_view text, uint32_t language)
{
    char16_t buffer[orvida::kWordUnits + 1] = {};
    toBuffer(text, buffer, orvida::kWordUnits);
    dict.MakeUpper(orvida::LanguageId(language), buffer);
    return fromBuffer(buffer, orvida::kWordUnits);
}

bool equalIgnoringCase(orvida::DictInterface& dict, std::u16string_view a, std::u16string_view b, uint32_t language)
{
    return upper(dict, a, language) == upper(dict, b, language);
}

struct SearchResult {
    EntryId id = -1;
    std::u16string display;
};

SearchResult search(orvida::DictInterface& dict, std::u16string_view text)
{
    const std::u16string key(text.substr(0, orvida::kWordUnits - 1));
    char16_t display[orvida::kWordUnits] = {};
    SearchResult r;
    r.id = dict.Search(key.c_str(), display, orvida::kWordUnits);
    r.display = fromBuffer(display, orvida::kWordUnits);
    return r;
}

// Restores the merged dictionary's direction when a look-up in the other language is done.
class DirectionGuard {
public:
    explicit DirectionGuard(orvida::DictInterface& dict) : m_dict(dict), m_language(dict.GetSourceLanguage()) {}
    ~DirectionGuard()
    {
        if (m_dict.GetSourceLanguage() != m_language) m_dict.SetDirection(m_language);
    }
    DirectionGuard(const DirectionGuard&) = delete;
    DirectionGuard& operator=(const DirectionGuard&) = delete;

private:
    orvida::DictInterface& m_dict;
    orvida::LanguageId m_language;
};

} // namespace

std::u16string rowText(MergedDict& dict, EntryId id)
{
    std::u16string text = headwordOf(dict, id);
    if (isUserEntry(id)) {
        // A user entry is marked with "*", placed after a leading right-to-left mark so that the
        // mark stays first.
        text.insert(!text.empty() && text.front() == kRtlMark ? 1 : 0, u"*");
        return text;
    }
    // Identical neighbouring headwords of the module are told apart by their number in the run.
    const int index = indexOf(id);
    // Runs are looked for among member 0's entries only. Example: with equal headwords at indexes
    // 4, 5 and 6, index 5 has one equal entry before it and gets " (2)", and index 4 gets " (1)"
    // because index 5 matches.
    auto same = [&](int i) { return i >= 0 && headwordOf(dict, makeEntryId(0, i)) == text; };
    int before = 0;
    while (same(index - before - 1)) ++before;
    if (before == 0 && !same(index + 1)) return text;
    return text + u" (" + fromUtf8(std::to_string(before + 1)) + u")";
}

WordListPage showWordList(MergedDict& dict, std::u16string_view text, int pageSize, int keptRow)
{
    WordListPage page;
    if (pageSize <= 0) return page;
    const SearchResult found = search(dict, text);
    if (found.id < 0) return page;
    page.match = found.id;

    std::vector<EntryId> ids;
    auto fill = [&](EntryId e, int row) {
        ids.clear();
        const EntryId at = dict.Seek(e);
        if (at < 0) return;
        for (int i = 0; i < row; ++i) {
            const EntryId p = dict.Prev();
            if (p < 0) break;
            ids.insert(ids.begin(), p);
        }
        // The second Seek puts the cursor back on the match after walking backwards, so Next
        // continues after it.
        ids.push_back(dict.Seek(e));
        while (int(ids.size()) < pageSize) {
            const EntryId n = dict.Next();
            if (n < 0) break;
            ids.push_back(n);
        }
    };
    // With three or more rows the match is kept off the first and last rows: with pageSize 10,
    // keptRow 0 gives row 1 and keptRow 12 gives row 8.
    const int row = pageSize >= 3 ? std::clamp(keptRow, 1, pageSize - 2) : std::clamp(keptRow, 0, pageSize - 1);
    fill(found.id, row);
    // Near the end of the list the forward walk comes up short, so the page is rebuilt to end at
    // the dictionary's current entry, with pageSize - 1 rows before it.
    if (int(ids.size()) < pageSize && dict.GetCurrent() >= 0) fill(dict.GetCurrent(), pageSize - 1);

    for (size_t i = 0; i < ids.size(); ++i) {
        page.rows.push_back({rowText(dict, ids[i]), ids[i]});
        if (ids[i] == found.id) page.selected = int(i);
    }
    page.alphabetMax = std::max(0, dict.GetLastLetterPosition() - 1);
    const std::u16string word = headwordOf(dict, found.id);
    std::u16string_view w = word;
    while (!w.empty() && (w.front() == u'\u00A1' || w.front() == kRtlMark)) w.remove_prefix(1);
    if (!w.empty()) page.alphabetPosition = std::max(0, dict.GetLetterPosition(w.front()));
    return page;
}

std::optional<ClickTarget> followClick(MergedDict& dict, const Article& article, int position,
                                       std::u16string_view wordUnderPointer)
{
    const LinkRecord* piece = article.pieceAt(position);
    if (piece && piece->kind == PieceKind::Transcription) return std::nullopt;
    std::u16string word(wordUnderPointer);
    while (!word.empty() && word.back() == u' ') word.pop_back();
    word = withoutPunctuation(trimmedWord(word));
    // Link pieces, and translation pieces clicked away from any word, open the piece's own entry
    // without a search.
    if (piece && (piece->kind == PieceKind::Link || (piece->kind == PieceKind::Translation && word.empty()))) {
        if (piece->entry < 0) return std::nullopt;
        return ClickTarget{piece->entry, piece->language};
    }
    if (word.empty()) return std::nullopt;
    const uint32_t language = piece ? piece->language : dict.GetSourceLanguage();
    // The guard puts the direction back on every return after this point.
    DirectionGuard guard(dict);
    if (language != dict.GetSourceLanguage()) dict.SetDirection(orvida::LanguageId(language));
    SearchResult r = search(dict, word);
    // A result counts only if its display matches the clicked word in the first three units,
    // ignoring case.
    const auto agrees = [&](const SearchResult& s) {
        return s.id >= 0 && equalIgnoringCase(dict, std::u16string_view(s.display).substr(0, 3),
                                              std::u16string_view(word).substr(0, 3), language);
    };
    const int32_t filter = dict.GetFilter();
    // When the result does not match and a filter other than -1 is set, the search is repeated
    // with filter -1 and the old filter is then restored. The second result is used even if it
    // does not match.
    if (!agrees(r) && filter != -1) {
        dict.SetFilter(-1);
        r = search(dict, word);
        dict.SetFilter(filter);
    }
    if (r.id < 0) return std::nullopt;
    return ClickTarget{r.id, language};
}

std::vector<ClickTarget> openWordsFromText(MergedDict& dict, std::u16string_view text)
{
    std::vector<ClickTarget> out;
    DirectionGuard guard(dict);
    const std::u16string whole = trimmedWord(text);
    if (whole.empty()) return out;
    // The whole text is tried in the current direction, then in the other, and the two toggles
    // bring the direction back. A match, ignoring case, returns at once.
    for (int side = 0; side < 2; ++side) {
        const SearchResult r = search(dict, whole);
        if (r.id >= 0 && equalIgnoringCase(dict, r.display, whole, dict.GetSourceLanguage())) {
            out.push_back({r.id, dict.GetSourceLanguage()});
            return out;
        }
        dict.ToggleDirection();
    }
    std::vector<std::u16string> parts;
    std::u16string part;
    for (char16_t c : whole) {
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    // Otherwise each part separated by whitespace is looked up on both sides, collecting every
    // match that ignores case, current direction first. A part found on both sides appears twice.
    for (int side = 0; side < 2; ++side) {
        for (const std::u16string& p : parts) {
            const SearchResult r = search(dict, p);
            if (r.id >= 0 && equalIgnoringCase(dict, r.display, p, dict.GetSourceLanguage()))
                out.push_back({r.id, dict.GetSourceLanguage()});
        }
        dict.ToggleDirection();
    }
    return out;
}

} // namespace lexidesk
