/*
 * Implements the in-memory test dictionary over two sorted word lists, one per direction, with
 * m_dir choosing between them. The filter mask and the hidden "#" prefix decide which entries
 * Seek, Next, Prev, Search and the position conversions can land on, while GetWord and
 * GetTranslations read any index. Open resets the filter to all bits and the cursor to 0, and
 * GetTranslations moves the cursor to the last phrase entry it adds.
 */
#include "fake_dict.h"

#include "lexidesk/word_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lexidesk::test {

using orvida::LanguageId;

namespace {
char16_t upper(char16_t c)
{
    // Only ASCII letters and the range 0x430–0x44F are folded, each by 32; anything else compares
    // by its raw value.
    if (c >= u'a' && c <= u'z') return char16_t(c - 32);
    if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
    return c;
}
char16_t lower(char16_t c)
{
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
    return c;
}
// These are skipped entirely when comparing, so "let's" and "Lets" compare equal.
bool ignored(char16_t c) { return c == u' ' || c == u'-' || c == u'\''; }

const char16_t* const kPos[18] = {u"", u"ABBR", u"AUX", u"V", u"A", u"N", u"CONJ", u"PHR", u"INTRJ",
                                  u"NPR", u"ADV", u"PRON", u"PREP", u"PREF", u"ID", u"NUM", u"PART", u"ART"};
} // namespace

// Returns the difference of the first unequal upper-cased units, or -1, 0 or 1 by which word ran
// out first: "cat" against "cat: let…" gives -1, so a phrase entry sorts after its headword.
int FakeDict::compareWords(std::u16string_view a, std::u16string_view b)
{
    size_t i = 0, j = 0;
    for (;;) {
        while (i < a.size() && ignored(a[i])) ++i;
        while (j < b.size() && ignored(b[j])) ++j;
        if (i == a.size() || j == b.size()) return (i == a.size() ? 0 : 1) - (j == b.size() ? 0 : 1);
        const int d = int(upper(a[i])) - int(upper(b[j]));
        if (d != 0) return d;
        ++i;
        ++j;
    }
}

FakeDict::FakeDict(std::vector<FakeEntry> first, std::vector<FakeEntry> second, LanguageId lang1,
                   LanguageId lang2)
    : m_lang1(lang1), m_lang2(lang2)
{
    m_lists[0] = std::move(first);
    m_lists[1] = std::move(second);
    // Search's linear scan for the first entry not below the key depends on this order, so any
    // out-of-order pair aborts the process.
    for (auto& l : m_lists)
        for (size_t i = 1; i < l.size(); ++i)
            if (compareWords(l[i - 1].word, l[i].word) > 0) std::abort();
}

bool FakeDict::Open()
{
    m_opened = true;
    SetFilter(-1);
    m_current = 0;
    return true;
}

bool FakeDict::visible(int dir, int index) const
{
    uint32_t mask = 0;
    // Part-of-speech code p sets bit p-1, so a noun link with code 5 needs bit 16 in the mask; an
    // entry shows if any link passes, and one with no links never shows.
    for (const FakeLink& l : m_lists[dir][size_t(index)].links) mask |= 1u << ((l.partOfSpeech - 1) & 31);
    return (mask & uint32_t(m_mask)) != 0;
}

bool FakeDict::hidden(int dir, int index) const
{
    const auto& w = m_lists[dir][size_t(index)].word;
    return w.empty() || w[0] == u'#';
}

int FakeDict::SetFilter(std::int32_t mask)
{
    m_mask = mask;
    return GetVisibleCount();
}

int FakeDict::GetVisibleCount()
{
    int n = 0;
    // Counts the current direction only, leaving out hidden entries even when their links pass the
    // filter.
    for (int i = 0; i < GetEntryCount(); ++i) n += visible(m_dir, i) && !hidden(m_dir, i);
    return n;
}

int FakeDict::PositionToIndex(LanguageId lang, int position)
{
    // An unknown language and a position past the last visible entry both return 0, which is also
    // the first entry's index.
    if (lang != m_lang1 && lang != m_lang2) return 0;
    const int dir = lang == m_lang1 ? 0 : 1;
    int pos = 0;
    for (int i = 0; i < int(m_lists[dir].size()); ++i)
        if (visible(dir, i) && !hidden(dir, i) && pos++ == position) return i;
    return 0;
}

int FakeDict::IndexToPosition(LanguageId lang, int index)
{
    if (lang != m_lang1 && lang != m_lang2) return -1;
    const int dir = lang == m_lang1 ? 0 : 1;
    int pos = 0;
    for (int i = 0; i < int(m_lists[dir].size()); ++i) {
        if (!visible(dir, i) || hidden(dir, i)) continue;
        if (i == index) return pos;
        ++pos;
    }
    return -1;
}

void FakeDict::SetDirection(LanguageId lang)
{
    if (lang == m_lang1) m_dir = 0;
    else if (lang == m_lang2) m_dir = 1;
}

int FakeDict::GetPartOfSpeechName(int code, char16_t* buffer, int capacity)
{
    if (code < 0 || code > 17) {
        toBuffer(u"", buffer, size_t(capacity));
        return 0;
    }
    toBuffer(kPos[code], buffer, size_t(capacity));
    return int(std::char_traits<char16_t>::length(buffer));
}

void FakeDict::GetWord(int index, orvida::WordRecord* record)
{
    std::memset(record, 0, sizeof *record);
    if (index < 0 || index >= GetEntryCount()) return;
    const FakeEntry& e = m_lists[m_dir][size_t(index)];
    toBuffer(e.word, record->word, orvida::kWordUnits);
    toBuffer(e.transcription, record->transcription, orvida::kWordUnits);
}

void FakeDict::GetTargetWord(int index, orvida::WordRecord* record)
{
    // Flips to the other list for one GetWord call and back, so the index refers to the target
    // direction.
    m_dir ^= 1;
    GetWord(index, record);
    m_dir ^= 1;
}

int FakeDict::Seek(int index)
{
    m_current = index;
    const int n = GetEntryCount();
    // An out-of-range index returns 0 but leaves m_current at that index.
    if (index >= n || index < 0) return 0;
    int step = 1;
    for (;;) {
        while (m_current >= 0 && m_current < n && !visible(m_dir, m_current)) m_current += step;
        if (m_current >= n) {
            if (step == -1) return -1;
            step = -1;
            m_current = index;
            continue;
        }
        if (m_current < 0) return -1;
        if (!hidden(m_dir, m_current)) return m_current;
        m_current += step;
    }
}

int FakeDict::Next()
{
    // At the end m_current stays on the last entry and -1 is returned.
    while (m_current < GetEntryCount() - 1) {
        ++m_current;
        if (visible(m_dir, m_current) && !hidden(m_dir, m_current)) return m_current;
    }
    return -1;
}

int FakeDict::Prev()
{
    while (m_current > 0) {
        --m_current;
        if (visible(m_dir, m_current) && !hidden(m_dir, m_current)) return m_current;
    }
    return -1;
}

int FakeDict::Search(const char16_t* key, char16_t* display, int capacity)
{
    ++searchCalls;
    const std::u16string k = fromBuffer(key, 255);
    const auto& l = m_lists[m_dir];
    const int n = int(l.size());
    if (n == 0) return -1;
    int found = n - 1;
    // For "Cat" in the English sample the first entry not below it is "cat" at 3; "cat: let…" does
    // not compare equal, so 3 stays.
    for (int i = 0; i < n; ++i) {
        const int c = compareWords(l[size_t(i)].word, k);
        if (c >= 0) {
            found = i;
            // Among words equal after normalising, the one written exactly as typed wins.
            for (int j = i; j < n && compareWords(l[size_t(j)].word, k) == 0; ++j)
                if (l[size_t(j)].word == k) found = j;
            break;
        }
    }
    int r = found;
    for (;;) {
        while (r < n && !visible(m_dir, r)) ++r;
        if (r >= n) {
            r = found;
            while (r > 0 && !visible(m_dir, r)) --r;
            if (r == 0 && !visible(m_dir, 0)) return -1;
        }
        if (l[size_t(r)].word.starts_with(u"#")) {
            if (++r >= n) return -1;
            continue;
        }
        break;
    }
    if (display) {
        std::u16string d = l[size_t(r)].word;
        // The transcription is added only when the result is not the nearest match, so the display
        // equals the bare word only when that match was usable.
        if (r != found && !l[size_t(r)].transcription.empty()) d += u" (" + l[size_t(r)].transcription + u")";
        toBuffer(d, display, size_t(capacity));
    }
    return r;
}

orvida::TranslationItem* FakeDict::GetTranslations(int index, int* count)
{
    *count = 0;
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    const FakeEntry& e = m_lists[m_dir][size_t(index)];
    std::vector<orvida::TranslationItem> items;
    auto blank = [] {
        orvida::TranslationItem it;
        std::memset(&it, 0, sizeof it);
        it.one = 1;
        return it;
    };
    for (const FakeLink& link : e.links) {
        // Links whose part of speech is filtered out add no item, by the same bit rule as visible.
        if (!(uint32_t(m_mask) & (1u << ((link.partOfSpeech - 1) & 31)))) continue;
        const FakeEntry& t = m_lists[m_dir ^ 1][size_t(link.target)];
        orvida::TranslationItem it = blank();
        // A target starting with "#" or "=" is a cross-reference, resolved through the text after
        // "=" or after the last space of a "#" word. For "kitty", "#see cat" gives "cat", Search
        // returns entry 3 displayed as "cat", and the item reads "see cat" pointing at that source
        // entry.
        if (!t.word.empty() && (t.word[0] == u'#' || t.word[0] == u'=')) {
            std::u16string ref = t.word[0] == u'=' ? t.word.substr(1) : t.word.substr(t.word.rfind(u' ') == std::u16string::npos ? 1 : t.word.rfind(u' ') + 1);
            char16_t disp[32];
            const int r = Search(ref.c_str(), disp, 32);
            // Because Search adds a transcription when it had to move, only an exact, usable match
            // points back into the source list; otherwise the item links to the raw target entry.
            if (fromBuffer(disp, 32) == ref) {
                toBuffer(t.word.substr(1), it.text, orvida::kWordUnits);
                it.entry = r;
                it.language = GetSourceLanguage();
                toBuffer(m_lists[m_dir][size_t(r)].transcription, it.transcription, orvida::kWordUnits);
            } else {
                toBuffer(t.word, it.text, orvida::kWordUnits);
                it.entry = link.target;
                it.language = GetTargetLanguage();
            }
            it.isLink = 1;
        } else {
            toBuffer(t.word, it.text, orvida::kWordUnits);
            toBuffer(kPos[link.partOfSpeech], it.partOfSpeech, orvida::kShortUnits);
            toBuffer(t.transcription, it.transcription, orvida::kWordUnits);
            it.entry = link.target;
            it.language = GetTargetLanguage();
        }
        items.push_back(it);
    }
    // Phrase entries ("word: …") are gathered only for a plain headword; each visible one is added
    // as a link and becomes m_current.
    if (e.word.find(u':') == std::u16string::npos) {
        const std::u16string key = e.word + u":";
        for (int i = 0; i < GetEntryCount(); ++i) {
            const FakeEntry& p = m_lists[m_dir][size_t(i)];
            if (!p.word.starts_with(key) || !visible(m_dir, i)) continue;
            orvida::TranslationItem it = blank();
            toBuffer(p.word, it.text, orvida::kWordUnits);
            toBuffer(p.transcription, it.transcription, orvida::kWordUnits);
            it.entry = i;
            it.language = GetSourceLanguage();
            it.isLink = 1;
            items.push_back(it);
            m_current = i;
        }
    }
    if (items.empty()) return nullptr;
    // Allocated with std::malloc; the fake keeps no pointer to it.
    auto* out = static_cast<orvida::TranslationItem*>(std::malloc(items.size() * sizeof(orvida::TranslationItem)));
    std::memcpy(out, items.data(), items.size() * sizeof(orvida::TranslationItem));
    *count = int(items.size());
    return out;
}

int FakeDict::ConvertKey(const char16_t* key, char16_t* out, int capacity)
{
    toBuffer(fromBuffer(key, 256), out, size_t(capacity));
    return 0;
}

int FakeDict::Compare(const char16_t* a, const char16_t* b)
{
    return compareWords(fromBuffer(a, 32767), fromBuffer(b, 32767));
}

void FakeDict::MakeUpper(LanguageId lang, char16_t* text)
{
    if (lang != m_lang1 && lang != m_lang2) return;
    // Stops at the first zero or after 256 units; a language outside the pair leaves the text
    // untouched.
    for (int i = 0; i < 256 && text[i]; ++i) text[i] = upper(text[i]);
}

void FakeDict::MakeLower(char16_t* text, LanguageId lang)
{
    if (lang != m_lang1 && lang != m_lang2) return;
    for (int i = 0; i < 256 && text[i]; ++i) text[i] = lower(text[i]);
}

int FakeDict::GetLetterPosition(char16_t ch)
{
    const char16_t u = upper(ch);
    // Letters outside this direction's alphabet map to 0, the same as its first letter.
    if (m_dir == 0) return u >= u'A' && u <= u'Z' ? u - u'A' : 0;
    return u >= 0x410 && u <= 0x42F ? u - 0x410 : 0;
}

char16_t FakeDict::GetLetter(int position)
{
    if (position < 0 || position > GetLastLetterPosition()) return 0;
    return m_dir == 0 ? char16_t(u'A' + position) : char16_t(0x410 + position);
}

void FakeDict::GetDictionaryInfo(orvida::LanguagePairInfo* info)
{
    info->firstLanguage = m_lang1;
    info->secondLanguage = m_lang2;
    // Fixed values, matching what DictUnderTest expects of a module by default.
    info->kind = 2;
    info->isMainDictionary = 1;
}

int FakeDict::QueryFeature(int feature)
{
    switch (feature) {
    case 2: return 1;
    // Features 3 and 4 report which direction is current; feature 2 is always on.
    case 3: return m_dir == 0;
    case 4: return m_dir == 1;
    default: return 0;
    }
}

// Links index the Bulgarian list, so "apple" with {9, 5} links to "ябълка" as a noun; "#note"
// sorts first because '#' is below the letters.
std::vector<FakeEntry> sampleEnglish()
{
    // Part-of-speech codes of the module: 3 V, 4 A, 5 N, 7 PHR.
    return {
        {u"#note", u"", {{0, 5}}},
        {u"apple", u"ˈæpl", {{9, 5}}},
        {u"big", u"bɪɡ", {{3, 4}}},
        {u"cat", u"kæt", {{6, 5}, {1, 3}}},
        {u"cat: let the cat out of the bag", u"", {{5, 7}}},
        {u"dog", u"dɒɡ", {{7, 5}}},
        {u"kitty", u"ˈkɪti", {{0, 5}}},
        {u"run", u"rʌn", {{8, 3}, {2, 5}}},
        {u"zebra", u"ˈzebrə", {{4, 5}}},
    };
}

std::vector<FakeEntry> sampleBulgarian()
{
    // "#see cat" is the cross-reference that "kitty" links to; the space in "издавам тайна" is
    // ignored by compareWords.
    return {
        {u"#see cat", u"", {{6, 5}}},
        {u"бълвам", u"", {{3, 3}}},
        {u"бягане", u"", {{7, 5}}},
        {u"голям", u"", {{2, 4}}},
        {u"зебра", u"", {{8, 5}}},
        {u"издавам тайна", u"", {{4, 7}}},
        {u"котка", u"", {{3, 5}}},
        {u"куче", u"", {{5, 5}}},
        {u"тичам", u"", {{7, 3}}},
        {u"ябълка", u"", {{1, 5}}},
    };
}

} // namespace lexidesk::test
