#pragma once

#include <container/link_list_reader.h>
#include <container/word_list_reader.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace orvida::parlando {

class PhraseDatabase;

// A variant word of a phrase: its text id and the number of its recording.
struct PhraseVariant {
    uint32_t textId;
    int32_t soundNumber;
};

// One side's view of the current node of a PhraseDatabase. Indexes outside the node give no
// text (false) and the sound number -1. Valid while its database lives; not thread-safe.
class PhraseView {
public:
    int childCount() const;
    int phraseCount() const;
    // Title of child i as 8-bit text in the side's code page.
    bool childTitle(int i, std::string& text) const;
    int32_t childTitleSound(int i) const;
    uint32_t childTitleId(int i) const;
    // Flags of child i (0 outside the node).
    uint32_t childFlags(int i) const;
    bool phraseText(int i, std::string& text) const;
    int32_t phraseSound(int i) const;
    // Phrase id of phrase i, or UINT32_MAX outside the node.
    uint32_t phraseId(int i) const;
    // The variant words of phrase i in this side's form, at most 32.
    std::vector<PhraseVariant> variants(int i) const;
    // The node's trailing list of words.
    std::span<const uint32_t> trailing() const;

private:
    friend class PhraseDatabase;
    PhraseView(PhraseDatabase& db, int side) : m_db(&db), m_side(side) {}
    PhraseDatabase* m_db;
    int m_side;
};

// A read-only phrase database file ("pvd0"): language records with topic trees in up to four
// forms, the text pool ("DAP!"), the variant chunk ("DAL#") and the sound-number table. The
// file is read whole and checked at Open; texts are decoded on demand. A damaged file fails
// the open or yields empty texts, never a crash. Not thread-safe; one object per thread.
class PhraseDatabase {
public:
    PhraseDatabase();
    ~PhraseDatabase();
    PhraseDatabase(const PhraseDatabase&) = delete;
    PhraseDatabase& operator=(const PhraseDatabase&) = delete;

    // Reads and checks `path`. On failure the object is unchanged (an open database stays
    // open). Switches A and B are 0 and the path is the root after a successful open.
    bool Open(const std::filesystem::path& path);
    // The same on bytes already in memory (copied).
    bool OpenBytes(std::string bytes);
    bool isOpen() const { return m_open != nullptr; }

    // The product check done right after opening: record 0 must be the product's first
    // language and record 1 its second; any other database counts as damaged.
    bool matchesProduct(uint32_t firstLanguage, uint32_t secondLanguage) const;

    int recordCount() const;
    uint32_t languageNumber(int record) const; // 0 outside the records
    uint32_t recordFlags(int record) const;    // 0 outside the records
    int sourceRecord() const;
    int targetRecord() const;
    // Selecting refuses a record out of range, without flag bit 0 (source) or 1 (target), or
    // equal to the current one. The current path is re-applied; false leaves all unchanged.
    bool selectSource(int record);
    bool selectTarget(int record);

    // Switches A and B choose the form of the sides that have such forms (record flag bits 2
    // and 3); changing one re-reads both trees and re-applies the path (root if it fails).
    bool switchA() const;
    bool switchB() const;
    void setSwitchA(bool on);
    void setSwitchB(bool on);
    // The form used for `record` with the current switches (0..3).
    int formOf(int record) const;

    // Moves both sides to the node reached by the child indexes of `path` (empty: the root; a
    // -1 ends the path early). False, with nothing moved, when an index is not below the
    // node's child count or a node is damaged.
    bool SelectPath(std::span<const int> path);
    const std::vector<int>& currentPath() const;

    PhraseView sourceView() { return PhraseView(*this, 0); }
    PhraseView targetView() { return PhraseView(*this, 1); }

    // Number of texts in the pool (M).
    uint32_t textCount() const;
    // Text `id` as 8-bit text; false and an empty text for an id outside 0..M-1 or damage.
    bool text(uint32_t id, std::string& out);
    // The sound number of text `id`, -1 outside the table.
    int32_t soundNumber(uint32_t id) const;
    // Variant pairs (tag, text id) of phrase `id`, at most 32 per tag; empty on failure.
    bool variantPairs(uint32_t id, std::vector<std::pair<uint8_t, uint32_t>>& pairs);

    // Files larger than this are refused.
    static constexpr size_t kMaxFileBytes = 256u << 20;

private:
    friend class PhraseView;
    struct Node {
        uint32_t word = 0; // first word of the node in its tree
        uint32_t children = 0;
        uint32_t phrases = 0;
        uint32_t trailing = 0;
    };
    struct Side {
        int record = 0;
        std::vector<uint32_t> tree;
        Node node;
    };
    struct State;

    static bool parseNode(const std::vector<uint32_t>& tree, uint32_t word, Node& node);
    static bool loadTree(const State& s, int record, int form, std::vector<uint32_t>& tree);
    static bool walk(const std::vector<uint32_t>& tree, std::span<const int> path, Node& node);
    bool reload(State& s);

    std::unique_ptr<State> m_open;
};

} // namespace orvida::parlando
