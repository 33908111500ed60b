#pragma once

#include "recallo/random_source.h"

#include "common/flashcard/word_pair.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Progress of one game over one dictionary: the block division, one bit per word pair, the
// current word, the pick of the next word and the counters of the current block.
namespace recallo {

using orvida::flashcard::CWordPair;

// What a record set walks: the word pairs of a dictionary. Implemented by CDictFile; tests may
// use a list in memory.
class EntrySource {
public:
    virtual ~EntrySource() = default;
    virtual int entryCount() const = 0;
    // The word pair at `index`, or nothing when it cannot be read (the source then marks
    // itself damaged) or index is out of range.
    virtual std::optional<CWordPair> entry(int index) = 0;
    virtual uint16_t language1() const = 0;
    virtual uint16_t language2() const = 0;
};

// Record-set slots of a dictionary.
enum class GameSlot : int {
    FlashCards = 0,
    TranslationTest = 1,
    SpellItRight = 2,
    Pocket1 = 3,
    Pocket2 = 4,
    Pocket3 = 5,
    Pocket4 = 6,
};
inline constexpr int kSlotCount = 7;
inline constexpr int kDefaultBlockSize = 50;
inline constexpr int kMinBlockSize = 10;
inline constexpr int kMaxBlockSize = 100;

// The stored part of a record set (one record of the statistics file).
struct RecordsetRecord {
    int32_t currentIndex = 0;
    int32_t words = 0;
    int32_t tries = 0;
    std::vector<uint8_t> bits;
    bool operator==(const RecordsetRecord&) const = default;
};

// One game's progress over one dictionary. Bit 1 means done (for a pocket: not in this
// pocket), 0 pending. Not thread-safe.
class CDictRecordset {
public:
    // The initial bit follows from the slot: 0 for slots 0-3, 1 for the pockets 2-4.
    explicit CDictRecordset(GameSlot slot);

    GameSlot slot() const { return m_slot; }
    bool initialBit() const { return m_initialBit; }

    // Binds to a dictionary (not owned): bits resized to its entry count (new bits 0, existing
    // kept), current index, block and position 0, current word pair = entry 0.
    void attach(EntrySource* source);
    EntrySource* source() const { return m_source; }

    // Uses a different random source or recent list (tests); not owned.
    void setRandomSource(RandomSource* random) { m_random = random; }
    void setRecentPositions(RecentPositions* recent) { m_recent = recent; }

    // S in 10..100 (other values are clamped): the current word stays current.
    void setBlockSize(int size);
    int blockSize() const { return m_blockSize; }
    void setRandomOrder(bool on) { m_randomOrder = on; }
    bool randomOrder() const { return m_randomOrder; }
    void setInverted(bool on) { m_inverted = on; }
    bool inverted() const { return m_inverted; }

    int entryCount() const { return m_count; }
    // ceil(N / S); 0 for an empty dictionary.
    int blockCount() const;
    // Number of word pairs of block b (the last one may be shorter); 0 outside.
    int blockLength(int block) const;
    // Pending words of block b.
    int pendingInBlock(int block) const;

    // Makes b current and picks its first word; false (nothing changed but the block) when b
    // has no pending word or does not exist.
    [[nodiscard]] bool startBlock(int block);
    // Records the answer on the current word (bit = correct; words += correct; tries += 1),
    // then picks the next word. False when the block is finished.
    [[nodiscard]] bool answer(bool correct);
    // Picks the next pending word of the current block; false when none is left.
    [[nodiscard]] bool next();
    // The first block with a pending word, starting after the current one, wrapping around and
    // examining the current block last; -1 when no block has one.
    int nextUnfinishedBlock() const;

    bool bit(int index) const;
    void setBit(int index, bool done);
    void resetBlock(int block, bool value);
    void resetAll(bool value);

    int currentBlock() const { return m_block; }
    int position() const { return m_position; }
    int currentIndex() const { return m_index; }
    int words() const { return m_words; }
    int tries() const { return m_tries; }
    void addTry() { ++m_tries; }
    void addWord() { ++m_words; }
    void clearCounters() { m_words = m_tries = 0; }

    // The current word pair, or nothing when none could be read.
    const std::optional<CWordPair>& currentPair() const { return m_current; }
    // Re-reads the current word pair from the dictionary.
    void reloadCurrent();

    // Texts of the current word as UTF-8 (converted from the code page of their language).
    std::string question() const;
    std::string answerText() const;
    std::string questionComment() const;
    std::string answerComment() const;
    // The English part-of-speech name of the current word, empty for none.
    std::string partOfSpeech() const;
    uint16_t questionLanguage() const;
    uint16_t answerLanguage() const;
    // The answer side of any word pair, as UTF-8.
    std::string answerOf(const CWordPair& pair) const;

    // The stored state, and loading it back: the first min(n, own) bytes of the stored bits
    // replace the current ones; a current index outside the dictionary becomes 0.
    RecordsetRecord record() const;
    void restore(const RecordsetRecord& record);

private:
    int blockStart(int block) const { return block * m_blockSize; }
    int firstPendingFrom(int block, int from) const;
    int randomPick(int block);
    void setCurrent(int block, int position);

    GameSlot m_slot;
    bool m_initialBit;
    EntrySource* m_source = nullptr;
    RandomSource* m_random;
    RecentPositions* m_recent;
    int m_count = 0;
    int m_blockSize = kDefaultBlockSize;
    bool m_randomOrder = false;
    bool m_inverted = false;
    int m_block = 0;
    int m_position = 0;
    int m_index = 0;
    int m_words = 0;
    int m_tries = 0;
    std::vector<uint8_t> m_bits;
    std::optional<CWordPair> m_current;
};

} // namespace recallo
