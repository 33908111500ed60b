/*
 * Builds the displayed article for one entry as one UTF-16 text plus a list of pieces, each
 * holding its [start, end) range in that text, its kind, the entry it opens and its language.
 * buildArticle reads the headword, transcription and translations from the dictionary, orders the
 * translations and appends everything through Builder::add. pieceAt maps a position in the text
 * back to its piece.
 */
#include "lexidesk/article.h"

#include "lexidesk/word_text.h"

#include <algorithm>
#include <memory>

namespace lexidesk {

using orvida::TranslationItem;

// Linear scan returning the first piece whose half-open range holds the position, or null when
// none does, such as at or past the text's end.
const LinkRecord* Article::pieceAt(int position) const
{
    for (const LinkRecord& p : pieces)
        if (position >= p.start && position < p.end) return &p;
    return nullptr;
}

std::u16string transcriptionForDisplay(std::u16string_view t)
{
    std::u16string out;
    out.reserve(t.size() + 4);
    for (size_t i = 0; i < t.size(); ++i) {
        const char16_t c = t[i];
        if (c == u'i') out.push_back(u'\u0131');
        else if (c == u'\'') out.push_back(u'\u00B4');
        else if (c == u',' && (i + 1 >= t.size() || t[i + 1] != u' ')) out += u" \u0317";
        else out.push_back(c);
    }
    return out;
}

namespace {

struct Builder {
    Article a;
    // Start and end are the text's length before and after appending, counted in UTF-16 units, so
    // consecutive pieces abut; entry -1 marks a piece that opens nothing.
    void add(std::u16string_view text, PieceKind kind, EntryId entry, uint32_t language)
    {
        LinkRecord r;
        r.start = int(a.text.size());
        a.text += text;
        r.end = int(a.text.size());
        r.entry = entry;
        r.text = std::u16string(text);
        r.language = language;
        r.kind = kind;
        a.pieces.push_back(std::move(r));
    }
};

// Nouns first, verbs second, the rest by abbreviation.
std::u16string sortKey(const std::u16string& pos)
{
    // "1" and "2" sort below any abbreviation that starts with a letter, in code-unit order.
    if (pos == u"N") return u"1";
    if (pos == u"V") return u"2";
    return pos;
}

} // namespace

Article buildArticle(orvida::DictInterface& dict, EntryId id, bool showTranscription)
{
    const uint32_t source = dict.GetSourceLanguage();
    const uint32_t target = dict.GetTargetLanguage();
    Builder b;
    b.a.rightToLeft = isRightToLeft(source);
    orvida::WordRecord word;
    dict.GetWord(id, &word);
    const std::u16string headword = fromBuffer(word.word, orvida::kWordUnits);
    b.add(headword + u" ", PieceKind::Headword, id, source);
    const std::u16string tr = fromBuffer(word.transcription, orvida::kWordUnits);
    if (showTranscription && !tr.empty())
        b.add(u" (" + transcriptionForDisplay(tr) + u")", PieceKind::Transcription, id, source);

    int count = 0;
    // The array is released through orvida::freeTranslations on return; a null result leaves order
    // empty.
    std::unique_ptr<TranslationItem, void (*)(TranslationItem*)> items(dict.GetTranslations(id, &count),
                                                                       orvida::freeTranslations);
    struct Item {
        const TranslationItem* item;
        std::u16string pos;
    };
    std::vector<Item> order;
    for (int i = 0; items && i < count; ++i)
        order.push_back({&items.get()[i], fromBuffer(items.get()[i].partOfSpeech, orvida::kShortUnits)});
    // Plain translations come before links and are grouped by part of speech; links compare equal,
    // so the stable sort keeps the dictionary's order for them.
    std::stable_sort(order.begin(), order.end(), [](const Item& x, const Item& y) {
        if (x.item->isLink != y.item->isLink) return x.item->isLink < y.item->isLink;
        return x.item->isLink == 0 && sortKey(x.pos) < sortKey(y.pos);
    });

    std::u16string previousPos;
    bool firstLink = true;
    for (const Item& it : order) {
        const TranslationItem& t = *it.item;
        const std::u16string text = fromBuffer(t.text, orvida::kWordUnits);
        if (t.isLink == 0) {
            // A header is written only when the code changes, so the grouping above gives one
            // header per part of speech.
            if (it.pos != previousPos) b.add(u"\n[" + it.pos + u"]", PieceKind::PartOfSpeech, -1, target);
            previousPos = it.pos;
            b.add(u"\n      " + text, PieceKind::Translation, t.entry, t.language);
            const std::u16string ttr = fromBuffer(t.transcription, orvida::kWordUnits);
            if (showTranscription && !ttr.empty())
                b.add(u" (" + transcriptionForDisplay(ttr) + u")", PieceKind::Transcription, t.entry, t.language);
            const std::u16string gender = fromBuffer(t.gender, orvida::kShortUnits);
            if (!gender.empty() && target != orvida::kLangEnglish)
                b.add(u" (" + gender + u")", PieceKind::Gender, -1, target);
            continue;
        }
        std::u16string_view body = text;
        if (!body.empty() && body.front() == kRtlMark) body.remove_prefix(1);
        if (!body.empty() && body.front() == u'#') body.remove_prefix(1);
        std::u16string shown = text;
        EntryId entry = t.entry;
        uint32_t language = t.language;
        const std::u16string phrasePrefix = unwrapRightToLeft(headword) + u":";
        // For the headword "run", a link "run: away" is shown as "away" and keeps its own entry.
        if (body.starts_with(phrasePrefix)) {
            std::u16string_view rest = body.substr(phrasePrefix.size());
            while (!rest.empty() && rest.front() == u' ') rest.remove_prefix(1);
            shown = std::u16string(rest);
        } else {
            // A cross-reference naming its target between apostrophes opens that word.
            const size_t first = text.find(u'\''), last = text.rfind(u'\'');
            // Needs at least one unit between the apostrophes; "see 'walk'" searches for "walk"
            // and opens the found entry in the source language.
            if (first != std::u16string::npos && last > first + 1) {
                const std::u16string inner = text.substr(first + 1, last - first - 1);
                entry = dict.Search(inner.c_str(), nullptr, 0);
                language = source;
            }
        }
        // Only the first link gets the extra "\n\t\n" separating the links from the translations.
        b.add((firstLink ? u"\n\t\n  - " : u"\n  - ") + shown, PieceKind::Link, entry, language);
        firstLink = false;
    }
    b.add(u"\n\t", PieceKind::Plain, -1, source);
    return b.a;
}

} // namespace lexidesk
