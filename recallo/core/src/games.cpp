/*
 * Drives games over the progress recordsets: Game starts and resets blocks for all recordsets a
 * game uses and takes its summary from primary(). TranslationTestGame builds four answer choices
 * per question, three of them from chooseDistractors, which prefers entries with the same part of
 * speech; SpellItRightGame judges a typed answer. PocketsGame spreads entries over four
 * recordsets, where a cleared bit puts an entry in that pocket and gotIt and forgot move it one
 * pocket up or down. Counters change through answer, addTry and addWord on the recordsets.
 */
#include "recallo/games.h"

#include <algorithm>

namespace recallo {

bool Game::startBlock(int block)
{
    bool any = false;
    for (CDictRecordset* set : recordsets()) {
        set->clearCounters();
        // The call stands before the ||, so every recordset is started even after one has
        // succeeded.
        any = set->startBlock(block) || any;
    }
    // Succeeds only when the primary set has pending entries in the block and at least one set
    // found a current entry.
    return primary().pendingInBlock(block) > 0 && any;
}

BlockSummary Game::summary() const
{
    const CDictRecordset& set = primary();
    return {set.nextUnfinishedBlock(), set.words(), set.tries()};
}

void Game::setBlockSize(int size)
{
    for (CDictRecordset* set : recordsets()) set->setBlockSize(size);
}

void Game::setRandomOrder(bool on)
{
    for (CDictRecordset* set : recordsets()) set->setRandomOrder(on);
}

void Game::setInverted(bool on)
{
    for (CDictRecordset* set : recordsets()) set->setInverted(on);
}

bool Game::startOver()
{
    // When no block has pending entries everything is reset and play returns to block 0; otherwise
    // only the current block is reset.
    if (summary().nextBlock < 0) return resetAll();
    return resetBlock();
}

bool Game::resetBlock()
{
    const int block = currentBlock();
    for (CDictRecordset* set : recordsets()) set->resetBlock(block, set->initialBit());
    return startBlock(block);
}

bool Game::resetAll()
{
    for (CDictRecordset* set : recordsets()) set->resetAll(set->initialBit());
    return startBlock(0);
}

std::array<int, 3> chooseDistractors(int n, int current, const std::function<uint8_t(int)>& partOfSpeechOf,
                                     RandomSource& random)
{
    // With one entry or none, all three choices are the current entry itself.
    if (n <= 1) return {current, current, current};
    const uint8_t wanted = partOfSpeechOf(current);
    bool wrapped = false; // once any walk for this word has gone round, any entry counts
    std::array<int, 3> chosen{-1, -1, -1};
    for (int k = 0; k < 3; ++k) {
        // Each walk begins at a random entry other than the current one and moves forward,
        // wrapping at n.
        int start = random.below(n);
        if (start == current) start = (start + 1) % n;
        // Distinct picks are required only when enough other entries exist: with n = 3 the third
        // pick may repeat one of the first two.
        const bool mustDiffer = n >= k + 2;
        auto counts = [&](int i) {
            if (i == current) return false;
            if (mustDiffer && std::find(chosen.begin(), chosen.begin() + k, i) != chosen.begin() + k) return false;
            // Before any walk has wrapped, only entries with the current word's part of speech
            // count.
            return wrapped || partOfSpeechOf(i) == wanted;
        };
        int pick = -1;
        int i = start;
        // Two rounds always suffice: the first ends at the start, after which anything counts.
        for (int step = 0; step < 2 * n + 2 && pick < 0; ++step) {
            i = (i + 1) % n;
            if (counts(i)) {
                pick = i;
            } else if (i == start) {
                wrapped = true;
            }
        }
        // If no entry counted, the entry after the current one is used.
        chosen[static_cast<size_t>(k)] = pick >= 0 ? pick : (current + 1) % n;
    }
    return chosen;
}

TranslationTestGame::TranslationTestGame(CDictRecordset& set, RandomSource* random)
    : m_set(set), m_random(random ? random : &defaultRandomSource())
{
}

bool TranslationTestGame::startBlock(int block)
{
    const bool ok = Game::startBlock(block);
    if (ok) prepare();
    return ok;
}

void TranslationTestGame::prepare()
{
    m_wrong = {};
    m_wrongClicks = 0;
    m_options = {};
    // Without a current pair or source the options stay empty strings.
    if (!m_set.currentPair() || !m_set.source()) return;
    EntrySource& source = *m_set.source();
    const int current = m_set.currentIndex();
    m_random->reseed();
    const auto others = chooseDistractors(
        m_set.entryCount(), current,
        [&](int i) {
            if (i == current) return m_set.currentPair()->partOfSpeech;
            const auto pair = source.entry(i);
            // An unreadable entry reports 255 as its part of speech.
            return pair ? pair->partOfSpeech : uint8_t(255);
        },
        *m_random);
    for (size_t k = 0; k < 3; ++k) {
        const int index = others[k];
        // chooseDistractors returns the current index for tiny dictionaries, and then that option
        // shows the right answer too.
        if (index == current) {
            m_options[k] = m_set.answerText();
        } else if (const auto pair = source.entry(index)) {
            m_options[k] = m_set.answerOf(*pair);
        }
    }
    m_options[3] = m_set.answerText();
    const int r = m_random->below(4);
    // r = 3 keeps the right answer last; r = 1 swaps it into slot 1 and that slot's text into slot
    // 3.
    if (r < 3) std::swap(m_options[3], m_options[static_cast<size_t>(r)]);
}

TranslationTestGame::Click TranslationTestGame::click(int button)
{
    // A button already found wrong is ignored, so each wrong button counts one try at most.
    if (button < 0 || button > 3 || m_wrong[static_cast<size_t>(button)]) return Click::Ignored;
    // Answers are compared by text, so a choice whose text equals the answer counts as correct.
    if (m_options[static_cast<size_t>(button)] != m_set.answerText()) {
        m_wrong[static_cast<size_t>(button)] = true;
        ++m_wrongClicks;
        m_set.addTry();
        return Click::Wrong;
    }
    // A correct click does not advance; finish does.
    return Click::Correct;
}

bool TranslationTestGame::finish()
{
    // The entry is marked done only if no wrong button was clicked before the right one.
    const bool more = m_set.answer(m_wrongClicks == 0);
    if (more) prepare();
    return more;
}

bool TranslationTestGame::skip()
{
    // Skipping counts as a wrong answer, so the entry stays pending.
    const bool more = m_set.answer(false);
    if (more) prepare();
    return more;
}

SpellingVerdict SpellItRightGame::check(std::string_view typed)
{
    const SpellingVerdict verdict = judgeSpelling(typed, m_set.answerText());
    // Only a Wrong verdict adds a try here.
    if (verdict == SpellingVerdict::Wrong) m_set.addTry();
    return verdict;
}

bool PocketsGame::startBlock(int block)
{
    m_chosen = -1;
    // Unlike Game::startBlock the results are ignored; starting succeeds whenever any pocket holds
    // entries of the block.
    for (CDictRecordset* set : recordsets()) {
        set->clearCounters();
        (void)set->startBlock(block);
    }
    return !allEmpty();
}

int PocketsGame::count(int pocket) const
{
    const CDictRecordset& set = *m_pockets.at(static_cast<size_t>(pocket));
    // A pocket's size is the number of entries in the current block whose bit is clear.
    return set.pendingInBlock(set.currentBlock());
}

bool PocketsGame::allEmpty() const
{
    for (int p = 0; p < 4; ++p) {
        if (count(p) > 0) return false;
    }
    return true;
}

int PocketsGame::pending() const { return m_chosen < 0 ? 0 : count(m_chosen); }

BlockSummary PocketsGame::summary() const
{
    int next = -1;
    const int blocks = blockCount();
    const int current = currentBlock();
    // Looks for the next block with anything in any pocket, checking the blocks after the current
    // one first and the current one last.
    for (int k = 1; k <= blocks && next < 0; ++k) {
        const int b = (current + k) % blocks;
        for (const CDictRecordset* set : m_pockets) {
            if (set->pendingInBlock(b) > 0) {
                next = b;
                break;
            }
        }
    }
    // Words and tries come from pocket 3 only.
    return {next, m_pockets[3]->words(), m_pockets[3]->tries()};
}

PocketsGame::Choice PocketsGame::check(int pocket) const
{
    // Only the lowest non-empty pocket may be opened: with counts 0, 2, 5, 1, choosing pocket 2
    // gives NotLowest because pocket 1 is not empty.
    if (pocket < 0 || pocket > 3 || count(pocket) == 0) return Choice::Empty;
    for (int p = 0; p < pocket; ++p) {
        if (count(p) > 0) return Choice::NotLowest;
    }
    return Choice::Ok;
}

bool PocketsGame::open(int pocket)
{
    if (pocket < 0 || pocket > 3) return false;
    const int block = currentBlock();
    // Every pocket restarts at the block so each one's current entry reflects moves made earlier.
    for (CDictRecordset* set : m_pockets) (void)set->startBlock(block);
    if (count(pocket) == 0) return false;
    m_chosen = pocket;
    // Only the chosen pocket's counters restart.
    chosenSet().clearCounters();
    return true;
}

bool PocketsGame::gotIt()
{
    if (m_chosen < 0) return false;
    CDictRecordset& set = chosenSet();
    const int index = set.currentIndex();
    // The entry leaves this pocket and enters the next one up; from pocket 3 it only leaves.
    set.setBit(index, true);
    set.addTry();
    set.addWord();
    if (m_chosen < 3) m_pockets[static_cast<size_t>(m_chosen + 1)]->setBit(index, false);
    return set.next();
}

bool PocketsGame::forgot()
{
    if (m_chosen < 0) return false;
    CDictRecordset& set = chosenSet();
    const int index = set.currentIndex();
    set.setBit(index, true);
    set.addTry();
    // The entry moves down one pocket; in pocket 0 the bit is set and then cleared in the same
    // set, so the entry stays there.
    m_pockets[static_cast<size_t>(std::max(0, m_chosen - 1))]->setBit(index, false);
    return set.next();
}

} // namespace recallo
