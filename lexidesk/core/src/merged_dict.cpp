#include "lexidesk/merged_dict.h"

#include "lexidesk/word_text.h"

#include "common/atomic_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace lexidesk {

using orvida::LanguageId;
using orvida::WordRecord;

namespace {
std::u16string headword(orvida::DictInterface& d, int index)
{
    WordRecord r;
    d.GetWord(index, &r);
    return fromBuffer(r.word, orvida::kWordUnits);
}
} // namespace

// ---- AlphabetIndex ----

void AlphabetIndex::loadOrBuild(const std::filesystem::path& file, orvida::DictInterface& d)
{
    m_file = file;
    std::string bytes;
    if (orvida::readFileCapped(file, kMaxChars * 2, bytes) && loadFromBytes(bytes)) return;
    m_chars.clear();
    const LanguageId lang = d.GetSourceLanguage();
    char16_t previous = 0;
    const int n = d.GetEntryCount();
    for (int i = 0; i < n && m_chars.size() < kMaxChars; ++i) {
        WordRecord r;
        d.GetWord(i, &r);
        const char16_t c = r.word[0];
        if (c == 0) continue;
        if (c != previous && c != u'-' && c != u'`' && m_chars.find(c) == std::u16string::npos) {
            m_chars.push_back(c);
            // Short alphabets also get both cases of each letter, so typing either finds it;
            // a case form already listed is not listed twice.
            char16_t one[2] = {c, 0};
            d.MakeUpper(lang, one);
            if (m_chars.size() < 70 && m_chars.find(one[0]) == std::u16string::npos) m_chars.push_back(one[0]);
            one[0] = c;
            d.MakeLower(one, lang);
            if (m_chars.size() < 70 && m_chars.find(one[0]) == std::u16string::npos) m_chars.push_back(one[0]);
        }
        previous = c;
    }
    (void)save();
}

bool AlphabetIndex::loadFromBytes(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() % 2 != 0 || bytes.size() > kMaxChars * 2) return false;
    m_chars.clear();
    for (size_t i = 0; i < bytes.size(); i += 2)
        m_chars.push_back(char16_t(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
    return true;
}

bool AlphabetIndex::save() const
{
    if (m_file.empty()) return false;
    std::string bytes;
    for (char16_t c : m_chars) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    // A file that already holds the index stays as it is: rewriting it crash-safely costs two
    // disk syncs, at every start and exit of the program.
    std::string stored;
    if (orvida::readFileCapped(m_file, bytes.size(), stored) && stored == bytes) return true;
    return orvida::writeFileAtomically(m_file, bytes);
}

int AlphabetIndex::position(char16_t c, orvida::DictInterface& order) const
{
    if (m_chars.size() > 50) {
        const char16_t key[2] = {c, 0};
        int lo = 0, hi = int(m_chars.size()) - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const char16_t at[2] = {m_chars[size_t(mid)], 0};
            const int cmp = order.Compare(at, key);
            if (cmp == 0) return mid;
            if (cmp < 0) lo = mid + 1;
            else hi = mid - 1;
        }
        return -1;
    }
    const size_t p = m_chars.find(c);
    return p == std::u16string::npos ? -1 : int(p);
}

char16_t AlphabetIndex::at(int position) const
{
    return position < 0 || position >= int(m_chars.size()) ? 0 : m_chars[size_t(position)];
}

// ---- MergedDict ----

MergedDict::MergedDict(std::filesystem::path folder) : m_folder(std::move(folder)) {}

MergedDict::~MergedDict()
{
    for (const AlphabetIndex& a : m_alphabet) (void)a.save();
}

void MergedDict::AddDictionary(orvida::DictInterface* d)
{
    if (m_members.empty()) m_language = d->GetSourceLanguage();
    m_members.push_back(d);
    m_order.push_back(int(m_members.size()) - 1);
    m_word.emplace_back();
    m_place.emplace_back();
    m_travel = Travel::None;
    orvida::LanguagePairInfo info{};
    d->GetDictionaryInfo(&info);
    if (info.isMainDictionary == 0) return;
    if (m_members.size() == 1) m_firstLanguage = info.firstLanguage;
    const LanguageId previous = d->GetSourceLanguage();
    d->SetDirection(info.firstLanguage);
    m_alphabet[0].loadOrBuild(m_folder / "Lang1.alp", *d);
    d->ToggleDirection();
    m_alphabet[1].loadOrBuild(m_folder / "Lang2.alp", *d);
    d->SetDirection(previous);
}

bool MergedDict::rightToLeft(LanguageId lang) const { return isRightToLeft(lang); }

void MergedDict::wrapIf(LanguageId lang, WordRecord* record) const
{
    if (!rightToLeft(lang)) return;
    toBuffer(wrapRightToLeft(fromBuffer(record->word, orvida::kWordUnits)), record->word, orvida::kWordUnits);
}

int MergedDict::SetFilter(std::int32_t mask)
{
    m_travel = Travel::None;
    int visible = 0;
    for (size_t i = 0; i < m_members.size(); ++i) {
        const int v = m_members[i]->SetFilter(mask);
        if (i == 0) visible = v;
    }
    return visible;
}

std::int32_t MergedDict::GetFilter() { return m_members.empty() ? -1 : m_members[0]->GetFilter(); }

void MergedDict::SetDirection(LanguageId lang)
{
    m_travel = Travel::None;
    for (auto* m : m_members) m->SetDirection(lang);
    // A language no member knows changes nothing, so the merged language follows member 0.
    m_language = m_members.empty() ? lang : m_members[0]->GetSourceLanguage();
}

void MergedDict::ToggleDirection()
{
    m_travel = Travel::None;
    for (auto* m : m_members) m->ToggleDirection();
    if (!m_members.empty()) m_language = m_members[0]->GetSourceLanguage();
}

int MergedDict::GetPartOfSpeechCount() { return m_members.empty() ? 0 : m_members[0]->GetPartOfSpeechCount(); }

int MergedDict::GetPartOfSpeechName(int code, char16_t* buffer, int capacity)
{
    if (m_members.empty()) {
        toBuffer(u"", buffer, size_t(capacity));
        return 0;
    }
    return m_members[0]->GetPartOfSpeechName(code, buffer, capacity);
}

void MergedDict::GetWord(int id, WordRecord* record)
{
    const int m = memberOf(id);
    if (id < 0 || m >= int(m_members.size())) {
        std::memset(record, 0, sizeof *record);
        return;
    }
    m_members[size_t(m)]->GetWord(indexOf(id), record);
    wrapIf(m_language, record);
}

void MergedDict::GetTargetWord(int id, WordRecord* record)
{
    const int m = memberOf(id);
    if (id < 0 || m >= int(m_members.size())) {
        std::memset(record, 0, sizeof *record);
        return;
    }
    m_members[size_t(m)]->GetTargetWord(indexOf(id), record);
    wrapIf(GetTargetLanguage(), record);
}

int MergedDict::Seek(int id)
{
    m_travel = Travel::None;
    const int m = memberOf(id);
    if (id < 0 || m >= int(m_members.size())) {
        m_current = -1;
        return -1;
    }
    m_current = makeEntryId(m, m_members[size_t(m)]->Seek(indexOf(id)));
    return m_current;
}

void MergedDict::GetCurrentWord(WordRecord* record)
{
    if (m_current < 0) {
        std::memset(record, 0, sizeof *record);
        return;
    }
    GetWord(m_current, record);
}

int MergedDict::compare(const std::u16string& a, const std::u16string& b)
{
    return m_members[0]->Compare(a.c_str(), b.c_str());
}

void MergedDict::refresh(int member)
{
    WordRecord r;
    m_members[size_t(member)]->GetCurrentWord(&r);
    m_word[size_t(member)] = fromBuffer(r.word, orvida::kWordUnits);
    m_place[size_t(member)] = Place{};
}

bool MergedDict::before(int a, int b, int dir)
{
    const int c = compare(m_word[size_t(a)], m_word[size_t(b)]);
    return dir > 0 ? (c < 0 || (c == 0 && a < b)) : (c > 0 || (c == 0 && a > b));
}

// Member 0's list is in the order of its own Compare (that is what Compare promises), so the
// place of another member's word among member 0's entries is one number: the count of member-0
// entries that sort at or before it. Once that is known, member 0's steps towards it compare
// indexes and read no headword. Finding it costs a look-up and a few reads, so it is searched
// only when member 0 is about to walk towards the other word; otherwise one look at member 0's
// current word decides, as often happens when the other member's words lie close together.
bool MergedDict::zeroAtOrBefore(int k, int dir, int zeroCursor)
{
    orvida::DictInterface& d = *m_members[0];
    Place& p = m_place[size_t(k)];
    if (p.high < 0) p.high = std::max(0, d.GetEntryCount());
    const int i = zeroCursor >= 0 ? zeroCursor : d.GetCurrent();
    if (i < p.low) return true;
    if (i >= p.high) return false;
    WordRecord r;
    d.GetWord(i, &r);
    const bool atOrBefore = d.Compare(r.word, m_word[size_t(k)].c_str()) <= 0;
    (atOrBefore ? p.low : p.high) = atOrBefore ? i + 1 : i;
    if (atOrBefore == (dir > 0)) locate(k);
    return atOrBefore;
}

void MergedDict::locate(int k)
{
    orvida::DictInterface& d = *m_members[0];
    Place& p = m_place[size_t(k)];
    const char16_t* w = m_word[size_t(k)].c_str();
    WordRecord r;
    auto after = [&](int i) {
        d.GetWord(i, &r);
        return d.Compare(r.word, w) > 0;
    };
    // Invariant: entry lo sorts at or before w (or lo is below the range), entry hi after it
    // (or hi is the entry count).
    int lo = p.low - 1, hi = p.high;
    // Member 0's own look-up lands near the place; its answer is only a hint, checked by the
    // search below. A look-up must not move the cursor browsing relies on.
    const int cursor = d.GetCurrent();
    const int hint = d.Search(w, nullptr, 0);
    if (d.GetCurrent() != cursor) d.Seek(cursor);
    if (hint > lo && hint < hi) {
        if (after(hint)) {
            hi = hint;
            for (int reach = 1; hint - reach > lo; reach *= 2) {
                if (!after(hint - reach)) {
                    lo = hint - reach;
                    break;
                }
                hi = hint - reach;
            }
        } else {
            lo = hint;
            for (int reach = 1; hint + reach < hi; reach *= 2) {
                if (after(hint + reach)) {
                    hi = hint + reach;
                    break;
                }
                lo = hint + reach;
            }
        }
    }
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        (after(mid) ? hi : lo) = mid;
    }
    p.low = p.high = hi;
}

bool MergedDict::beforeInStep(int a, int b, int dir, int zeroCursor)
{
    if (a != 0 && b != 0) return before(a, b, dir);
    // Forward, member 0 goes first while its word sorts at or before the other's (ties: the
    // lower member number first); backward it goes first while its word sorts after.
    const bool atOrBefore = zeroAtOrBefore(a == 0 ? b : a, dir, zeroCursor);
    const bool zeroFirst = dir > 0 ? atOrBefore : !atOrBefore;
    return a == 0 ? zeroFirst : !zeroFirst;
}

// Positions every member on its first entry beyond the current one in the travel direction;
// members with none go to the front part of the order, the rest follow sorted, the member
// holding the current entry first.
void MergedDict::prepare(int dir)
{
    const int count = int(m_members.size());
    m_travel = dir > 0 ? Travel::Forward : Travel::Backward;
    std::fill(m_place.begin(), m_place.end(), Place{});
    const int m = memberOf(m_current);
    if (m_current < 0 || m >= count) {
        m_active = count;
        return;
    }
    m_members[size_t(m)]->Seek(indexOf(m_current));
    refresh(m);
    const std::u16string w = m_word[size_t(m)];
    std::vector<int> front, rest;
    for (int k : m_order) {
        if (k == m) continue;
        auto* d = m_members[size_t(k)];
        const int e = d->Search(w.c_str(), nullptr, 0);
        if (e < 0 || d->Seek(e) < 0) {
            front.push_back(k);
            continue;
        }
        refresh(k);
        // Step onto the first entry that lies beyond (m, current) in merged order: a member's
        // answer to Search is its nearest entry, which can lie on either side.
        bool ok = true;
        for (;;) {
            const int c = compare(m_word[size_t(k)], w);
            const bool behind = dir > 0 ? (c < 0 || (c == 0 && k < m)) : (c > 0 || (c == 0 && k > m));
            if (!behind) break;
            if ((dir > 0 ? d->Next() : d->Prev()) < 0) {
                ok = false;
                break;
            }
            refresh(k);
        }
        (ok ? rest : front).push_back(k);
    }
    std::sort(rest.begin(), rest.end(), [&](int a, int b) { return before(a, b, dir); });
    m_order = front;
    m_order.push_back(m);
    m_order.insert(m_order.end(), rest.begin(), rest.end());
    m_active = int(front.size());
}

int MergedDict::step(int dir)
{
    const Travel wanted = dir > 0 ? Travel::Forward : Travel::Backward;
    if (m_travel != wanted) prepare(dir);
    const int count = int(m_members.size());
    if (m_active >= count) return -1;
    const int a = m_order[size_t(m_active)];
    auto* d = m_members[size_t(a)];
    const int moved = dir > 0 ? d->Next() : d->Prev();
    if (moved < 0) {
        if (++m_active >= count) return -1;
    } else if (m_active + 1 < count) {
        // Alone at the end of the order a member needs no place among the others. Member 0
        // is placed by its index alone, so only the other members' words are read.
        if (a != 0) refresh(a);
        for (int j = m_active; j + 1 < count && beforeInStep(m_order[size_t(j) + 1], m_order[size_t(j)], dir, a == 0 ? moved : -1); ++j)
            std::swap(m_order[size_t(j)], m_order[size_t(j) + 1]);
    }
    const int top = m_order[size_t(m_active)];
    // Next and Prev answer the entry they moved to, which is the member's cursor.
    m_current = makeEntryId(top, top == a && moved >= 0 ? moved : m_members[size_t(top)]->GetCurrent());
    return m_current;
}

int MergedDict::Next() { return m_members.empty() ? -1 : step(+1); }
int MergedDict::Prev() { return m_members.empty() ? -1 : step(-1); }

LanguageId MergedDict::GetTargetLanguage() { return m_members.empty() ? 0 : m_members[0]->GetTargetLanguage(); }

orvida::TranslationItem* MergedDict::GetTranslations(int id, int* count)
{
    *count = 0;
    const int m = memberOf(id);
    if (id < 0 || m >= int(m_members.size())) return nullptr;
    // Building an article moves the member's cursor.
    m_travel = Travel::None;
    orvida::TranslationItem* items = m_members[size_t(m)]->GetTranslations(indexOf(id), count);
    for (int i = 0; items && i < *count; ++i)
        if (items[i].entry >= 0) items[i].entry = makeEntryId(m, items[i].entry);
    return items;
}

int MergedDict::Search(const char16_t* key, char16_t* display, int capacity)
{
    if (m_members.empty()) return -1;
    m_travel = Travel::None;
    const std::u16string typed = fromBuffer(key, orvida::kWordUnits);
    const std::u16string k = rightToLeft(m_language) ? unwrapRightToLeft(typed) : typed;
    const size_t candidates = std::min<size_t>(m_members.size(), 2);
    int found[2] = {-1, -1};
    std::u16string words[2], shown[2];
    bool fetched[2] = {false, false};
    for (size_t i = 0; i < m_members.size(); ++i) {
        char16_t buffer[orvida::kWordUnits] = {};
        const int r = m_members[i]->Search(k.c_str(), buffer, orvida::kWordUnits);
        if (i >= candidates) continue;
        found[i] = r;
        shown[i] = fromBuffer(buffer, orvida::kWordUnits);
    }
    // Headwords are read only when the choice needs them: a display equal to the key is the
    // headword itself, the common case of typing a whole word.
    auto wordOf = [&](int i) -> const std::u16string& {
        if (!fetched[i]) {
            fetched[i] = true;
            if (found[i] >= 0) words[i] = shown[i] == k ? shown[i] : headword(*m_members[size_t(i)], found[i]);
        }
        return words[i];
    };
    const std::u16string bare = withoutPunctuation(k);
    auto matches = [&](const std::u16string& w) { return w == k || withoutPunctuation(w) == bare; };
    int chosen = 0;
    if (found[0] < 0 && found[1] >= 0) {
        chosen = 1; // the filter hides every module entry
    } else if (matches(wordOf(0)) || candidates < 2 || wordOf(1).empty()) {
        chosen = 0;
    } else if (matches(wordOf(1))) {
        chosen = 1;
    } else {
        // Closeness: the earlier a word agrees with the key, the smaller its score.
        const size_t n = std::min({k.size(), words[0].size(), words[1].size()});
        const double base = std::max(2, currentAlphabet().size());
        auto score = [&](const std::u16string& w) {
            double sum = 0, factor = 1;
            for (size_t p = n; p-- > 0;) {
                const char16_t a[2] = {k[p], 0}, b[2] = {w[p], 0};
                sum += double(m_members[0]->Compare(a, b)) * factor;
                if (factor > 1.7e308 / base) sum /= base;
                else factor *= base;
            }
            return std::fabs(sum);
        };
        chosen = score(words[0]) > score(words[1]) ? 1 : 0;
    }
    m_chosen = chosen;
    if (display && capacity > 0) toBuffer(shown[chosen], display, size_t(capacity));
    return makeEntryId(chosen, found[chosen]);
}

int MergedDict::GetEntryCount() { return m_members.empty() ? 0 : m_members[0]->GetEntryCount(); }

int MergedDict::Compare(const char16_t* a, const char16_t* b)
{
    return m_members.empty() ? 0 : m_members[0]->Compare(a, b);
}

void MergedDict::MakeUpper(LanguageId lang, char16_t* text)
{
    if (!m_members.empty()) m_members[0]->MakeUpper(lang, text);
}

void MergedDict::MakeLower(char16_t* text, LanguageId lang)
{
    if (!m_members.empty()) m_members[0]->MakeLower(text, lang);
}

const AlphabetIndex& MergedDict::currentAlphabet() const
{
    return m_alphabet[m_language == m_firstLanguage ? 0 : 1];
}

int MergedDict::GetLastLetterPosition() { return currentAlphabet().size(); }

int MergedDict::GetLetterPosition(char16_t ch)
{
    return m_members.empty() ? -1 : currentAlphabet().position(ch, *m_members[0]);
}

char16_t MergedDict::GetLetter(int position) { return currentAlphabet().at(position); }

void MergedDict::GetDictionaryInfo(orvida::LanguagePairInfo* info)
{
    std::memset(info, 0, sizeof *info);
    if (m_chosen < int(m_members.size())) m_members[size_t(m_chosen)]->GetDictionaryInfo(info);
}

int MergedDict::QueryFeature(int feature) { return m_members.empty() ? 0 : m_members[0]->QueryFeature(feature); }

} // namespace lexidesk
