#pragma once

#include "recallo/dict_recordset.h"
#include "recallo/random_source.h"
#include "recallo/spelling.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

// The rules of the four games. Each game drives the record set(s) of its slot(s); the widgets
// show what a game offers and turn clicks into calls. Not thread-safe.
namespace recallo {

// What the block-finished dialog shows.
struct BlockSummary {
    int nextBlock = -1; // the next unfinished block, -1 when every block is done
    int words = 0;
    int tries = 0;
};

// What the games share: the block list, the counters and the resets.
class Game {
public:
    virtual ~Game() = default;

    // The record sets this game drives; the first one carries the block list.
    virtual std::vector<CDictRecordset*> recordsets() const = 0;
    CDictRecordset& primary() const { return *recordsets().front(); }

    // Words = tries = 0 and the block's first word; false when the block has nothing pending.
    virtual bool startBlock(int block);
    // Starts the current block again (showing a page restarts it).
    bool restart() { return startBlock(primary().currentBlock()); }
    int currentBlock() const { return primary().currentBlock(); }
    int blockCount() const { return primary().blockCount(); }
    // Pending words of the current block (the "Left %d" counter).
    virtual int pending() const { return primary().pendingInBlock(currentBlock()); }
    virtual BlockSummary summary() const;

    void setBlockSize(int size);
    void setRandomOrder(bool on);
    void setInverted(bool on);

    // The block-finished dialog's "Start over": the current block (or, when every block is
    // done, the whole dictionary) back to the initial bits, then started.
    bool startOver();
    // Menu resets: the current block / every bit back to the initial values, then start
    // (block 0 after a whole reset).
    bool resetBlock();
    bool resetAll();
};

// One record set, one question at a time: Flash Cards ("Drop" = known, "Skip" = not known).
class FlashCardsGame : public Game {
public:
    explicit FlashCardsGame(CDictRecordset& set) : m_set(set) {}
    std::vector<CDictRecordset*> recordsets() const override { return {&m_set}; }
    // False when the block is finished.
    bool drop() { return m_set.answer(true); }
    bool skip() { return m_set.answer(false); }

private:
    CDictRecordset& m_set;
};

// Three other answers for a multiple-choice question: entries of the same part of speech
// first, any other entry once a walk has gone round the dictionary. `n` entries, `current`
// the asked one; returns entry indices (all `current` when n = 1). Distinct when n allows.
std::array<int, 3> chooseDistractors(int n, int current, const std::function<uint8_t(int)>& partOfSpeechOf,
                                     RandomSource& random);

class TranslationTestGame : public Game {
public:
    enum class Click { Ignored, Wrong, Correct };

    explicit TranslationTestGame(CDictRecordset& set, RandomSource* random = nullptr);
    std::vector<CDictRecordset*> recordsets() const override { return {&m_set}; }
    bool startBlock(int block) override;

    // Builds the four answers of the current word; clears the wrong marks and wrong clicks.
    void prepare();
    const std::array<std::string, 4>& options() const { return m_options; }
    bool isMarkedWrong(int button) const { return m_wrong.at(static_cast<size_t>(button)); }
    int wrongClicks() const { return m_wrongClicks; }
    // A click on button 0..3: a wrong text marks it and counts a try; a marked button is
    // ignored; the right text returns Correct (the caller then waits and calls finish()).
    Click click(int button);
    // Gives the answer (known only when no wrong click came first) and prepares the next
    // word; false when the block is finished.
    bool finish();
    bool skip();

private:
    CDictRecordset& m_set;
    RandomSource* m_random;
    std::array<std::string, 4> m_options;
    std::array<bool, 4> m_wrong{};
    int m_wrongClicks = 0;
};

class SpellItRightGame : public Game {
public:
    explicit SpellItRightGame(CDictRecordset& set) : m_set(set) {}
    std::vector<CDictRecordset*> recordsets() const override { return {&m_set}; }
    // Judges the typed text; a wrong one counts a try, one mistake changes nothing.
    SpellingVerdict check(std::string_view typed);
    // After a correct answer: records it and moves on; false when the block is finished.
    bool finish() { return m_set.answer(true); }
    bool skip() { return m_set.answer(false); }

private:
    CDictRecordset& m_set;
};

// Four pockets over the record sets of slots 3-6; a word moves up on "Got it!" and down on
// "Forgot"; from pocket 4 it leaves all pockets.
class PocketsGame : public Game {
public:
    enum class Choice { Empty, NotLowest, Ok };

    explicit PocketsGame(std::array<CDictRecordset*, 4> pockets) : m_pockets(pockets) {}
    std::vector<CDictRecordset*> recordsets() const override
    {
        return {m_pockets[0], m_pockets[1], m_pockets[2], m_pockets[3]};
    }
    bool startBlock(int block) override;
    // Words of the current block in pocket 0..3.
    int count(int pocket) const;
    bool allEmpty() const;
    // Words left in the chosen pocket (card page), 0 on the overview.
    int pending() const override;
    // Words and tries of pocket 4; the next block with a word in any pocket.
    BlockSummary summary() const override;

    // Whether a pocket may be drilled now (Empty: nothing happens; NotLowest: warn first).
    Choice check(int pocket) const;
    // Starts the current block in all four pockets and drills `pocket`; false when it is empty.
    bool open(int pocket);
    int chosen() const { return m_chosen; }
    CDictRecordset& chosenSet() const { return *m_pockets[static_cast<size_t>(m_chosen)]; }
    // Back to the overview.
    void close() { m_chosen = -1; }
    // Moves the current word up (or out of pocket 4) / down (pocket 1 keeps it), counts the try
    // and picks the next word of the chosen pocket; false when the chosen pocket is empty.
    bool gotIt();
    bool forgot();

private:
    std::array<CDictRecordset*, 4> m_pockets;
    int m_chosen = -1;
};

} // namespace recallo
