/*
 * Tests the four games built on record sets: flash cards, the translation test with its distractor
 * choice, spelling, and pockets that pass words along a chain of four record sets. makeSet gives
 * each game a record set over an in-memory source with blocks of 10 words, reset to its slot's
 * initial bit, and the games act on that set. The tests check how each action changes the pending
 * words, the word and try counters, and the next-block summary, including one-word dictionaries
 * and starting over after a block is finished.
 */
#include "memory_source.h"

#include "recallo/games.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace recallo;

namespace {

std::unique_ptr<CDictRecordset> makeSet(MemorySource& source, GameSlot slot, RecentPositions& recent)
{
    // The recent list and source are set before the block size and reset, which need the attached
    // source to know the word count.
    auto set = std::make_unique<CDictRecordset>(slot);
    set->setRecentPositions(&recent);
    set->attach(&source);
    set->setBlockSize(10);
    set->resetAll(set->initialBit());
    return set;
}

} // namespace

TEST(FlashCards, SkipAsksAgainAndDropFinishes)
{
    MemorySource source(12);
    RecentPositions recent;
    auto set = makeSet(source, GameSlot::FlashCards, recent);
    FlashCardsGame game(*set);
    // 12 words in blocks of 10 leave only words 10 and 11 in block 1.
    ASSERT_TRUE(game.startBlock(1)); // words 10, 11
    EXPECT_TRUE(game.drop());
    EXPECT_EQ(game.pending(), 1);
    // Skip counts a try but leaves 11 pending and current, and the drop after it finishes the
    // block.
    EXPECT_TRUE(game.skip());
    EXPECT_EQ(set->currentIndex(), 11);
    EXPECT_FALSE(game.drop());
    const BlockSummary s = game.summary();
    // Block 0 is still unfinished, so it comes next; two drops and a skip give 2 words and 3
    // tries.
    EXPECT_EQ(s.nextBlock, 0);
    EXPECT_EQ(s.words, 2);
    EXPECT_EQ(s.tries, 3);

    // Start over on the last unfinished block: every word back.
    set->resetAll(true);
    // With every word done there is no next block; startOver still succeeds, starts at block 0,
    // makes block 1's two words pending again and clears the tries.
    EXPECT_EQ(game.summary().nextBlock, -1);
    ASSERT_TRUE(game.startOver());
    EXPECT_EQ(game.currentBlock(), 0);
    EXPECT_EQ(set->pendingInBlock(1), 2);
    EXPECT_EQ(set->tries(), 0);
}

TEST(Distractors, PreferTheSamePartOfSpeechThenAnything)
{
    // Entries 3 and 7 share the current word's part of speech (17); the rest are nouns.
    auto pos = [](int i) -> uint8_t { return (i == 3 || i == 7 || i == 5) ? 17 : 8; };
    for (int start = 0; start < 10; ++start) {
        ScriptedRandom random({start, start, start});
        // Each start value is fed to all three random draws; whatever it is, the choice must leave
        // out 5, give three different words and include both 3 and 7.
        const auto d = chooseDistractors(10, 5, pos, random);
        EXPECT_TRUE(std::find(d.begin(), d.end(), 5) == d.end());
        std::set<int> distinct(d.begin(), d.end());
        EXPECT_EQ(distinct.size(), 3u);
        EXPECT_TRUE(distinct.count(3) && distinct.count(7)) << "start " << start;
    }
    ScriptedRandom random;
    // With one entry only the current word exists, so all three slots hold 0; with two entries
    // they all hold the other word.
    EXPECT_EQ(chooseDistractors(1, 0, pos, random), (std::array<int, 3>{0, 0, 0}));
    const auto two = chooseDistractors(2, 0, pos, random);
    EXPECT_EQ(two, (std::array<int, 3>{1, 1, 1}));
    // With three entries and current word 1, both others are used and word 1 never appears.
    const auto three = chooseDistractors(3, 1, pos, random);
    EXPECT_NE(three[0], three[1]);
    for (int d : three) EXPECT_NE(d, 1);
}

TEST(TranslationTest, OneWordMakesEveryButtonRight)
{
    MemorySource source(1);
    RecentPositions recent;
    auto set = makeSet(source, GameSlot::TranslationTest, recent);
    ScriptedRandom random;
    TranslationTestGame game(*set, &random);
    ASSERT_TRUE(game.startBlock(0));
    // With one word there are no other translations, so every option is t0 and every button counts
    // as correct.
    for (const std::string& option : game.options()) EXPECT_EQ(option, "t0");
    for (int b = 0; b < 4; ++b) EXPECT_EQ(game.click(b), TranslationTestGame::Click::Correct);
    // Finish returns false because the only word is done; four correct clicks count as one word
    // and one try.
    EXPECT_FALSE(game.finish());
    EXPECT_EQ(set->words(), 1);
    EXPECT_EQ(set->tries(), 1);
}

TEST(TranslationTest, TwoWrongClicksThenTheRightOne)
{
    MemorySource source(10);
    RecentPositions recent;
    auto set = makeSet(source, GameSlot::TranslationTest, recent);
    ScriptedRandom random({4, 6, 8, 1}); // r = 1: the right answer goes to button 2
    TranslationTestGame game(*set, &random);
    ASSERT_TRUE(game.startBlock(0));
    const auto& options = game.options();
    // The right answer is at index 1 and the other three options are different texts, so all four
    // are distinct.
    EXPECT_EQ(options[1], "t0");
    std::set<std::string> texts(options.begin(), options.end());
    EXPECT_EQ(texts.size(), 4u);

    EXPECT_EQ(game.click(0), TranslationTestGame::Click::Wrong);
    // Marked buttons ignore further clicks.
    EXPECT_EQ(game.click(0), TranslationTestGame::Click::Ignored) << "a marked button does nothing";
    EXPECT_EQ(game.click(3), TranslationTestGame::Click::Wrong);
    EXPECT_TRUE(game.isMarkedWrong(0));
    EXPECT_EQ(game.click(1), TranslationTestGame::Click::Correct);
    EXPECT_TRUE(game.finish());
    // Two wrong clicks and the right one make 3 tries, and the word is not counted as known; the
    // game moves on to word 1.
    EXPECT_EQ(set->tries(), 3);
    EXPECT_EQ(set->words(), 0);
    EXPECT_FALSE(set->bit(0)) << "the word stays pending";
    EXPECT_EQ(set->currentIndex(), 1);
    EXPECT_EQ(game.wrongClicks(), 0) << "the next word starts without marks";
}

TEST(SpellItRight, CountsOnlyWrongAnswers)
{
    MemorySource source(3);
    source.m_pairs[0].translation = "ice-cream";
    RecentPositions recent;
    auto set = makeSet(source, GameSlot::SpellItRight, recent);
    SpellItRightGame game(*set);
    ASSERT_TRUE(game.startBlock(0));
    // A one-letter mistake does not count as a try, so the learner may correct it.
    EXPECT_EQ(game.check("ice cram"), SpellingVerdict::OneMistake);
    EXPECT_EQ(set->tries(), 0);
    EXPECT_EQ(game.check("ise kream"), SpellingVerdict::Wrong);
    EXPECT_EQ(set->tries(), 1);
    EXPECT_EQ(game.check("Ice Cream"), SpellingVerdict::Correct);
    EXPECT_TRUE(game.finish());
    EXPECT_EQ(set->words(), 1);
    // Only the wrong answer and the final right one count, giving 2 tries.
    EXPECT_EQ(set->tries(), 2);
}

TEST(Pockets, WordsMoveBetweenPocketsAndLeaveFromTheLast)
{
    MemorySource source(4);
    RecentPositions recent;
    std::array<std::unique_ptr<CDictRecordset>, 4> sets;
    // Slots 3 to 6 are the four pockets, all sharing one source and one recent list.
    for (int p = 0; p < 4; ++p) sets[static_cast<size_t>(p)] = makeSet(source, GameSlot(3 + p), recent);
    PocketsGame game({sets[0].get(), sets[1].get(), sets[2].get(), sets[3].get()});
    ASSERT_TRUE(game.startBlock(0));
    EXPECT_EQ(game.count(0), 4);
    EXPECT_EQ(game.count(1), 0);
    // Checking an empty pocket reports it as Empty.
    EXPECT_EQ(game.check(1), PocketsGame::Choice::Empty);

    ASSERT_TRUE(game.open(0));
    EXPECT_TRUE(game.gotIt());  // word 0 -> pocket 2
    EXPECT_TRUE(game.forgot()); // word 1 stays in pocket 1
    EXPECT_EQ(game.count(0), 3);
    EXPECT_EQ(game.count(1), 1);
    // The pocket 1 set gets the counters: two answers are two tries, and one word was got.
    EXPECT_EQ(sets[0]->tries(), 2);
    EXPECT_EQ(sets[0]->words(), 1);

    // Pocket 2 while pocket 1 still holds words: warned, but "Ignore" drills it.
    EXPECT_EQ(game.check(1), PocketsGame::Choice::NotLowest);
    ASSERT_TRUE(game.open(1));
    // GotIt returns false when the opened pocket is left empty.
    EXPECT_FALSE(game.gotIt()); // word 0 -> pocket 3; pocket 2 is empty now
    ASSERT_TRUE(game.open(2));
    EXPECT_FALSE(game.gotIt()); // -> pocket 4
    EXPECT_EQ(game.count(3), 1);
    ASSERT_TRUE(game.open(3));
    // Got right in the last pocket, the word leaves every pocket, so only the three words still in
    // pocket 1 remain.
    EXPECT_FALSE(game.gotIt()); // leaves every pocket
    for (int p = 1; p < 4; ++p) EXPECT_EQ(game.count(p), 0);
    EXPECT_EQ(game.count(0), 3);
    EXPECT_EQ(game.summary().words, 1);

    // Empty the block: then it is finished, and start over puts every word in pocket 1.
    ASSERT_TRUE(game.open(0));
    // The loop forgets until pocket 1's tries reach 3; resetBlock then marks every word of block 0
    // out of pocket 1, so all pockets are empty.
    while (game.forgot() && sets[0]->tries() < 3) {}
    sets[0]->resetBlock(0, true);
    EXPECT_TRUE(game.allEmpty());
    EXPECT_EQ(game.summary().nextBlock, -1);
    ASSERT_TRUE(game.startOver());
    EXPECT_EQ(game.count(0), 4);
    EXPECT_EQ(game.count(3), 0);
}
