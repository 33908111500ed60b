/*
 * Reads a phrase database image held wholly in memory. The image holds a 36-byte head and a table
 * of record offsets, then records that each give a language number, flags and four alternative
 * forms of a topic tree, then a text pool, a variant chunk and sound numbers running to the end.
 * Two sides, source and target, each hold a record, a decoded tree and a current node. One shared
 * path of child indexes selects both nodes, so it must walk in both trees. Changing a side's
 * record or either switch reloads both trees, keeping the path when it still fits. PhraseView
 * reads counts, titles, phrase ids, variants and trailing words from its side's current node.
 */
#include "parlando/phrase_database.h"

#include "common/atomic_file.h"

#include <array>
#include <cstring>

namespace orvida::parlando {

namespace {

constexpr char kMagic[5] = {'p', 'v', 'd', '0', '\0'};
// The head holds the magic plus padding up to offset 8, then the record count, source, target, the
// three chunk offsets and one word not read here.
constexpr size_t kHeadBytes = 36;
// A record head holds the language number, the flags and one more word, followed by kFormCount
// (offset, size) pairs.
constexpr size_t kRecordHeadBytes = 12;
constexpr size_t kFormCount = 4;
// A node's head words are child count, phrase count and trailing count; each child entry holds
// title id, flags and offset.
constexpr uint32_t kNodeHeadWords = 3;
constexpr uint32_t kChildWords = 3;
constexpr size_t kMaxVariantsPerTag = 32;

// Does no bounds check, so callers must ensure at + 4 lies within bytes.
uint32_t le32(const std::string& bytes, size_t at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data()) + at;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// Holds everything an open database owns. OpenBytes builds it fully before it replaces m_open, so
// a failed open keeps the previous database.
struct PhraseDatabase::State {
    std::string bytes;
    std::vector<uint32_t> recordOffsets;
    std::vector<uint32_t> recordLanguages;
    std::vector<uint32_t> recordFlags;
    dict::WordListReader pool;
    dict::LinkListReader variants;
    std::vector<int32_t> sounds;
    bool switchA = false;
    bool switchB = false;
    std::array<Side, 2> sides;
    // Child indexes from the root, shared by both sides.
    std::vector<int> path;

    int formOf(int record) const
    {
        const uint32_t flags = recordFlags[size_t(record)];
        // Both switches on give form 3 with flags 0x0C and form 2 with flags 0x04; flags 0 give
        // form 0 whatever the switches.
        return 2 * int(switchA && (flags & 4)) + int(switchB && (flags & 8));
    }
};

PhraseDatabase::PhraseDatabase() = default;
PhraseDatabase::~PhraseDatabase() = default;

bool PhraseDatabase::Open(const std::filesystem::path& path)
{
    std::string bytes;
    if (!readFileCapped(path, kMaxFileBytes, bytes))
        return false;
    return OpenBytes(std::move(bytes));
}

// Fails unless the head and everything it counts fit in the tree; the 64-bit sums keep huge counts
// from wrapping. Example: a node at word 0 with 2 children, 5 phrases and 1 trailing word needs 3
// + 6 + 5 + 1 = 15 words.
bool PhraseDatabase::parseNode(const std::vector<uint32_t>& tree, uint32_t word, Node& node)
{
    const uint64_t size = tree.size();
    if (uint64_t(word) + kNodeHeadWords > size)
        return false;
    Node n;
    n.word = word;
    n.children = tree[word];
    n.phrases = tree[word + 1];
    n.trailing = tree[word + 2];
    const uint64_t words = kNodeHeadWords + uint64_t(n.children) * kChildWords + n.phrases + n.trailing;
    if (uint64_t(word) + words > size)
        return false;
    node = n;
    return true;
}

bool PhraseDatabase::loadTree(const State& s, int record, int form, std::vector<uint32_t>& tree)
{
    // Reads the form's (offset, size) pair from the record head. The size must be a multiple of 4,
    // hold at least a node head and lie within the file, and the root must parse before tree is
    // replaced.
    const size_t at = size_t(s.recordOffsets[size_t(record)]) + kRecordHeadBytes + 8 * size_t(form);
    const uint32_t offset = le32(s.bytes, at);
    const uint32_t size = le32(s.bytes, at + 4);
    if (size % 4 != 0 || size < 4 * kNodeHeadWords || uint64_t(offset) + size > s.bytes.size())
        return false;
    std::vector<uint32_t> words(size / 4);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = le32(s.bytes, offset + 4 * i);
    Node root;
    if (!parseNode(words, 0, root))
        return false;
    tree = std::move(words);
    return true;
}

bool PhraseDatabase::walk(const std::vector<uint32_t>& tree, std::span<const int> path, Node& node)
{
    Node n;
    if (!parseNode(tree, 0, n))
        return false;
    for (int index : path) {
        // A negative index ends the path, as it does in SelectPath.
        if (index < 0)
            break;
        if (uint32_t(index) >= n.children)
            return false;
        const uint32_t entry = n.word + kNodeHeadWords + kChildWords * uint32_t(index);
        // Offsets are in bytes from the node's start; the low two bits carry nothing.
        const uint32_t childByte = 4 * n.word + (tree[entry + 2] & ~3u);
        Node child;
        if (!parseNode(tree, childByte / 4, child))
            return false;
        n = child;
    }
    node = n;
    return true;
}

bool PhraseDatabase::OpenBytes(std::string bytes)
{
    // Builds a fresh State and installs it only after every check passes; any failure returns
    // false and leaves m_open untouched.
    auto s = std::make_unique<State>();
    s->bytes = std::move(bytes);
    const std::string& b = s->bytes;
    if (b.size() < kHeadBytes || std::memcmp(b.data(), kMagic, sizeof kMagic) != 0)
        return false;
    const uint32_t records = le32(b, 8);
    const uint32_t source = le32(b, 12);
    const uint32_t target = le32(b, 16);
    const uint32_t poolAt = le32(b, 20);
    const uint32_t variantsAt = le32(b, 24);
    const uint32_t soundsAt = le32(b, 28);
    // Requires at least one record, a record table that fits, and source and target indexes inside
    // that table.
    if (records == 0 || kHeadBytes + 4 * uint64_t(records) > b.size() || source >= records ||
        target >= records)
        return false;
    // The chunks must lie in pool, variant, sound order within the file, since each chunk's length
    // is the gap to the next.
    if (!(poolAt <= variantsAt && variantsAt <= soundsAt && soundsAt <= b.size()))
        return false;
    for (uint32_t i = 0; i < records; ++i) {
        const uint32_t at = le32(b, kHeadBytes + 4 * size_t(i));
        // Each record's head and form table must fit before its language and flags are read.
        if (uint64_t(at) + kRecordHeadBytes + 8 * kFormCount > b.size())
            return false;
        s->recordOffsets.push_back(at);
        s->recordLanguages.push_back(le32(b, at));
        s->recordFlags.push_back(le32(b, at + 4));
    }
    s->sides[0].record = int(source);
    s->sides[1].record = int(target);
    for (Side& side : s->sides) {
        // Both sides start at the root of form 0, which matches the switches, both off in a fresh
        // State.
        if (!loadTree(*s, side.record, 0, side.tree) || !walk(side.tree, {}, side.node))
            return false;
    }

    const auto* base = reinterpret_cast<const uint8_t*>(b.data());
    if (s->pool.open({base + poolAt, size_t(variantsAt - poolAt)}, dict::kPhraseTextPool) != dict::OpenStatus::Ok)
        return false;
    if (s->variants.open({base + variantsAt, size_t(soundsAt - variantsAt)}, dict::kPhraseVariants) != dict::OpenStatus::Ok)
        return false;
    // Sound numbers fill the rest of the file; a trailing partial word is dropped.
    s->sounds.resize((b.size() - soundsAt) / 4);
    for (size_t i = 0; i < s->sounds.size(); ++i)
        s->sounds[i] = int32_t(le32(b, soundsAt + 4 * i));

    m_open = std::move(s);
    return true;
}

bool PhraseDatabase::matchesProduct(uint32_t firstLanguage, uint32_t secondLanguage) const
{
    // True only when the first two records carry the two given language numbers, in that order.
    return recordCount() >= 2 && languageNumber(0) == firstLanguage &&
           languageNumber(1) == secondLanguage;
}

int PhraseDatabase::recordCount() const
{
    return m_open ? int(m_open->recordOffsets.size()) : 0;
}

uint32_t PhraseDatabase::languageNumber(int record) const
{
    return m_open && record >= 0 && record < recordCount() ? m_open->recordLanguages[size_t(record)] : 0;
}

uint32_t PhraseDatabase::recordFlags(int record) const
{
    return m_open && record >= 0 && record < recordCount() ? m_open->recordFlags[size_t(record)] : 0;
}

int PhraseDatabase::sourceRecord() const
{
    return m_open ? m_open->sides[0].record : -1;
}

int PhraseDatabase::targetRecord() const
{
    return m_open ? m_open->sides[1].record : -1;
}

bool PhraseDatabase::reload(State& s)
{
    // Loads both sides' trees for their current records and forms, then walks the saved path in
    // both. If either walk fails, the path is cleared and both sides return to the root. Sides
    // change only when all of this succeeds; on failure callers restore the field they changed.
    std::array<std::vector<uint32_t>, 2> trees;
    std::array<Node, 2> nodes;
    for (size_t i = 0; i < 2; ++i) {
        if (!loadTree(s, s.sides[i].record, s.formOf(s.sides[i].record), trees[i]))
            return false;
    }
    bool pathOk = true;
    for (size_t i = 0; i < 2; ++i)
        pathOk = pathOk && walk(trees[i], s.path, nodes[i]);
    if (!pathOk) {
        s.path.clear();
        for (size_t i = 0; i < 2; ++i)
            if (!walk(trees[i], {}, nodes[i]))
                return false;
    }
    for (size_t i = 0; i < 2; ++i) {
        s.sides[i].tree = std::move(trees[i]);
        s.sides[i].node = nodes[i];
    }
    return true;
}

bool PhraseDatabase::selectSource(int record)
{
    // Only records with flag bit 1 can be a source, and choosing the current one again returns
    // false.
    if (!m_open || record < 0 || record >= recordCount() || !(recordFlags(record) & 1) ||
        record == m_open->sides[0].record)
        return false;
    const int old = m_open->sides[0].record;
    m_open->sides[0].record = record;
    if (!reload(*m_open)) {
        m_open->sides[0].record = old;
        return false;
    }
    return true;
}

bool PhraseDatabase::selectTarget(int record)
{
    // Only records with flag bit 2 can be a target, and choosing the current one again returns
    // false.
    if (!m_open || record < 0 || record >= recordCount() || !(recordFlags(record) & 2) ||
        record == m_open->sides[1].record)
        return false;
    const int old = m_open->sides[1].record;
    m_open->sides[1].record = record;
    if (!reload(*m_open)) {
        m_open->sides[1].record = old;
        return false;
    }
    return true;
}

bool PhraseDatabase::switchA() const
{
    return m_open && m_open->switchA;
}

bool PhraseDatabase::switchB() const
{
    return m_open && m_open->switchB;
}

void PhraseDatabase::setSwitchA(bool on)
{
    if (!m_open || m_open->switchA == on)
        return;
    m_open->switchA = on;
    // A failed reload restores the previous switch, so the switch keeps matching the loaded trees.
    if (!reload(*m_open))
        m_open->switchA = !on;
}

void PhraseDatabase::setSwitchB(bool on)
{
    if (!m_open || m_open->switchB == on)
        return;
    m_open->switchB = on;
    if (!reload(*m_open))
        m_open->switchB = !on;
}

int PhraseDatabase::formOf(int record) const
{
    return m_open && record >= 0 && record < recordCount() ? m_open->formOf(record) : 0;
}

bool PhraseDatabase::SelectPath(std::span<const int> path)
{
    if (!m_open)
        return false;
    std::vector<int> cut;
    // Indexes after the first negative one are dropped.
    for (int i : path) {
        if (i < 0)
            break;
        cut.push_back(i);
    }
    std::array<Node, 2> nodes;
    // Both sides must accept the path before either moves, so a path missing in one tree leaves
    // the old selection in place.
    for (size_t i = 0; i < 2; ++i)
        if (!walk(m_open->sides[i].tree, cut, nodes[i]))
            return false;
    for (size_t i = 0; i < 2; ++i)
        m_open->sides[i].node = nodes[i];
    m_open->path = std::move(cut);
    return true;
}

const std::vector<int>& PhraseDatabase::currentPath() const
{
    static const std::vector<int> kNone;
    return m_open ? m_open->path : kNone;
}

uint32_t PhraseDatabase::textCount() const
{
    return m_open ? m_open->pool.entryCount() : 0;
}

bool PhraseDatabase::text(uint32_t id, std::string& out)
{
    // out is cleared first, so every failure leaves it empty.
    out.clear();
    if (!m_open || id >= m_open->pool.entryCount())
        return false;
    if (m_open->pool.read(int32_t(id)) != dict::DecodeStatus::Ok)
        return false;
    out.assign(m_open->pool.currentWord());
    return true;
}

int32_t PhraseDatabase::soundNumber(uint32_t id) const
{
    return m_open && id < m_open->sounds.size() ? m_open->sounds[id] : -1;
}

bool PhraseDatabase::variantPairs(uint32_t id, std::vector<std::pair<uint8_t, uint32_t>>& pairs)
{
    pairs.clear();
    if (!m_open || id >= m_open->variants.entryCount())
        return false;
    if (m_open->variants.read(int32_t(id)) != dict::DecodeStatus::Ok)
        return false;
    const auto tags = m_open->variants.attributes();
    const auto values = m_open->variants.values();
    // Counts pairs per tag and keeps only the first kMaxVariantsPerTag of each; tags or values
    // beyond the shorter of the two lists are ignored.
    std::array<size_t, 256> perTag{};
    for (size_t i = 0; i < tags.size() && i < values.size(); ++i) {
        if (perTag[tags[i]]++ < kMaxVariantsPerTag)
            pairs.emplace_back(tags[i], uint32_t(values[i]));
    }
    return true;
}

// --- views ---

int PhraseView::childCount() const
{
    // Counts come from the side's current node, which SelectPath and reload replace.
    return m_db->m_open ? int(m_db->m_open->sides[size_t(m_side)].node.children) : 0;
}

int PhraseView::phraseCount() const
{
    return m_db->m_open ? int(m_db->m_open->sides[size_t(m_side)].node.phrases) : 0;
}

uint32_t PhraseView::childTitleId(int i) const
{
    // Returns UINT32_MAX as the no-entry marker for indexes outside the node's children.
    if (i < 0 || i >= childCount())
        return UINT32_MAX;
    const auto& side = m_db->m_open->sides[size_t(m_side)];
    return side.tree[side.node.word + kNodeHeadWords + kChildWords * uint32_t(i)];
}

bool PhraseView::childTitle(int i, std::string& text) const
{
    text.clear();
    const uint32_t id = childTitleId(i);
    return id != UINT32_MAX && m_db->text(id, text);
}

int32_t PhraseView::childTitleSound(int i) const
{
    const uint32_t id = childTitleId(i);
    return id == UINT32_MAX ? -1 : m_db->soundNumber(id);
}

uint32_t PhraseView::childFlags(int i) const
{
    if (i < 0 || i >= childCount())
        return 0;
    const auto& side = m_db->m_open->sides[size_t(m_side)];
    // The second word of a child entry holds its flags.
    return side.tree[side.node.word + kNodeHeadWords + kChildWords * uint32_t(i) + 1];
}

uint32_t PhraseView::phraseId(int i) const
{
    if (i < 0 || i >= phraseCount())
        return UINT32_MAX;
    const auto& side = m_db->m_open->sides[size_t(m_side)];
    // Phrase ids follow the child entries: with 2 children, phrase 0 sits at node word + 3 + 6.
    return side.tree[side.node.word + kNodeHeadWords + kChildWords * side.node.children + uint32_t(i)];
}

bool PhraseView::phraseText(int i, std::string& text) const
{
    text.clear();
    const uint32_t id = phraseId(i);
    return id != UINT32_MAX && m_db->text(id, text);
}

int32_t PhraseView::phraseSound(int i) const
{
    const uint32_t id = phraseId(i);
    return id == UINT32_MAX ? -1 : m_db->soundNumber(id);
}

std::vector<PhraseVariant> PhraseView::variants(int i) const
{
    std::vector<PhraseVariant> out;
    const uint32_t id = phraseId(i);
    std::vector<std::pair<uint8_t, uint32_t>> pairs;
    if (id == UINT32_MAX || !m_db->variantPairs(id, pairs))
        return out;
    // Keeps only variants tagged with the side's current form, so form 2 keeps only tag-2 pairs.
    const int form = m_db->formOf(m_db->m_open->sides[size_t(m_side)].record);
    for (const auto& [tag, textId] : pairs)
        if (tag == form)
            out.push_back({textId, m_db->soundNumber(textId)});
    return out;
}

std::span<const uint32_t> PhraseView::trailing() const
{
    if (!m_db->m_open)
        return {};
    const auto& side = m_db->m_open->sides[size_t(m_side)];
    const size_t at = side.node.word + kNodeHeadWords + kChildWords * size_t(side.node.children) +
                      side.node.phrases;
    // The span points into the side's tree, which reload replaces, so it must not be kept across a
    // record or switch change.
    return std::span<const uint32_t>(side.tree).subspan(at, side.node.trailing);
}

} // namespace orvida::parlando
