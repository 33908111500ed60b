/*
 * Serves a two-direction bilingual dictionary over compiled word lists, link lists and a
 * transcription list. loadData opens every list, and the per-direction data is built lazily by
 * ensureBuilt on first use: part-of-speech masks per entry, hidden flags, and the ascending list
 * of browsable positions. An entry is visible when its mask shares a bit with the filter, and
 * browsable when it is also not hidden. Browsing moves one cursor, m_current, over the current
 * direction through Seek, Next and Prev. Look-ups turn UTF-16 keys into stored bytes with
 * keyBytes. GetTranslations gathers link targets and "headword:" phrase entries into a calloc'd
 * array.
 */
#include "dict/dict_common.h"

#include "common/codepage.h"
#include "dict/word_compare.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace orvida::dict {
namespace {

// Longest key in bytes that keyBytes hands to the word lookup; longer keys are cut to it.
constexpr int kKeyBytes = 255;
// Capacity of the display buffer used to resolve references in GetTranslations, so a reference of
// 32 or more units never matches its cut display text.
constexpr int kReferenceDisplayUnits = 32;

// Copies text into a fixed buffer of `capacity` units, cut as needed, zero-terminated.
void copyUnits(std::u16string_view text, char16_t* out, int capacity)
{
    // A null buffer or a capacity of zero or less gets nothing written, not even a terminator.
    if (out == nullptr || capacity <= 0) {
        return;
    }
    // At most capacity − 1 units are kept so the terminator fits: "hello" into capacity 4 gives
    // "hel" and a zero.
    const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(capacity - 1));
    std::copy_n(text.data(), n, out);
    out[n] = 0;
}

// Length runs to the first zero unit but never past max units, so an unterminated buffer yields a
// view of at most 65536 units; null yields an empty view.
std::u16string_view terminated(const char16_t* s, std::size_t max = 0x10000)
{
    if (s == nullptr) {
        return {};
    }
    std::size_t n = 0;
    while (n < max && s[n] != 0) {
        ++n;
    }
    return {s, n};
}

// The strict UTF-8 decoder of the module: one- to three-byte sequences only, anything else
// makes the whole text invalid.
bool decodeUtf8Strict(std::string_view in, std::u16string& out)
{
    // Output is cleared first; on failure it holds a partial decode, which callers discard.
    out.clear();
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF) {
            if (i + 1 >= n || (p[i + 1] & 0xC0) != 0x80) return false;
            out += static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            // The third byte is checked before the second, and the end-of-input test keeps both
            // reads inside the text.
            if (i + 2 >= n || (p[i + 2] & 0xC0) != 0x80) return false;
            const unsigned char c = p[i + 1];
            // After lead E0 the second byte must be A0–BF, which rejects three-byte forms of
            // values below 0x800.
            if (b == 0xE0 ? (c < 0xA0 || c > 0xBF) : (c & 0xC0) != 0x80) return false;
            // Example: E4 B8 80 gives (0x4 << 12) | (0x38 << 6) | 0x00 = 0x4E00.
            out += static_cast<char16_t>(((b & 0x0F) << 12) | ((c & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

// Decodes strict UTF-8 straight into a fixed buffer (cut at capacity − 1 units); false and an
// empty buffer for invalid input.
bool decodeUtf8Into(std::string_view in, char16_t* out, int capacity)
{
    // Accepts exactly the sequences decodeUtf8Strict accepts; capacity must be at least 1, since a
    // terminator is always written.
    const auto* p = reinterpret_cast<const unsigned char*>(in.data());
    const std::size_t n = in.size();
    std::size_t i = 0;
    int o = 0;
    while (i < n) {
        const unsigned char b = p[i];
        char16_t c;
        if (b < 0x80) {
            c = b;
            ++i;
        } else if (b >= 0xC2 && b <= 0xDF && i + 1 < n && (p[i + 1] & 0xC0) == 0x80) {
            c = static_cast<char16_t>(((b & 0x1F) << 6) | (p[i + 1] & 0x3F));
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF && i + 2 < n && (p[i + 2] & 0xC0) == 0x80 &&
                   (b == 0xE0 ? (p[i + 1] >= 0xA0 && p[i + 1] <= 0xBF) : (p[i + 1] & 0xC0) == 0x80)) {
            c = static_cast<char16_t>(((b & 0x0F) << 12) | ((p[i + 1] & 0x3F) << 6) | (p[i + 2] & 0x3F));
            i += 3;
        } else {
            // Invalid input empties the buffer even when earlier characters were already written.
            out[0] = 0;
            return false;
        }
        // Characters beyond capacity − 1 are still decoded, so a bad byte late in a long word
        // still makes the call fail.
        if (o < capacity - 1) {
            out[o++] = c;
        }
    }
    out[o] = 0;
    return true;
}

// Phonetic symbols to UTF-8 in a caller's buffer of at least 2 × size bytes.
std::size_t phoneticInto(const LanguageTables& t, std::string_view symbols, char* out)
{
    // Each symbol byte is mapped through the language's phonetic table; a zero entry copies the
    // byte unchanged.
    std::size_t o = 0;
    for (char ch : symbols) {
        const char32_t c = t.phonetic[static_cast<unsigned char>(ch)];
        if (c == 0) {
            out[o++] = ch;
        } else if (c < 0x80) {
            out[o++] = static_cast<char>(c);
        } else {
            // Two-byte form covers values up to 0x7FF, which gives the 2 × size bound; example
            // 0x259 becomes 0xC9 0x99.
            out[o++] = static_cast<char>(0xC0 | (c >> 6));
            out[o++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return o;
}

constexpr char kPosMaskMagic[4] = {'P', 'M', 'S', 'K'};
// Layout: four magic bytes, a little-endian entry count, then one little-endian 32-bit mask per
// entry.
constexpr std::size_t kPosMaskHeader = 8;

std::uint32_t readLe32(const std::uint8_t* p)
{
    // Example: bytes 01 02 00 00 give 0x201.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

void writeLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

} // namespace

std::uint32_t posBit(std::uint8_t attribute)
{
    // Subtracting 1 and keeping five bits lets gender bits above bit 4 drop out: attribute 0x23
    // gives bit 2, the same bit as 3, while attribute 0 or 0x20 gives bit 31.
    return 1u << ((attribute - 1u) & 31u);
}

std::vector<std::uint32_t> computePosMasks(LinkListReader& links, std::int32_t entryCount)
{
    // A negative entry count gives an empty vector; entries left at mask 0 are invisible under
    // every filter.
    std::vector<std::uint32_t> masks(static_cast<std::size_t>(std::max<std::int32_t>(entryCount, 0)), 0);
    // A link list shorter than its word list leaves the rest without translations.
    const std::int32_t linked =
        std::min<std::int32_t>(static_cast<std::int32_t>(masks.size()), static_cast<std::int32_t>(links.entryCount()));
    for (std::int32_t e = 0; e < linked; ++e) {
        // Reads sequentially, read(0) then next(); a decode failure stops the pass and leaves
        // every later mask at 0.
        if ((e == 0 ? links.read(0) : links.next()) != DecodeStatus::Ok) {
            break;
        }
        std::uint32_t mask = 0;
        for (std::uint8_t a : links.attributes()) {
            mask |= posBit(a);
        }
        masks[static_cast<std::size_t>(e)] = mask;
    }
    return masks;
}

std::vector<std::uint8_t> encodePosMasks(std::span<const std::uint32_t> masks)
{
    // Two masks, for example, give 8 + 8 = 16 bytes.
    std::vector<std::uint8_t> out(kPosMaskHeader + 4 * masks.size());
    std::memcpy(out.data(), kPosMaskMagic, 4);
    writeLe32(out.data() + 4, static_cast<std::uint32_t>(masks.size()));
    for (std::size_t e = 0; e < masks.size(); ++e) {
        writeLe32(out.data() + kPosMaskHeader + 4 * e, masks[e]);
    }
    return out;
}

bool decodePosMasks(std::span<const std::uint8_t> bytes, std::int32_t entryCount,
                    std::vector<std::uint32_t>& out)
{
    // Rejects a negative count, a short header, the wrong magic, a stored count different from the
    // word list's, or too few mask bytes. Trailing extra bytes are accepted, and out is untouched
    // on failure.
    if (entryCount < 0 || bytes.size() < kPosMaskHeader ||
        std::memcmp(bytes.data(), kPosMaskMagic, 4) != 0 ||
        readLe32(bytes.data() + 4) != static_cast<std::uint32_t>(entryCount) ||
        (bytes.size() - kPosMaskHeader) / 4 < static_cast<std::size_t>(entryCount)) {
        return false;
    }
    std::vector<std::uint32_t> masks(static_cast<std::size_t>(entryCount));
    const std::uint8_t* p = bytes.data() + kPosMaskHeader;
    for (std::size_t e = 0; e < masks.size(); ++e, p += 4) {
        masks[e] = readLe32(p);
    }
    out = std::move(masks);
    return true;
}

DictCommon::DictCommon(const PairDescription& pair) : m_pair(pair) {}

DictCommon::~DictCommon() = default;

void DictCommon::clearData()
{
    // Each side returns to its default state. The filter, direction and cursor are not reset here.
    for (Side& s : m_sides) {
        s = Side{};
    }
    m_transcriptions = WordLookup{};
    m_transcriptionLinks = LinkListReader{};
    m_posMaskBytes[0] = {};
    m_posMaskBytes[1] = {};
    m_loaded = false;
}

bool DictCommon::loadData(const DictBlobs& blobs)
{
    // Each list is opened in a fixed order, and the first failure skips the rest; clearData then
    // drops anything opened, so a failed load leaves nothing half-open.
    clearData();
    bool ok = true;
    for (int d = 0; d < 2 && ok; ++d) {
        ok = m_sides[d].words.open(blobs.words[d], *m_pair.tables[d]);
    }
    for (int d = 0; d < 2 && ok; ++d) {
        ok = m_sides[d].links.open(blobs.links[d], kDictLinkList) == OpenStatus::Ok;
    }
    // Transcriptions are always read with direction 0's tables, since only direction-0 words carry
    // transcriptions.
    ok = ok && m_transcriptions.open(blobs.transcriptions, *m_pair.tables[0]);
    ok = ok && m_transcriptionLinks.open(blobs.transcriptionLinks, kDictLinkList) == OpenStatus::Ok;
    if (!ok) {
        clearData();
        return false;
    }
    m_posMaskBytes[0] = blobs.posMasks[0];
    m_posMaskBytes[1] = blobs.posMasks[1];
    // m_loaded must be set before SetFilter, otherwise ensureBuilt would return without building.
    m_loaded = true;
    // Masks and browsing flags of a direction are built when the direction is first used, so
    // a host that looks up one word pays for one list only.
    SetFilter(-1);
    // Overrides the end-of-list cursor that SetFilter leaves, putting it on the first entry.
    m_current = 0;
    return true;
}

void DictCommon::markHidden(int d, const char* key)
{
    Side& s = m_sides[d];
    const LanguageTables& t = *m_pair.tables[d];
    // find returns the nearest entry, which is where a sorted run of words starting with key's
    // first byte begins.
    std::int32_t e = s.words.find(key);
    if (e < 0) {
        return;
    }
    char normalized[kMaxWordLength + 1];
    for (; e < s.words.entryCount(); ++e) {
        const std::string_view w = s.words.word(e);
        std::memcpy(normalized, w.data(), w.size());
        normalized[w.size()] = 0;
        normalizeWord(t, normalized);
        const char* p = normalized;
        // Collated order ignores skip bytes, so the first significant byte decides whether the
        // word still belongs to the run.
        if (t.order == WordOrder::Collated) {
            while (*p != 0 && t.skip[static_cast<unsigned char>(*p)]) {
                ++p;
            }
        }
        // The run of empty words also holds every word that orders as empty ("[…").
        const bool inRun = key[0] == 0 ? compareWords(t, p, "") == 0 : *p == key[0];
        if (!inRun) {
            break;
        }
        // Only raw "#…" words, or raw empty words for the empty key, are flagged; words that
        // merely order as empty stay browsable.
        if (key[0] == 0 ? w.empty() : (!w.empty() && w[0] == key[0])) {
            s.hidden[static_cast<std::size_t>(e)] = 1;
        }
    }
}

void DictCommon::ensureBuilt(int d)
{
    Side& s = m_sides[d];
    if (s.built || !m_loaded) {
        return;
    }
    // The flag is set before any work because rebuildPositions calls browsable, then visible, then
    // ensureBuilt for this same direction; set later, that would recurse. Before loading nothing
    // is built, the vectors stay empty and nothing is visible.
    s.built = true;
    const std::int32_t n = s.words.entryCount();
    s.posMask.assign(static_cast<std::size_t>(n), 0);
    s.hidden.assign(static_cast<std::size_t>(n), 0);
    // Hidden entries ("#…", and empty direction-0 words) sort together in a sorted list: find
    // their runs by look-up instead of decoding every word.
    markHidden(d, "#");
    // Empty words are hidden only in direction 0.
    if (d == 0) {
        markHidden(d, "");
    }
    // Masks precomputed by the compiler, when they fit this word list; otherwise one
    // sequential pass over the links gives them.
    if (!decodePosMasks(m_posMaskBytes[d], n, s.posMask)) {
        s.posMask = computePosMasks(s.links, n);
    }
    // Positions come last because browsable reads both the masks and the hidden flags filled
    // above.
    rebuildPositions(d);
}

// --- filter and positions -------------------------------------------------------------

bool DictCommon::visible(int d, std::int32_t e)
{
    ensureBuilt(d);
    const Side& s = m_sides[d];
    // An index outside the list is never visible, and a filter of 0 hides every entry.
    return e >= 0 && static_cast<std::size_t>(e) < s.posMask.size() &&
           (s.posMask[static_cast<std::size_t>(e)] & static_cast<std::uint32_t>(m_filter)) != 0;
}

bool DictCommon::browsable(int d, std::int32_t e)
{
    // visible runs first and proves e is in range before hidden is indexed; both vectors have the
    // list's entry count.
    return visible(d, e) && m_sides[d].hidden[static_cast<std::size_t>(e)] == 0;
}

void DictCommon::rebuildPositions(int d)
{
    Side& s = m_sides[d];
    // Positions stay in ascending entry order, which the binary search in IndexToPosition relies
    // on.
    s.positions.clear();
    const auto n = static_cast<std::int32_t>(s.posMask.size());
    for (std::int32_t e = 0; e < n; ++e) {
        if (browsable(d, e)) {
            s.positions.push_back(e);
        }
    }
}

int DictCommon::SetFilter(std::int32_t mask)
{
    // A built list's positions always follow the current filter: a list built just now, or
    // a filter that did not change, needs no second pass.
    const bool changed = mask != m_filter;
    const bool builtBefore[2] = {m_sides[0].built, m_sides[1].built};
    // The filter is stored before ensureBuilt, so a list built by this call already uses the new
    // mask.
    m_filter = mask;
    ensureBuilt(m_direction);
    for (int d = 0; d < 2; ++d) {
        if (changed && builtBefore[d]) {
            rebuildPositions(d);
        }
    }
    // The list scan leaves the cursor on the last entry it examined. Only the current
    // direction's list is meant: an index of the other list would be no entry of this one.
    const std::int32_t n = m_sides[m_direction].words.entryCount();
    // Example: a list of 500 entries puts the cursor on 499; an empty list puts it on 0.
    m_current = n > 0 ? n - 1 : 0;
    return GetVisibleCount();
}

std::int32_t DictCommon::GetFilter() { return m_filter; }

int DictCommon::directionOf(LanguageId lang) const
{
    if (lang == m_pair.languages[0]) return 0;
    if (lang == m_pair.languages[1]) return 1;
    // A language of neither side gives −1, which every caller treats as "no direction".
    return -1;
}

int DictCommon::PositionToIndex(LanguageId lang, int position)
{
    const int d = directionOf(lang);
    if (d < 0) {
        // An unknown language yields 0, while a position outside the list yields −1.
        return 0;
    }
    ensureBuilt(d);
    const auto& p = m_sides[d].positions;
    if (position < 0 || static_cast<std::size_t>(position) >= p.size()) {
        return -1;
    }
    return p[static_cast<std::size_t>(position)];
}

int DictCommon::IndexToPosition(LanguageId lang, int index)
{
    const int d = directionOf(lang);
    if (d < 0) {
        return -1;
    }
    ensureBuilt(d);
    const auto& p = m_sides[d].positions;
    // Example: with positions {2, 5, 9}, index 5 gives position 1 and index 6 gives −1.
    const auto it = std::lower_bound(p.begin(), p.end(), index);
    return it != p.end() && *it == index ? static_cast<int>(it - p.begin()) : -1;
}

int DictCommon::GetVisibleCount()
{
    ensureBuilt(m_direction);
    return static_cast<int>(m_sides[m_direction].positions.size());
}

void DictCommon::SetDirection(LanguageId lang)
{
    const int d = directionOf(lang);
    // An unknown language leaves the direction unchanged.
    if (d >= 0) {
        m_direction = d;
    }
}

// Only flips the direction; the cursor keeps its index, which now refers to the other list.
void DictCommon::ToggleDirection() { m_direction = 1 - m_direction; }

LanguageId DictCommon::GetSourceLanguage() { return m_pair.languages[m_direction]; }

LanguageId DictCommon::GetTargetLanguage() { return m_pair.languages[1 - m_direction]; }

// Counts every stored entry, including invisible and hidden ones.
int DictCommon::GetEntryCount() { return m_sides[m_direction].words.entryCount(); }

// --- text ----------------------------------------------------------------------------

std::string DictCommon::keyBytes(int d, std::u16string_view key) const
{
    std::u16string spelled;
    // The optional spellKey hook rewrites the key before it is encoded.
    if (m_pair.spellKey != nullptr) {
        spelled = m_pair.spellKey(d, key);
        key = spelled;
    }
    // Direction 0 of a UTF-8 pair is stored as UTF-8; every other list uses its own code page.
    std::string bytes = (d == 0 && m_pair.utf8FirstLanguage)
                            ? codepage::utf16ToUtf8(key)
                            : codepage::fromUtf16(key, m_pair.tables[d]->codePage);
    if (bytes.size() > kKeyBytes) {
        bytes.resize(kKeyBytes);
        if (d == 0 && m_pair.utf8FirstLanguage) {
            // Cut before a character whose bytes no longer all fit.
            std::size_t lead = bytes.size();
            // Walks back over continuation bytes to the lead byte of the last character.
            while (lead > 0 && (static_cast<unsigned char>(bytes[lead - 1]) & 0xC0) == 0x80) {
                --lead;
            }
            if (lead > 0) {
                const auto b = static_cast<unsigned char>(bytes[lead - 1]);
                // Example: with lead E4 at byte 254 and size 255, only 1 of the 3 needed bytes
                // remains, so the key is cut to 254 bytes.
                const std::size_t need = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                if (bytes.size() - (lead - 1) < need) {
                    bytes.resize(lead - 1);
                }
            }
        }
    }
    // A zero byte would end the key early anyway; keep the visible part.
    bytes.resize(std::strlen(bytes.c_str()));
    return bytes;
}

std::u16string DictCommon::wordText(int d, std::string_view bytes) const
{
    // A direction-0 word starting with '=' is stored in the code page even in a UTF-8 pair.
    // Invalid UTF-8 yields an empty string.
    if (d == 0 && m_pair.utf8FirstLanguage && !(bytes.size() > 0 && bytes[0] == '=')) {
        std::u16string out;
        if (!decodeUtf8Strict(bytes, out)) {
            out.clear();
        }
        return out;
    }
    return codepage::toUtf16(bytes, m_pair.tables[d]->codePage);
}

void DictCommon::readWord(int d, int index, WordRecord* record)
{
    if (record == nullptr) {
        return;
    }
    // −1 zeroes the whole record; any other index sets both texts to empty before filling them.
    if (index == -1) {
        std::memset(record, 0, sizeof *record);
        return;
    }
    record->word[0] = 0;
    record->transcription[0] = 0;
    if (!m_loaded) {
        return;
    }
    // word() returns an empty view when decoding fails, so a bad index gives an empty word.
    const std::string_view bytes = m_sides[d].words.word(index);
    const bool utf8 = d == 0 && m_pair.utf8FirstLanguage && !(bytes.size() > 0 && bytes[0] == '=');
    if (utf8) {
        decodeUtf8Into(bytes, record->word, kWordUnits);
    } else {
        const unsigned cp = m_pair.tables[d]->codePage;
        // The code-page path maps one unit per byte and cuts at kWordUnits − 1.
        const std::size_t n = std::min<std::size_t>(bytes.size(), kWordUnits - 1);
        for (std::size_t i = 0; i < n; ++i) {
            record->word[i] = codepage::byteToUtf16(static_cast<std::uint8_t>(bytes[i]), cp);
        }
        record->word[n] = 0;
    }
    // Only direction-0 words that are non-empty and not "=…" can have a transcription.
    if (d != 0 || bytes.empty() || bytes[0] == '=') {
        return;
    }
    // The transcription link record of the same entry index holds indices into the transcription
    // list; only the first is used.
    if (m_transcriptionLinks.read(index) != DecodeStatus::Ok || m_transcriptionLinks.isEmptyRecord() ||
        m_transcriptionLinks.values().empty()) {
        return;
    }
    const std::string_view symbols = m_transcriptions.word(m_transcriptionLinks.values()[0]);
    if (symbols.empty()) {
        return;
    }
    // Sized for phoneticInto's bound of two UTF-8 bytes per symbol.
    char utf8Text[2 * (kMaxWordLength + 1)];
    const std::size_t n = phoneticInto(*m_pair.tables[0], symbols, utf8Text);
    decodeUtf8Into(std::string_view(utf8Text, n), record->transcription, kWordUnits);
}

void DictCommon::GetWord(int index, WordRecord* record) { readWord(m_direction, index, record); }

// Reads the other direction's list, so index is an index into the target list.
void DictCommon::GetTargetWord(int index, WordRecord* record) { readWord(1 - m_direction, index, record); }

void DictCommon::GetCurrentWord(WordRecord* record) { GetWord(m_current, record); }

// --- browsing --------------------------------------------------------------------------

int DictCommon::Seek(int index)
{
    const int d = m_direction;
    const std::int32_t n = m_sides[d].words.entryCount();
    // The cursor takes the requested index first; an out-of-range index leaves it there and
    // returns 0, and Next and Prev clamp it later.
    m_current = index;
    if (index < 0 || index >= n) {
        return 0;
    }
    // Searches forward from the index, then backward; if neither direction has a browsable entry,
    // it returns −1 with the cursor on the requested index.
    for (std::int32_t e = index; e < n; ++e) {
        if (browsable(d, e)) {
            return m_current = e;
        }
    }
    for (std::int32_t e = index - 1; e >= 0; --e) {
        if (browsable(d, e)) {
            return m_current = e;
        }
    }
    m_current = index;
    return -1;
}

int DictCommon::GetCurrent() { return m_current; }

int DictCommon::Next()
{
    const int d = m_direction;
    const std::int32_t n = m_sides[d].words.entryCount();
    // A cursor left before the list by Seek starts from its front (no walk over 2^31 indices).
    m_current = std::max(m_current, -1);
    // At the end it returns −1 with the cursor left on the last entry it examined.
    while (m_current < n - 1) {
        ++m_current;
        if (browsable(d, m_current)) {
            return m_current;
        }
    }
    return -1;
}

int DictCommon::Prev()
{
    const int d = m_direction;
    // A cursor left past the list by Seek starts from its end.
    m_current = std::min(m_current, m_sides[d].words.entryCount());
    while (m_current > 0) {
        --m_current;
        if (browsable(d, m_current)) {
            return m_current;
        }
    }
    return -1;
}

// --- look-up ---------------------------------------------------------------------------

int DictCommon::findNearest(const char16_t* key, bool* exact)
{
    // The key goes through the same spelling, encoding and cutting as every stored-key look-up.
    const std::string k = keyBytes(m_direction, terminated(key));
    const int r = m_loaded ? m_sides[m_direction].words.find(k.c_str()) : -1;
    if (exact) {
        *exact = r >= 0 && m_sides[m_direction].words.exactMatch();
    }
    return r;
}

int DictCommon::Search(const char16_t* key, char16_t* display, int capacity)
{
    if (!m_loaded) {
        return -1;
    }
    const int d = m_direction;
    Side& s = m_sides[d];
    const std::int32_t found = findNearest(key, nullptr);
    if (found < 0) {
        return -1;
    }
    // Copied at once, because later reads through the same lookup, in browsable's first build or
    // in readWord, replace its current word.
    const std::string foundWord(s.words.reader().currentWord());
    const std::int32_t n = s.words.entryCount();
    // The nearest entry that is visible and not a hidden "#" entry: forward first, then back.
    std::int32_t r = -1;
    for (std::int32_t e = found; e < n && r < 0; ++e) {
        if (browsable(d, e)) r = e;
    }
    for (std::int32_t e = found - 1; e >= 0 && r < 0; --e) {
        if (browsable(d, e)) r = e;
    }
    if (r < 0 || display == nullptr) {
        return r;
    }
    // When the nearest entry is itself browsable, the display shows its stored text only;
    // otherwise readWord's text follows, with the transcription in brackets, as in "cat (kat)".
    if (r == found) {
        copyUnits(wordText(d, foundWord), display, capacity);
        return r;
    }
    WordRecord rec;
    readWord(d, r, &rec);
    std::u16string text(terminated(rec.word));
    if (rec.transcription[0] != 0) {
        text += u" (";
        text += terminated(rec.transcription);
        text += u")";
    }
    copyUnits(text, display, capacity);
    return r;
}

int DictCommon::ConvertKey(const char16_t* key, char16_t* out, int capacity)
{
    const std::string k = keyBytes(m_direction, terminated(key));
    // Round-trips the key through the stored encoding, so the caller sees the text a look-up will
    // really use: cut to 255 bytes and to the first zero. Always returns 0.
    std::u16string back = (m_direction == 0 && m_pair.utf8FirstLanguage)
                              ? codepage::utf8ToUtf16(k)
                              : codepage::toUtf16(k, m_pair.tables[m_direction]->codePage);
    copyUnits(back, out, capacity);
    return 0;
}

int DictCommon::compareKeys(const char16_t* a, const char16_t* b)
{
    const LanguageTables& t = *m_pair.tables[m_direction];
    std::string ka = keyBytes(m_direction, terminated(a));
    std::string kb = keyBytes(m_direction, terminated(b));
    // Both keys are normalised in place; the strings keep their size, but c_str reads only up to
    // the new terminator.
    normalizeWord(t, ka.data());
    normalizeWord(t, kb.data());
    return compareWords(t, ka.c_str(), kb.c_str());
}

// --- articles --------------------------------------------------------------------------

TranslationItem* DictCommon::GetTranslations(int index, int* count)
{
    // The count is zeroed first, so every null return reports 0 items.
    if (count) {
        *count = 0;
    }
    if (!m_loaded || index < 0 || index >= m_sides[m_direction].words.entryCount()) {
        return nullptr;
    }
    const int d = m_direction;
    Side& s = m_sides[d];
    // 1. The kept translations (their part of speech passes the filter).
    std::vector<std::pair<std::uint8_t, std::int32_t>> kept;
    // A link record pairs an attribute with a target-list index for each translation.
    if (s.links.read(index) == DecodeStatus::Ok) {
        const auto attrs = s.links.attributes();
        const auto values = s.links.values();
        for (std::size_t k = 0; k < attrs.size(); ++k) {
            if (posBit(attrs[k]) & static_cast<std::uint32_t>(m_filter)) {
                kept.emplace_back(attrs[k], values[k]);
            }
        }
    }
    // 2. Phrase entries "headword:…" that follow the headword in the list.
    std::vector<std::int32_t> phrases;
    const std::string headword(s.words.word(index));
    // A headword that already contains ':' is itself a phrase and gets no phrase entries.
    if (!headword.empty() && headword.find(':') == std::string::npos) {
        const std::string key = headword + ":";
        const std::int32_t at = s.words.find(key.c_str());
        if (at >= 0) {
            // Seek and Next move the shared browsing cursor, so this call leaves the cursor past
            // the phrase run.
            std::int32_t e = Seek(at);
            while (e >= 0) {
                const std::string_view w = s.words.word(e);
                // The run ends at the first browsable entry that lacks the "headword:" prefix.
                if (w.substr(0, key.size()) != key) break;
                phrases.push_back(e);
                e = Next();
            }
        }
    }
    const std::size_t total = kept.size() + phrases.size();
    if (total == 0) {
        return nullptr;
    }
    // The array is allocated with calloc, so the caller releases it with free; unset fields start
    // zeroed.
    auto* items = static_cast<TranslationItem*>(std::calloc(total, sizeof(TranslationItem)));
    if (items == nullptr) {
        return nullptr;
    }
    const LanguageId source = m_pair.languages[d];
    const LanguageId target = m_pair.languages[1 - d];
    std::size_t out = 0;
    WordRecord targetWord;
    // Items keep link order, and phrase items follow all kept translations.
    for (const auto& [attribute, t] : kept) {
        TranslationItem& item = items[out++];
        item.one = 1;
        GetTargetWord(t, &targetWord);
        const std::u16string_view text = terminated(targetWord.word);
        // Target words starting with '#' or '=' refer to a source-language entry. Example: "#see
        // cat" refers to "cat".
        if (!text.empty() && (text[0] == u'#' || text[0] == u'=')) {
            std::u16string reference;
            if (text[0] == u'#') {
                const std::size_t space = text.rfind(u' ');
                reference = space == std::u16string_view::npos ? text.substr(1) : text.substr(space + 1);
            } else {
                reference = text.substr(1);
            }
            char16_t found[kReferenceDisplayUnits];
            // The reference is accepted only when Search's display text equals it exactly, which
            // in practice needs the nearest entry itself to be browsable and spelled as the
            // reference.
            const int r = Search(reference.c_str(), found, kReferenceDisplayUnits);
            if (r >= 0 && terminated(found) == reference) {
                // A resolved reference points at the source entry and shows the target text
                // without its leading marker.
                copyUnits(text.substr(1), item.text, kWordUnits);
                item.entry = r;
                item.language = source;
                WordRecord ref;
                GetWord(r, &ref);
                copyUnits(terminated(ref.transcription), item.transcription, kWordUnits);
            } else {
                // An unresolved reference stays a link but keeps the target entry and its full
                // text, marker included.
                copyUnits(text, item.text, kWordUnits);
                item.entry = t;
                item.language = target;
                copyUnits(terminated(targetWord.transcription), item.transcription, kWordUnits);
            }
            item.isLink = 1;
        } else {
            copyUnits(text, item.text, kWordUnits);
            item.entry = t;
            item.language = target;
            // The low five attribute bits name the part of speech and the bits above them the
            // gender.
            GetPartOfSpeechName(attribute & 31, item.partOfSpeech, kShortUnits);
            GetGenderName(target, attribute >> 5, item.gender, kShortUnits);
            copyUnits(terminated(targetWord.transcription), item.transcription, kWordUnits);
            item.isLink = 0;
        }
    }
    // Phrase items point at source entries and are marked as links.
    for (std::int32_t e : phrases) {
        TranslationItem& item = items[out++];
        item.one = 1;
        WordRecord rec;
        GetWord(e, &rec);
        copyUnits(terminated(rec.word), item.text, kWordUnits);
        copyUnits(terminated(rec.transcription), item.transcription, kWordUnits);
        item.entry = e;
        item.language = source;
        item.isLink = 1;
    }
    if (count) {
        *count = static_cast<int>(total);
    }
    return items;
}

int DictCommon::QueryFeature(int feature)
{
    switch (feature) {
    case 1: return 0;
    case 2: return 1;
    // Codes 3 and 4 report which direction is current; code 2 always reports 1, and code 1 and
    // unknown codes report 0.
    case 3: return m_direction == 0 ? 1 : 0;
    case 4: return m_direction == 1 ? 1 : 0;
    default: return 0;
    }
}

// --- conversions -----------------------------------------------------------------------

int DictCommon::ToWide(unsigned codePage, std::uint32_t flags, const char* src, int srcLen,
                       char16_t* dst, int capacity)
{
    (void)flags;
    // flags is ignored. Any bad argument returns 0 without touching dst.
    if (src == nullptr || srcLen < -1 || capacity < 0 || (capacity > 0 && dst == nullptr)) {
        return 0;
    }
    // srcLen −1 converts the terminator too: "ab" gives 3 units, the last one zero, and all 3 are
    // counted.
    const std::size_t n = srcLen == -1 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLen);
    const std::string_view in(src, n);
    std::u16string out;
    if (codePage == codepage::kUtf8) {
        // Invalid UTF-8 returns 0 and empties a non-empty buffer.
        if (!decodeUtf8Strict(in, out)) {
            if (capacity > 0) dst[0] = 0;
            return 0;
        }
    } else if (codepage::isSupported(codePage)) {
        out = codepage::toUtf16(in, codePage);
    } else {
        return 0;
    }
    // Capacity 0 only asks for the length, in units.
    if (capacity == 0) {
        return static_cast<int>(out.size());
    }
    if (out.size() > static_cast<std::size_t>(capacity)) {
        return 0; // too small a buffer, as the platform call reports it
    }
    std::copy(out.begin(), out.end(), dst);
    // Example: srcLen 2 "ab" into capacity 3 writes a, b and 0 and returns 2.
    if (out.size() < static_cast<std::size_t>(capacity) && (out.empty() || out.back() != 0)) {
        dst[out.size()] = 0; // a courtesy terminator; not counted
    }
    return static_cast<int>(out.size());
}

int DictCommon::ToNarrow(unsigned codePage, std::uint32_t flags, const char16_t* src, int srcLen,
                         char* dst, int capacity, const char* defaultChar, int* usedDefault)
{
    (void)flags;
    if (usedDefault) *usedDefault = 0;
    if (src == nullptr || srcLen < -1 || capacity < 0 || (capacity > 0 && dst == nullptr) ||
        !codepage::isSupported(codePage)) {
        return 0;
    }
    // srcLen −1 reads up to the first zero, at most 65536 units, and the terminator is appended to
    // the output below.
    std::u16string_view in = srcLen == -1 ? terminated(src) : std::u16string_view(src, static_cast<std::size_t>(srcLen));
    bool used = false;
    std::string out = codePage == codepage::kUtf8 ? codepage::utf16ToUtf8(in, &used)
                                                  : codepage::fromUtf16(in, codePage, &used);
    // UTF-8 output never uses the default character; for code pages it is re-encoded unit by unit
    // with the caller's byte.
    if (used && defaultChar != nullptr && codePage != codepage::kUtf8) {
        // The conversion marks unconvertible characters with '?'; put the caller's byte there.
        out.clear();
        for (char16_t c : in) {
            const auto b = codepage::utf16ToByte(c, codePage);
            out += b ? static_cast<char>(*b) : *defaultChar;
        }
    }
    if (srcLen == -1) out += '\0';
    if (usedDefault) *usedDefault = used ? 1 : 0;
    // Unlike ToWide, nothing is appended beyond the counted bytes.
    if (capacity == 0) return static_cast<int>(out.size());
    if (out.size() > static_cast<std::size_t>(capacity)) return 0;
    std::memcpy(dst, out.data(), out.size());
    return static_cast<int>(out.size());
}

} // namespace orvida::dict
