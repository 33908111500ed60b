/*
 * Keeps two entry lists for a language pair, one per direction, and stores them in a versioned
 * file named from the pair. Create sets the pair and path and empties the lists. Load or
 * LoadOrReset then reads the file, and the edit calls act only on the list chosen by SetDirection.
 * Save writes both lists, each closed by a 0xFFFF mark. Loading replaces the lists only after the
 * whole file has parsed, so a damaged file leaves the lists in memory as they were.
 */
#include "lexidesk/rc_word_list.h"

#include "byte_io.h"
#include "dic_file.h"

#include "common/atomic_file.h"

#include <algorithm>

namespace lexidesk {

using detail::ByteReader;
using detail::ByteWriter;

namespace {
// The header reader checks this version on load.
constexpr uint32_t kVersion = 2;
constexpr std::u16string_view kTitle = u"RC Dictionary";

// Keeps at most the first n units; shorter input is returned unchanged.
std::u16string cut(std::u16string_view s, size_t n) { return std::u16string(s.substr(0, n)); }
} // namespace

// Only memory is reset here; nothing is read until Load or LoadOrReset is called.
void RcWordList::Create(uint16_t lang1, uint16_t lang2, const std::filesystem::path& folder)
{
    m_lang1 = lang1;
    m_lang2 = lang2;
    m_file = folder / dicFileName("RC_", lang1, lang2);
    m_lists[0].clear();
    m_lists[1].clear();
    m_direction = 0;
}

DicLoadResult RcWordList::Load()
{
    std::string bytes;
    // Any result other than Loaded, such as Missing, is handed back as is.
    const DicLoadResult r = detail::readDicFile(m_file, bytes);
    if (r != DicLoadResult::Loaded) return r;
    return loadFromBytes(bytes);
}

DicLoadResult RcWordList::loadFromBytes(std::string_view bytes)
{
    // Both lists are parsed into locals first, so any error returns before a member is touched.
    ByteReader in(bytes);
    uint32_t counts[2] = {};
    const DicLoadResult h = detail::readDicHeader(in, kVersion, m_lang1, m_lang2, counts);
    if (h != DicLoadResult::Loaded) return h;
    std::vector<RcEntry> lists[2];
    for (int l = 0; l < 2; ++l) {
        // An entry takes at least 10 bytes: a count beyond what the file holds is damage.
        if (counts[l] > in.remaining() / 10) return DicLoadResult::Unreadable;
        for (uint32_t i = 0; i < counts[l]; ++i) {
            RcEntry e;
            uint32_t index = 0;
            // Loaded ids are positions in the file, so they start at 0 and rise by one.
            e.id = int32_t(i);
            if (!in.text(e.word, kMaxText) || !in.text(e.translation, kMaxText) ||
                !in.text(e.partOfSpeech, kMaxPartOfSpeech) || !in.u32(index))
                return DicLoadResult::Unreadable;
            e.entryIndex = int32_t(index);
            lists[l].push_back(std::move(e));
        }
        uint16_t mark = 0;
        // Each list must end with the 0xFFFF mark; a missing mark or a wrong value means the
        // counts and data disagree.
        if (!in.u16(mark) || mark != 0xFFFF) return DicLoadResult::Unreadable;
    }
    m_lists[0] = std::move(lists[0]);
    m_lists[1] = std::move(lists[1]);
    return DicLoadResult::Loaded;
}

bool RcWordList::Save() const { return orvida::writeFileAtomically(m_file, toBytes()); }

std::string RcWordList::toBytes() const
{
    ByteWriter out;
    detail::writeDicHeader(out, kVersion, m_lang1, m_lang2,
                           {uint32_t(m_lists[0].size()), uint32_t(m_lists[1].size())}, kTitle);
    for (const auto& list : m_lists) {
        for (const RcEntry& e : list) {
            out.text(e.word);
            out.text(e.translation);
            out.text(e.partOfSpeech);
            out.u32(uint32_t(e.entryIndex));
        }
        out.u16(0xFFFF);
    }
    return out.bytes();
}

// Returns the original load result, even after a reset, so the caller can tell what happened.
DicLoadResult RcWordList::LoadOrReset()
{
    const DicLoadResult r = Load();
    if (r == DicLoadResult::Loaded) return r;
    // A damaged file is set aside before being overwritten; a file that is simply missing has
    // nothing to keep.
    if (r != DicLoadResult::Missing) detail::keepDamagedFile(m_file);
    m_lists[0].clear();
    m_lists[1].clear();
    // An empty file is written and read back; a failing reload is ignored, and the lists stay
    // empty.
    if (Save()) (void)Load();
    return r;
}

int32_t RcWordList::Append(RcEntry entry)
{
    auto& list = m_lists[m_direction];
    // New ids follow the last entry's id, e.g. ids 0, 1, 5 give 6. Because Append always adds at
    // the end, ids stay ascending. Removing the last entry lets its id be handed out again.
    entry.id = list.empty() ? 0 : list.back().id + 1;
    entry.word = cut(entry.word, kMaxText);
    entry.translation = cut(entry.translation, kMaxText);
    entry.partOfSpeech = cut(entry.partOfSpeech, kMaxPartOfSpeech);
    list.push_back(std::move(entry));
    return list.back().id;
}

bool RcWordList::Remove(int32_t id)
{
    auto& list = m_lists[m_direction];
    // Ids are matched by linear search in the current direction only.
    const auto it = std::find_if(list.begin(), list.end(), [id](const RcEntry& e) { return e.id == id; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void RcWordList::Clear() { m_lists[m_direction].clear(); }

bool RcWordList::Replace(int32_t id, std::u16string_view word, std::u16string_view partOfSpeech,
                         std::u16string_view translation)
{
    for (RcEntry& e : m_lists[m_direction]) {
        if (e.id != id) continue;
        e.word = cut(word, kMaxText);
        e.partOfSpeech = cut(partOfSpeech, kMaxPartOfSpeech);
        e.translation = cut(translation, kMaxText);
        return true;
    }
    return false;
}

// Any language other than the first selects the second list.
void RcWordList::SetDirection(uint16_t language) { m_direction = language == m_lang1 ? 0 : 1; }

// The pointer stays valid only until the current list is changed.
const RcEntry* RcWordList::find(int32_t id) const
{
    for (const RcEntry& e : m_lists[m_direction])
        if (e.id == id) return &e;
    return nullptr;
}

} // namespace lexidesk
