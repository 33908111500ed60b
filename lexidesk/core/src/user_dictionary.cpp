/*
 * Keeps a user's own word pairs as two word lists, one per language of the module's pair, each
 * kept in the module's collation order. Each word holds links to words of the other list (index
 * plus part of speech), and every link is mirrored by one pointing back. Inserts and removals
 * renumber the links so indexes stay right. Ordering, case and letter queries are handed to the
 * module while ModuleDirection points it at the list's language. Through its DictInterface methods
 * the lists can be browsed like a dictionary: a mask hides words with no link of a chosen part of
 * speech, and m_current is the cursor for Seek, Next and Prev. The file has the same
 * header-and-marked-lists form as the other word files.
 */
#include "lexidesk/user_dictionary.h"

#include "lexidesk/word_text.h"

#include "byte_io.h"
#include "dic_file.h"

#include "common/atomic_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace lexidesk {

using detail::ByteReader;
using detail::ByteWriter;
using orvida::LanguageId;

namespace {
// The header reader checks this version on load.
constexpr uint32_t kVersion = 1;
constexpr std::u16string_view kTitle = u"User Dictionary";

// Points the module at a language for a while: its order and case rules follow its direction.
class ModuleDirection {
public:
    // The source language is saved and the direction changed only when it differs; a null module
    // makes this do nothing.
    ModuleDirection(orvida::DictInterface* module, LanguageId lang) : m_module(module)
    {
        if (!m_module) return;
        m_previous = m_module->GetSourceLanguage();
        if (m_previous != lang) m_module->SetDirection(lang);
    }
    ~ModuleDirection()
    {
        // The saved language is restored only if the module now points elsewhere.
        if (m_module && m_module->GetSourceLanguage() != m_previous) m_module->SetDirection(m_previous);
    }
    // Copying is refused so the saved direction is restored once, by one owner.
    ModuleDirection(const ModuleDirection&) = delete;
    ModuleDirection& operator=(const ModuleDirection&) = delete;

private:
    orvida::DictInterface* m_module;
    LanguageId m_previous = 0;
};

// Every stored word is cut to kMaxText so that lookups and stored text agree.
std::u16string cut(std::u16string_view s) { return std::u16string(s.substr(0, UserDictionary::kMaxText)); }
} // namespace

// The module must be non-null here. Its current source and target languages become lists 0 and 1.
void UserDictionary::Create(orvida::DictInterface* module, const std::filesystem::path& folder)
{
    m_module = module;
    m_lang1 = module->GetSourceLanguage();
    m_lang2 = module->GetTargetLanguage();
    m_file = folder / dicFileName("USER_", m_lang1, m_lang2);
    m_log = folder / "user.log";
    m_lists[0].clear();
    m_lists[1].clear();
    m_direction = 0;
    // No word is current until Seek or Search sets one.
    m_current = -1;
}

DicLoadResult UserDictionary::Load()
{
    std::string bytes;
    const DicLoadResult r = detail::readDicFile(m_file, bytes);
    if (r != DicLoadResult::Loaded) return r;
    return loadFromBytes(bytes);
}

DicLoadResult UserDictionary::loadFromBytes(std::string_view bytes)
{
    ByteReader in(bytes);
    uint32_t counts[2] = {};
    const DicLoadResult h = detail::readDicHeader(in, kVersion, m_lang1, m_lang2, counts);
    if (h != DicLoadResult::Loaded) return h;
    std::vector<Word> lists[2];
    for (int l = 0; l < 2; ++l) {
        // A word takes at least 3 bytes: a count beyond what the file holds is damage.
        if (counts[l] > in.remaining() / 3) return DicLoadResult::Unreadable;
        // The reserve is bounded by the size check above, so a false count cannot force a huge
        // allocation.
        lists[l].reserve(counts[l]);
        for (uint32_t i = 0; i < counts[l]; ++i) {
            Word w;
            uint8_t n = 0;
            // The link count is one byte, and each link is a 4-byte index followed by a 1-byte
            // part of speech.
            if (!in.text(w.text, kMaxText) || !in.u8(n)) return DicLoadResult::Unreadable;
            for (uint8_t k = 0; k < n; ++k) {
                uint32_t id = 0;
                uint8_t pos = 0;
                if (!in.u32(id) || !in.u8(pos)) return DicLoadResult::Unreadable;
                w.links.push_back({int32_t(id), pos});
            }
            lists[l].push_back(std::move(w));
        }
        uint16_t mark = 0;
        if (!in.u16(mark) || mark != 0xFFFF) return DicLoadResult::Unreadable;
    }
    // Every link must point at a word of the other list and be answered by it, or browsing,
    // articles and deletions would follow it into nothing.
    for (int l = 0; l < 2; ++l) {
        for (size_t i = 0; i < lists[l].size(); ++i) {
            for (const Link& link : lists[l][i].links) {
                // The index must fall inside the other list.
                if (link.id < 0 || size_t(link.id) >= lists[l ^ 1].size()) return DicLoadResult::Unreadable;
                const auto& back = lists[l ^ 1][size_t(link.id)].links;
                // The reverse link must carry the same part of speech, e.g. word 3 of list 0
                // linking {7, 2} needs word 7 of list 1 to link {3, 2}.
                if (std::find(back.begin(), back.end(), Link{int32_t(i), link.partOfSpeech}) == back.end())
                    return DicLoadResult::Unreadable;
            }
        }
    }
    m_lists[0] = std::move(lists[0]);
    m_lists[1] = std::move(lists[1]);
    // Old cursor indexes mean nothing for the new lists.
    m_current = -1;
    return DicLoadResult::Loaded;
}

bool UserDictionary::Save() const { return orvida::writeFileAtomically(m_file, toBytes()); }

// Lists are written in memory order, which lowerBound's binary search expects to find again on
// load, since loading keeps file order.
std::string UserDictionary::toBytes() const
{
    ByteWriter out;
    detail::writeDicHeader(out, kVersion, m_lang1, m_lang2,
                           {uint32_t(m_lists[0].size()), uint32_t(m_lists[1].size())}, kTitle);
    for (const auto& list : m_lists) {
        for (const Word& w : list) {
            out.text(w.text);
            out.u8(uint8_t(w.links.size()));
            for (const Link& l : w.links) {
                out.u32(uint32_t(l.id));
                out.u8(l.partOfSpeech);
            }
        }
        out.u16(0xFFFF);
    }
    return out.bytes();
}

DicLoadResult UserDictionary::LoadOrReset()
{
    const DicLoadResult r = Load();
    if (r == DicLoadResult::Loaded) return r;
    // A damaged file is set aside before the empty one replaces it.
    if (r != DicLoadResult::Missing) detail::keepDamagedFile(m_file);
    m_lists[0].clear();
    m_lists[1].clear();
    // After the reset the lists are empty, so the cursor is cleared too.
    m_current = -1;
    if (Save()) (void)Load();
    return r;
}

int UserDictionary::compareIn(int list, std::u16string_view a, std::u16string_view b) const
{
    (void)list; // the caller has pointed the module at the list's language
    // Copies give the module zero-terminated strings, since views need not end in a zero.
    const std::u16string sa(a), sb(b);
    return m_module->Compare(sa.c_str(), sb.c_str());
}

// Binary search for the first word the module does not order before text. Equal is set when the
// module holds that word equal to text.
size_t UserDictionary::lowerBound(int list, std::u16string_view text, bool& equal) const
{
    // The module stays pointed at this list's language for the whole search and is restored on
    // return.
    ModuleDirection dir(m_module, list == 0 ? m_lang1 : m_lang2);
    const auto& words = m_lists[list];
    size_t lo = 0, hi = words.size();
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (compareIn(list, words[mid].text, text) < 0) lo = mid + 1;
        else hi = mid;
    }
    equal = lo < words.size() && compareIn(list, words[lo].text, text) == 0;
    // If, say, the module held "apple" and "Apple" equal, a search for "Apple" returns the index
    // of "Apple", not the first of the two.
    if (equal) {
        // Among words the order holds equal, the one written exactly so wins.
        for (size_t i = lo; i < words.size() && compareIn(list, words[i].text, text) == 0; ++i)
            if (words[i].text == text) return i;
    }
    return lo;
}

int32_t UserDictionary::find(std::u16string_view text) const
{
    bool equal = false;
    // The text is cut as stored words are; -1 means no equal word.
    const size_t at = lowerBound(m_direction, cut(text), equal);
    return equal ? int32_t(at) : -1;
}

// Text must already be cut. When an insert is needed, each link in the other list at or above the
// new index is moved up by one. For example, inserting at 2 turns a link to 2 into 3.
int32_t UserDictionary::findOrInsert(int list, std::u16string_view text)
{
    bool equal = false;
    const size_t at = lowerBound(list, text, equal);
    if (equal) return int32_t(at);
    m_lists[list].insert(m_lists[list].begin() + ptrdiff_t(at), Word{std::u16string(text), {}});
    for (Word& w : m_lists[list ^ 1])
        for (Link& l : w.links)
            if (l.id >= int32_t(at)) ++l.id;
    return int32_t(at);
}

// Returns the source word's index, or -1 for empty text, no module, or a word already at
// kMaxLinks.
int32_t UserDictionary::AddPair(std::u16string_view word, std::u16string_view translation, uint8_t partOfSpeech)
{
    const std::u16string w = cut(word), t = cut(translation);
    if (w.empty() || t.empty() || !m_module) return -1;
    const int src = m_direction, dst = m_direction ^ 1;
    // Refuse before changing anything when a side could not take one more link.
    bool eq = false;
    // Both sides are checked while nothing has changed, so a refusal leaves the lists untouched.
    const size_t wi = lowerBound(src, w, eq);
    if (eq && m_lists[src][wi].links.size() >= kMaxLinks) return -1;
    const size_t ti = lowerBound(dst, t, eq);
    if (eq && m_lists[dst][ti].links.size() >= kMaxLinks) return -1;

    // Inserting the translation renumbers only links, never the source list's Ids.
    const int32_t wid = findOrInsert(src, w);
    // Only links in the source list shift here, so wid stays right.
    const int32_t tid = findOrInsert(dst, t);
    auto& wl = m_lists[src][size_t(wid)].links;
    // An identical link is not added twice; the same pair with a different part of speech gets a
    // second link.
    if (std::find(wl.begin(), wl.end(), Link{tid, partOfSpeech}) == wl.end()) wl.push_back({tid, partOfSpeech});
    auto& tl = m_lists[dst][size_t(tid)].links;
    if (std::find(tl.begin(), tl.end(), Link{wid, partOfSpeech}) == tl.end()) tl.push_back({wid, partOfSpeech});
    return wid;
}

// Each gone[l] must have one flag per word of list l. Old indexes are mapped to new ones with -1
// for removed words, e.g. flags {F, T, F} give {0, -1, 1}. Links to removed words are dropped, and
// the rest are renumbered. Words left with no links are kept.
void UserDictionary::removeWords(const std::vector<bool> gone[2])
{
    std::vector<int32_t> newId[2];
    for (int l = 0; l < 2; ++l) {
        newId[l].resize(m_lists[l].size(), -1);
        int32_t next = 0;
        for (size_t i = 0; i < m_lists[l].size(); ++i)
            if (!gone[l][i]) newId[l][i] = next++;
    }
    for (int l = 0; l < 2; ++l) {
        std::vector<Word> kept;
        kept.reserve(m_lists[l].size());
        for (size_t i = 0; i < m_lists[l].size(); ++i) {
            if (gone[l][i]) continue;
            Word w = std::move(m_lists[l][i]);
            std::vector<Link> links;
            for (const Link& link : w.links) {
                const int32_t to = newId[l ^ 1][size_t(link.id)];
                if (to >= 0) links.push_back({to, link.partOfSpeech});
            }
            w.links = std::move(links);
            kept.push_back(std::move(w));
        }
        m_lists[l] = std::move(kept);
    }
    // Indexes have shifted, so the old cursor is dropped.
    m_current = -1;
}

// Removes a word of the current direction. It also removes each translation whose only link was to
// that word.
bool UserDictionary::DeleteWord(int32_t id)
{
    const int src = m_direction, dst = m_direction ^ 1;
    if (id < 0 || size_t(id) >= m_lists[src].size()) return false;
    std::vector<bool> gone[2] = {std::vector<bool>(m_lists[0].size()), std::vector<bool>(m_lists[1].size())};
    gone[src][size_t(id)] = true;
    for (const Link& link : m_lists[src][size_t(id)].links) {
        auto& back = m_lists[dst][size_t(link.id)].links;
        // All links back to the word go, whatever their part of speech.
        std::erase_if(back, [id](const Link& l) { return l.id == id; });
        // A translation left with no links would show nothing, so it is removed as well.
        if (back.empty()) gone[dst][size_t(link.id)] = true;
    }
    removeWords(gone);
    return true;
}

bool UserDictionary::RenameWord(int32_t id, std::u16string_view text)
{
    const int src = m_direction, dst = m_direction ^ 1;
    const std::u16string t = cut(text);
    if (id < 0 || size_t(id) >= m_lists[src].size() || t.empty()) return false;
    // The links are copied first because removeWords rebuilds the list and its links.
    const std::vector<Link> links = m_lists[src][size_t(id)].links;
    // Take the word out (the other side keeps its words, only the links to it go) ...
    std::vector<bool> gone[2] = {std::vector<bool>(m_lists[0].size()), std::vector<bool>(m_lists[1].size())};
    gone[src][size_t(id)] = true;
    // Only source words are removed, so the other list's indexes in the copied links still hold.
    removeWords(gone);
    // ... and put it back under its new text, merging into an equal word already there.
    const int32_t nid = findOrInsert(src, t);
    for (const Link& link : links) {
        auto& wl = m_lists[src][size_t(nid)].links;
        auto& tl = m_lists[dst][size_t(link.id)].links;
        // A link that would push either side past kMaxLinks is skipped, yet the rename still
        // reports success.
        if (wl.size() >= kMaxLinks || tl.size() >= kMaxLinks) continue;
        if (std::find(wl.begin(), wl.end(), Link{link.id, link.partOfSpeech}) == wl.end())
            wl.push_back({link.id, link.partOfSpeech});
        if (std::find(tl.begin(), tl.end(), Link{nid, link.partOfSpeech}) == tl.end())
            tl.push_back({nid, link.partOfSpeech});
    }
    return true;
}

void UserDictionary::unlink(int list, int32_t id, int32_t otherId, uint8_t pos)
{
    // Both directions are removed, and only links with exactly this part of speech.
    std::erase(m_lists[list][size_t(id)].links, Link{otherId, pos});
    std::erase(m_lists[list ^ 1][size_t(otherId)].links, Link{id, pos});
}

// Replaces one link of a word with a new translation and part of speech. Bad indexes or an empty
// translation are logged and refused before anything changes.
bool UserDictionary::EditTranslation(int32_t id, int linkIndex, std::u16string_view translation,
                                     uint8_t partOfSpeech)
{
    const int src = m_direction, dst = m_direction ^ 1;
    if (id < 0 || size_t(id) >= m_lists[src].size() || linkIndex < 0 ||
        size_t(linkIndex) >= m_lists[src][size_t(id)].links.size() || cut(translation).empty()) {
        logEditError();
        return false;
    }
    // The text is copied because removing the old translation rebuilds the lists.
    const std::u16string word = m_lists[src][size_t(id)].text;
    const Link old = m_lists[src][size_t(id)].links[size_t(linkIndex)];
    unlink(src, id, old.id, old.partOfSpeech);
    // The old translation is removed once no other word links to it.
    if (m_lists[dst][size_t(old.id)].links.empty()) {
        std::vector<bool> gone[2] = {std::vector<bool>(m_lists[0].size()), std::vector<bool>(m_lists[1].size())};
        gone[dst][size_t(old.id)] = true;
        removeWords(gone);
    }
    // The word itself is kept even if this left it without links, so AddPair finds it again.
    return AddPair(word, translation, partOfSpeech) >= 0;
}

void UserDictionary::logEditError() const
{
    // The line is appended; if the log cannot be opened, nothing happens.
    if (FILE* f = std::fopen(m_log.c_str(), "ab")) {
        std::fputs("Edit Record: Error\n", f);
        std::fclose(f);
    }
}

// On a bad word or link index it returns false, and the outputs are left unchanged.
bool UserDictionary::GetEntry(int32_t id, int linkIndex, std::u16string& word, std::u16string& translation,
                              uint8_t& partOfSpeech) const
{
    const auto& list = m_lists[m_direction];
    if (id < 0 || size_t(id) >= list.size()) return false;
    const Word& w = list[size_t(id)];
    if (linkIndex < 0 || size_t(linkIndex) >= w.links.size()) return false;
    word = w.text;
    translation = m_lists[m_direction ^ 1][size_t(w.links[size_t(linkIndex)].id)].text;
    partOfSpeech = w.links[size_t(linkIndex)].partOfSpeech;
    return true;
}

size_t UserDictionary::linkCount() const
{
    size_t n = 0;
    // Only the current direction is counted, so each pair counts once.
    for (const Word& w : m_lists[m_direction]) n += w.links.size();
    return n;
}

// ---- DictInterface ----

bool UserDictionary::visible(int list, int index) const
{
    // Part-of-speech code c tests bit c - 1, e.g. code 3 tests bit 2; code 0 wraps to bit 31
    // through the & 31.
    for (const Link& l : m_lists[list][size_t(index)].links)
        if (uint32_t(m_mask) & (1u << ((l.partOfSpeech - 1) & 31))) return true;
    return false;
}

int UserDictionary::SetFilter(std::int32_t mask)
{
    m_mask = mask;
    // The new visible count is returned at once, so the caller does not need a second call.
    return GetVisibleCount();
}

int UserDictionary::GetVisibleCount()
{
    int n = 0;
    for (int i = 0; i < GetEntryCount(); ++i) n += visible(m_direction, i);
    return n;
}

// Position n is the n-th visible word of that language's list; an unknown language or a position
// past the end gives 0.
int UserDictionary::PositionToIndex(LanguageId lang, int position)
{
    if (lang != m_lang1 && lang != m_lang2) return 0;
    const int list = lang == m_lang1 ? 0 : 1;
    for (int i = 0, pos = 0; i < int(m_lists[list].size()); ++i)
        if (visible(list, i) && pos++ == position) return i;
    return 0;
}

// This is the reverse of PositionToIndex; hidden words, bad indexes and unknown languages give -1.
int UserDictionary::IndexToPosition(LanguageId lang, int index)
{
    if (lang != m_lang1 && lang != m_lang2) return -1;
    const int list = lang == m_lang1 ? 0 : 1;
    if (index < 0 || index >= int(m_lists[list].size()) || !visible(list, index)) return -1;
    int pos = 0;
    for (int i = 0; i < index; ++i) pos += visible(list, i);
    return pos;
}

void UserDictionary::SetDirection(LanguageId lang)
{
    // Any other language leaves the direction unchanged.
    if (lang == m_lang1) m_direction = 0;
    else if (lang == m_lang2) m_direction = 1;
}

int UserDictionary::GetPartOfSpeechCount() { return m_module ? m_module->GetPartOfSpeechCount() : 0; }

int UserDictionary::GetPartOfSpeechName(int code, char16_t* buffer, int capacity)
{
    if (!m_module) {
        // Without a module the buffer gets an empty name and 0 is returned.
        toBuffer(u"", buffer, size_t(capacity));
        return 0;
    }
    return m_module->GetPartOfSpeechName(code, buffer, capacity);
}

void UserDictionary::GetWord(int index, orvida::WordRecord* record)
{
    // The record is zeroed first, so a bad index yields an empty word, and only the word field is
    // ever filled.
    std::memset(record, 0, sizeof *record);
    if (index < 0 || index >= GetEntryCount()) return;
    toBuffer(m_lists[m_direction][size_t(index)].text, record->word, orvida::kWordUnits);
}

// The index refers to the other direction's list.
void UserDictionary::GetTargetWord(int index, orvida::WordRecord* record)
{
    std::memset(record, 0, sizeof *record);
    const auto& other = m_lists[m_direction ^ 1];
    if (index < 0 || index >= int(other.size())) return;
    toBuffer(other[size_t(index)].text, record->word, orvida::kWordUnits);
}

// Moves to the nearest visible word at or after index, or else before it. When none exists the
// cursor is cleared and -1 is returned.
int UserDictionary::Seek(int index)
{
    const int n = GetEntryCount();
    if (n == 0 || index < 0 || index >= n) {
        m_current = -1;
        return -1;
    }
    for (int i = index; i < n; ++i)
        if (visible(m_direction, i)) return m_current = i;
    for (int i = index - 1; i >= 0; --i)
        if (visible(m_direction, i)) return m_current = i;
    m_current = -1;
    return -1;
}

// At the end -1 is returned and the cursor stays where it was.
int UserDictionary::Next()
{
    for (int i = m_current + 1; i < GetEntryCount(); ++i)
        if (visible(m_direction, i)) return m_current = i;
    return -1;
}

int UserDictionary::Prev()
{
    // The min keeps a cursor left past a shrunken list in range; with no cursor (-1) the loop does
    // not run.
    for (int i = std::min(m_current, GetEntryCount()) - 1; i >= 0; --i)
        if (visible(m_direction, i)) return m_current = i;
    return -1;
}

// Returns a calloc'd array of the links that pass the filter, which the caller must release with
// free. It returns null with count 0 when none pass.
orvida::TranslationItem* UserDictionary::GetTranslations(int index, int* count)
{
    *count = 0;
    if (index < 0 || index >= GetEntryCount()) return nullptr;
    const Word& w = m_lists[m_direction][size_t(index)];
    std::vector<const Link*> kept;
    for (const Link& l : w.links)
        if (uint32_t(m_mask) & (1u << ((l.partOfSpeech - 1) & 31))) kept.push_back(&l);
    if (kept.empty()) return nullptr;
    auto* items = static_cast<orvida::TranslationItem*>(std::calloc(kept.size(), sizeof(orvida::TranslationItem)));
    if (!items) return nullptr;
    for (size_t k = 0; k < kept.size(); ++k) {
        orvida::TranslationItem& it = items[k];
        it.one = 1;
        toBuffer(m_lists[m_direction ^ 1][size_t(kept[k]->id)].text, it.text, orvida::kWordUnits);
        GetPartOfSpeechName(kept[k]->partOfSpeech, it.partOfSpeech, orvida::kShortUnits);
        // The entry is the translation's index in the other list.
        it.entry = kept[k]->id;
        it.language = GetTargetLanguage();
    }
    *count = int(kept.size());
    return items;
}

// Returns the visible word nearest the key's place in order, searching forward first and then
// backward, and copies its text to display when given.
int UserDictionary::Search(const char16_t* key, char16_t* display, int capacity)
{
    const int n = GetEntryCount();
    if (n == 0 || !m_module) return -1;
    bool equal = false;
    // The key is read for at most kMaxText units and cut as stored words are.
    int found = int(lowerBound(m_direction, cut(fromBuffer(key, kMaxText)), equal));
    // A key that sorts after every word starts the search from the last one.
    if (found >= n) found = n - 1;
    int r = -1;
    for (int i = found; i < n && r < 0; ++i)
        if (visible(m_direction, i)) r = i;
    for (int i = found - 1; i >= 0 && r < 0; --i)
        if (visible(m_direction, i)) r = i;
    if (r >= 0 && display) toBuffer(m_lists[m_direction][size_t(r)].text, display, size_t(capacity));
    return r;
}

int UserDictionary::ConvertKey(const char16_t* key, char16_t* out, int capacity)
{
    // The module is pointed at this dictionary's current source language for the call.
    ModuleDirection dir(m_module, GetSourceLanguage());
    return m_module ? m_module->ConvertKey(key, out, capacity) : 0;
}

int UserDictionary::Compare(const char16_t* a, const char16_t* b)
{
    ModuleDirection dir(m_module, GetSourceLanguage());
    return m_module ? m_module->Compare(a, b) : 0;
}

void UserDictionary::MakeUpper(LanguageId lang, char16_t* text)
{
    // The language is passed explicitly, so no direction switch is needed.
    if (m_module) m_module->MakeUpper(lang, text);
}

void UserDictionary::MakeLower(char16_t* text, LanguageId lang)
{
    if (m_module) m_module->MakeLower(text, lang);
}

int UserDictionary::GetLastLetterPosition()
{
    ModuleDirection dir(m_module, GetSourceLanguage());
    return m_module ? m_module->GetLastLetterPosition() : 0;
}

int UserDictionary::GetLetterPosition(char16_t ch)
{
    ModuleDirection dir(m_module, GetSourceLanguage());
    return m_module ? m_module->GetLetterPosition(ch) : 0;
}

char16_t UserDictionary::GetLetter(int position)
{
    ModuleDirection dir(m_module, GetSourceLanguage());
    return m_module ? m_module->GetLetter(position) : 0;
}

void UserDictionary::GetDictionaryInfo(orvida::LanguagePairInfo* info)
{
    // The pair reported is the one taken from the module at Create.
    info->firstLanguage = m_lang1;
    info->secondLanguage = m_lang2;
    info->kind = 1;
    info->isMainDictionary = 0;
}

int UserDictionary::QueryFeature(int feature)
{
    // As with the letter queries, the module answers for the current source language.
    ModuleDirection dir(m_module, GetSourceLanguage());
    return m_module ? m_module->QueryFeature(feature) : 0;
}

} // namespace lexidesk
