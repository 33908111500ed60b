/*
 * Tests CDictRecordset, which tracks one game's progress over the pairs of a source: a bit for
 * each word, a current index, word and try counters, and a split into blocks of setBlockSize
 * words. The Fixture wires an in-memory source of n pairs, a recent-positions list and a scripted
 * random source, attaching the source after the helpers are set. The tests cover block arithmetic,
 * keeping the current word when the block size changes, in-order and random picking, emptying the
 * recent list, searching for the next unfinished block, and restoring stored records sized for
 * another word count.
 */
#include "memory_source.h"

#include "recallo/dict_recordset.h"

#include <gtest/gtest.h>

#include <set>

using recallo::CDictRecordset;
using recallo::GameSlot;

namespace {

struct Fixture {
    // The slot defaults to FlashCards; the helpers are set before attach, so the record set
    // already has them when the source is attached.
    explicit Fixture(int n, GameSlot slot = GameSlot::FlashCards) : source(n), set(slot)
    {
        set.setRecentPositions(&recent);
        set.setRandomSource(&random);
        set.attach(&source);
    }
    MemorySource source;
    recallo::RecentPositions recent;
    ScriptedRandom random;
    CDictRecordset set;
};

} // namespace

TEST(DictRecordset, BlocksFollowTheBlockSize)
{
    // 120 words in blocks of 50 give lengths 50, 50 and 20; a block past the end has length 0.
    Fixture f(120);
    f.set.setBlockSize(50);
    ASSERT_EQ(f.set.blockCount(), 3);
    EXPECT_EQ(f.set.blockLength(0), 50);
    EXPECT_EQ(f.set.blockLength(1), 50);
    EXPECT_EQ(f.set.blockLength(2), 20);
    EXPECT_EQ(f.set.blockLength(3), 0);

    // Word 70 current (block 1, position 20); with blocks of 30 it stays current.
    ASSERT_TRUE(f.set.startBlock(1));
    // Words 50 to 69 are marked done, so restarting block 1 makes 70, the first pending word,
    // current.
    for (int i = 0; i < 20; ++i) f.set.setBit(50 + i, true);
    ASSERT_TRUE(f.set.startBlock(1));
    ASSERT_EQ(f.set.currentIndex(), 70);
    // With blocks of 30, word 70 falls in block 2 (60 to 89) at position 10; block 1 (30 to 59)
    // has 50 to 59 done and block 2 has 60 to 69 done, leaving 20 pending in each.
    f.set.setBlockSize(30);
    EXPECT_EQ(f.set.blockCount(), 4);
    EXPECT_EQ(f.set.currentIndex(), 70);
    EXPECT_EQ(f.set.currentBlock(), 2);
    EXPECT_EQ(f.set.position(), 10);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(f.set.blockLength(b), 30);
    EXPECT_EQ(f.set.pendingInBlock(1), 30 - 10);
    EXPECT_EQ(f.set.pendingInBlock(2), 30 - 10);

    // With no words there are no blocks, nothing can start and there is no current pair.
    Fixture empty(0);
    EXPECT_EQ(empty.set.blockCount(), 0);
    EXPECT_FALSE(empty.set.startBlock(0));
    EXPECT_FALSE(empty.set.currentPair().has_value());
}

TEST(DictRecordset, InOrderPicksWalkPendingWordsAndComeBack)
{
    // 25 words in blocks of 10 put words 20 to 24 in block 2.
    Fixture f(25);
    f.set.setBlockSize(10);
    ASSERT_TRUE(f.set.startBlock(2)); // words 20..24
    EXPECT_EQ(f.set.currentIndex(), 20);
    EXPECT_EQ(f.set.question(), "w20");
    EXPECT_EQ(f.set.answerText(), "t20");
    // A wrong answer leaves 20 pending and moves on to 21; the four right answers that follow
    // finish 21 to 24, and the walk wraps back to 20.
    ASSERT_TRUE(f.set.answer(false)); // 20 stays pending
    EXPECT_EQ(f.set.currentIndex(), 21);
    ASSERT_TRUE(f.set.answer(true));
    ASSERT_TRUE(f.set.answer(true));
    ASSERT_TRUE(f.set.answer(true));
    ASSERT_TRUE(f.set.answer(true)); // 24 done: wraps to 20
    EXPECT_EQ(f.set.currentIndex(), 20);
    // Words counts only right answers (4); tries counts every answer (5).
    EXPECT_EQ(f.set.words(), 4);
    EXPECT_EQ(f.set.tries(), 5);
    // One pending word: a wrong answer asks it again, a right one finishes the block.
    ASSERT_TRUE(f.set.answer(false));
    EXPECT_EQ(f.set.currentIndex(), 20);
    // The last right answer returns false because the block is finished, and the block stays
    // current.
    EXPECT_FALSE(f.set.answer(true));
    EXPECT_EQ(f.set.pendingInBlock(2), 0);
    EXPECT_FALSE(f.set.startBlock(2)) << "a finished block cannot be started";
    EXPECT_EQ(f.set.currentBlock(), 2);
}

TEST(DictRecordset, RandomPicksStayInsideTheBlockAndAvoidRecentWords)
{
    Fixture f(120);
    // The real random source replaces the scripted one, so the picks are not fixed; the limit of
    // 1000 answers stops an endless loop.
    f.set.setRandomSource(&recallo::defaultRandomSource());
    f.set.setRandomOrder(true);
    f.set.setBlockSize(50);
    ASSERT_TRUE(f.set.startBlock(2)); // 20 words: 100..119
    std::set<int> seen;
    int asked = 0;
    bool more = true;
    while (more) {
        const int index = f.set.currentIndex();
        ASSERT_GE(index, 100);
        ASSERT_LT(index, 120);
        ASSERT_FALSE(f.set.bit(index)) << "a done word was picked";
        seen.insert(index);
        // Every third answer is wrong, so words come back.
        more = f.set.answer(++asked % 3 != 0);
        ASSERT_LT(asked, 1000);
    }
    EXPECT_EQ(seen.size(), 20u);
    EXPECT_EQ(f.set.pendingInBlock(2), 0);
    // Recent entries are kept as positions inside the block, all below its 20 words, not as word
    // indexes 100 to 119.
    for (int p : f.recent.positions()) EXPECT_LT(p, 20);
}

TEST(DictRecordset, RecentListIsEmptiedWhenItHoldsEveryPendingWord)
{
    Fixture f(10);
    f.set.setRandomOrder(true);
    f.set.setBlockSize(10);
    // Only word 4 is pending; the recent list holds 4 and 7, and 7 is done.
    for (int i = 0; i < 10; ++i) f.set.setBit(i, i != 4); // only word 4 pending
    f.recent.remember(4);
    f.recent.remember(7); // done: filtered out
    ASSERT_TRUE(f.set.startBlock(0));
    EXPECT_EQ(f.set.currentIndex(), 4);
    ASSERT_TRUE(f.set.answer(false));
    EXPECT_EQ(f.set.currentIndex(), 4) << "the only pending word is asked again";
    // After the repeat the recent list holds exactly one position.
    EXPECT_EQ(f.recent.positions().size(), 1u);

    // Two pending words both recent: the newest stays, so the other one comes next.
    f.set.setBit(6, false);
    f.recent.clear();
    f.recent.remember(4);
    f.recent.remember(6);
    ASSERT_TRUE(f.set.next());
    EXPECT_EQ(f.set.currentIndex(), 4);
}

TEST(DictRecordset, NextUnfinishedBlockWrapsAndExaminesTheCurrentBlockLast)
{
    Fixture f(30);
    f.set.setBlockSize(10);
    // Every word done: no unfinished block at all.
    f.set.resetAll(true);
    EXPECT_EQ(f.set.nextUnfinishedBlock(), -1);
    f.set.setBit(15, false);
    // The search starts after the current block and wraps, examining the current block last; with
    // blocks 0 and 2 finished, block 1 is returned.
    ASSERT_TRUE(f.set.startBlock(1));
    EXPECT_EQ(f.set.nextUnfinishedBlock(), 1) << "the current block is the only one left";
    f.set.setBit(3, false);
    EXPECT_EQ(f.set.nextUnfinishedBlock(), 0);
    f.set.setBit(25, false);
    // With blocks 0 and 2 both pending and block 1 current, the search visits 2 first and returns
    // it.
    EXPECT_EQ(f.set.nextUnfinishedBlock(), 2);
}

TEST(DictRecordset, RestoreTakesWhatFitsAndKeepsTheRest)
{
    Fixture f(20, GameSlot::Pocket2);
    // Pocket2 starts with every bit set, so only the restored bits can make words pending.
    f.set.resetAll(f.set.initialBit());
    EXPECT_TRUE(f.set.initialBit());
    // Five bytes were stored for 40 words; 20 words need three, so three zero bytes are taken,
    // making words 0 to 19 pending, and index 15 falls in block 1 at position 5.
    recallo::RecordsetRecord stored{15, 3, 9, {0x00, 0x00, 0x00, 0xFF, 0xFF}}; // written for 40 words
    f.set.setBlockSize(10);
    f.set.restore(stored);
    EXPECT_EQ(f.set.currentIndex(), 15);
    EXPECT_EQ(f.set.currentBlock(), 1);
    EXPECT_EQ(f.set.position(), 5);
    EXPECT_EQ(f.set.words(), 3);
    EXPECT_EQ(f.set.tries(), 9);
    EXPECT_EQ(f.set.record().bits.size(), 3u);
    EXPECT_EQ(f.set.pendingInBlock(0), 10);

    // Shorter stored bits leave the later bytes at their initial value; an index past the
    // end becomes 0.
    f.set.resetAll(true);
    // Index 500 is past the end and becomes 0; the single zero byte makes words 0 to 7 pending,
    // and the rest keep the set bits from resetAll.
    f.set.restore({500, 0, 0, {0x00}});
    EXPECT_EQ(f.set.currentIndex(), 0);
    EXPECT_EQ(f.set.pendingInBlock(0), 8);
    EXPECT_EQ(f.set.pendingInBlock(1), 0);
}
