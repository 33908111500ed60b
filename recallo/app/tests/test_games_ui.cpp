/*
 * Plays each game through the real window on a six-word starter dictionary. The tests cover flash
 * cards, the translation test, spelling, the pockets and their warning, and saving statistics at
 * exit. They also cover a damaged dictionary, the reset prompts, switching dictionaries from a
 * game page, and two earlier faulty cases. The GamesUi fixture writes the dictionary before it
 * creates the session, so the first run lists it. expectFinished queues the check of the
 * block-finished dialog before the click that ends the block. After a right answer most games
 * pause, so the tests wait with QTRY until buttons are enabled again.
 */
#include "ui_fixture.h"

#include "main_window.h"
#include "pages.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <filesystem>

using namespace recallo;
using namespace recallo::app;

namespace {

// Six pairs, all in one block, so a game starts at "Left 6".
const std::vector<std::array<std::string, 2>> kWords = {
    {"apple", "ябълка"}, {"house", "къща"}, {"ice-cream", "сладолед"},
    {"water", "вода"},   {"bread", "хляб"}, {"friend", "приятел"},
};

std::string translationOf(const QString& question)
{
    // The question card adds a second line (such as "[Noun]"), so only the first line is looked
    // up. An unknown word records a failure and returns an empty string.
    const std::string word = ss(question.section(QLatin1Char('\n'), 0, 0));
    for (const auto& [w, t] : kWords) {
        if (w == word) return t;
    }
    ADD_FAILURE() << "unknown question " << word;
    return {};
}

class GamesUi : public ::testing::Test {
protected:
    GamesUi()
    {
        application();
        // Written before the session exists, so that the session's first-run load finds the file.
        env.writeDictionary("starter.pdb", "Starter", kWords);
        session = std::make_unique<RecalloSession>(env.programFolder(), env.registry());
        session->window().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&session->window()));
    }
    MainWindow& window() { return session->window(); }
    QString left() const { return session->window().leftLabel()->text(); }

    // Expects the block-finished dialog next, checks it and leaves through `button`.
    void expectFinished(int words, int tries, const char* button = "home")
    {
        // The flag is cleared first, so a later check of finishedSeen shows that this dialog was
        // seen.
        finishedSeen = false;
        // The handler runs after expectFinished has returned, so words, tries and button are
        // captured by value.
        onNextModal([=, this](QDialog* dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("blockFinishedDialog"));
            const auto* message = dialog->findChild<QLabel*>(QStringLiteral("finishedMessage"));
            EXPECT_EQ(message->text(), QStringLiteral("Finished all blocks in this dictionary!"));
            EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("finishedCounts"))->text(),
                      QStringLiteral("Words: %1\nTries: %2").arg(words).arg(tries));
            // "next" is hidden because no further block follows.
            EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("next"))->isVisible());
            finishedSeen = true;
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
        });
    }

    // Declared before session, so the session is destroyed first and the environment outlives it.
    UiEnvironment env;
    std::unique_ptr<RecalloSession> session;
    bool finishedSeen = false;
};

} // namespace

TEST_F(GamesUi, FlashCardsWholeBlock)
{
    EXPECT_EQ(window().headerLabel()->text(), QStringLiteral("Welcome to Recallo"));
    QTest::mouseClick(window().homePage()->gameButton(PageId::FlashCards), Qt::LeftButton);
    ASSERT_EQ(window().currentPage(), PageId::FlashCards);
    EXPECT_EQ(window().headerLabel()->text(), QStringLiteral("Flash Cards"));
    EXPECT_EQ(left(), QStringLiteral("Left 6"));
    auto* page = static_cast<FlashCardsPage*>(window().gamePage(PageId::FlashCards));
    EXPECT_EQ(page->questionCard()->text(), QStringLiteral("apple\n[Noun]"));
    EXPECT_EQ(page->answerCard()->text(), QStringLiteral("Show Translation"));
    QTest::mouseClick(page->answerCard(), Qt::LeftButton);
    EXPECT_EQ(page->answerCard()->text(), QStringLiteral("ябълка"));

    // Skipping keeps apple in play, so the count stays at 6.
    QTest::mouseClick(page->skipButton(), Qt::LeftButton); // apple comes back later
    EXPECT_EQ(left(), QStringLiteral("Left 6"));
    // Five drops leave one word, the skipped apple, as the next question.
    for (int i = 0; i < 5; ++i) QTest::mouseClick(page->dropButton(), Qt::LeftButton);
    EXPECT_EQ(left(), QStringLiteral("Left 1"));
    EXPECT_EQ(page->questionCard()->text(), QStringLiteral("apple\n[Noun]"));
    // Worked example: six drops plus the one skip give 6 words and 7 tries.
    expectFinished(6, 7);
    QTest::mouseClick(page->dropButton(), Qt::LeftButton);
    EXPECT_TRUE(finishedSeen);
    EXPECT_EQ(window().currentPage(), PageId::Home);
    // The home page shows no count.
    EXPECT_EQ(window().leftLabel()->text(), QString());
}

TEST_F(GamesUi, TranslationTestWholeBlock)
{
    QTest::mouseClick(window().homePage()->gameButton(PageId::TranslationTest), Qt::LeftButton);
    auto* page = static_cast<TranslationTestPage*>(window().gamePage(PageId::TranslationTest));
    // Counts every answer click, wrong ones included.
    int tries = 0;
    for (int word = 0; word < 6; ++word) {
        const QString expected = qs(translationOf(page->questionCard()->text()));
        int right = -1;
        for (int b = 0; b < 4; ++b) {
            if (page->answerButton(b)->property("answer").toString() == expected) right = b;
        }
        ASSERT_GE(right, 0) << "the right answer is on a button";
        if (word == 0) {
            // A wrong click first: the word then stays pending.
            const int wrong = (right + 1) % 4;
            QTest::mouseClick(page->answerButton(wrong), Qt::LeftButton);
            EXPECT_EQ(page->answerButton(wrong)->property("mark").toString(), QStringLiteral("wrong"));
            ++tries;
        }
        // Worked example: word 0 took 2 clicks and words 1 to 4 took 4, so tries is 6 here. This
        // click and the later right answer to the returning first word make the expected 8.
        if (word == 5) expectFinished(6, tries + 2);
        QTest::mouseClick(page->answerButton(right), Qt::LeftButton);
        ++tries;
        // The skip button is disabled during the pause while the right answer shows.
        EXPECT_FALSE(page->skipButton()->isEnabled()) << "buttons wait while the answer shows";
        if (word == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(page->skipButton()->isEnabled(), 2000);
            // The first word was answered wrong first, so it stays pending and the count is still
            // 6.
            EXPECT_EQ(left(), QStringLiteral("Left 6"));
        }
        if (word < 5) QTRY_VERIFY_WITH_TIMEOUT(page->skipButton()->isEnabled(), 2000);
    }
    // The first word comes back last; it is answered right this time.
    QTRY_VERIFY_WITH_TIMEOUT(finishedSeen || page->skipButton()->isEnabled(), 2000);
    if (!finishedSeen) {
        const QString expected = qs(translationOf(page->questionCard()->text()));
        for (int b = 0; b < 4; ++b) {
            if (page->answerButton(b)->property("answer").toString() == expected) {
                QTest::mouseClick(page->answerButton(b), Qt::LeftButton);
                break;
            }
        }
    }
    QTRY_VERIFY_WITH_TIMEOUT(finishedSeen, 3000);
    EXPECT_EQ(window().currentPage(), PageId::Home);
}

TEST_F(GamesUi, SpellItRightWholeBlock)
{
    QTest::mouseClick(window().homePage()->gameButton(PageId::SpellItRight), Qt::LeftButton);
    auto* page = static_cast<SpellItRightPage*>(window().gamePage(PageId::SpellItRight));
    // Ask the translation of the Bulgarian words instead: the direction switches every page.
    window().setInverted(true);
    EXPECT_TRUE(page->questionCard()->text().startsWith(QStringLiteral("ябълка")));
    // "aple" is one letter away from "apple", which gives the one-mistake message.
    QTest::keyClicks(page->input(), QStringLiteral("aple"));
    QTest::mouseClick(page->okButton(), Qt::LeftButton);
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages.back(), "You have made one mistake in this word.\nPlease try again.");
    EXPECT_EQ(page->input()->text(), QStringLiteral("aple")) << "the input keeps its text";
    page->input()->clear();
    // "pear" gets the general message for a wrong word.
    QTest::keyClicks(page->input(), QStringLiteral("pear"));
    QTest::mouseClick(page->okButton(), Qt::LeftButton);
    EXPECT_EQ(env.messages.back(), "Word entered incorrectly.\nPlease try again.");
    for (int word = 0; word < 6; ++word) {
        const std::string question = ss(page->questionCard()->text().section(QLatin1Char('\n'), 0, 0));
        std::string answer;
        for (const auto& [w, t] : kWords) {
            if (t == question) answer = w;
        }
        ASSERT_FALSE(answer.empty()) << question;
        // The game accepts "Ice Cream" typed for the stored "ice-cream".
        if (answer == "ice-cream") answer = "Ice Cream";
        page->input()->clear();
        QTest::keyClicks(page->input(), qs(answer));
        if (word == 5) expectFinished(6, 7);
        QTest::keyClick(page->input(), Qt::Key_Return);
        EXPECT_TRUE(page->input()->isReadOnly()) << "the right answer shows for a moment";
        if (word < 5) QTRY_VERIFY_WITH_TIMEOUT(!page->input()->isReadOnly(), 2000);
    }
    QTRY_VERIFY_WITH_TIMEOUT(finishedSeen, 3000);
    // Only the two wrong entries before the loop showed messages.
    EXPECT_EQ(env.messages.size(), 2u);
}

TEST_F(GamesUi, PocketsWholeBlock)
{
    QTest::mouseClick(window().homePage()->gameButton(PageId::Pockets), Qt::LeftButton);
    PocketsPage* overview = window().pocketsPage();
    // All six words start in pocket 1.
    EXPECT_EQ(overview->pocketButton(0)->text(), QStringLiteral("Pocket 1\n\n6"));
    EXPECT_EQ(left(), QString());
    // Pocket 2 is empty: nothing happens.
    QTest::mouseClick(overview->pocketButton(1), Qt::LeftButton);
    // An empty pocket does not open the cards page.
    EXPECT_EQ(window().currentPage(), PageId::Pockets);

    auto* cards = static_cast<PocketCardPage*>(window().gamePage(PageId::PocketCards));
    // Clicks "forgot" for the first `forgot` cards and "got it" for the rest, waiting each time
    // until the buttons are enabled after the pause. "got it" is disabled again right after each
    // click.
    auto drill = [&](int pocket, int gotIt, int forgot) {
        QTest::mouseClick(overview->pocketButton(pocket), Qt::LeftButton);
        ASSERT_EQ(window().currentPage(), PageId::PocketCards);
        for (int i = 0; i < gotIt + forgot; ++i) {
            QTRY_VERIFY_WITH_TIMEOUT(cards->gotItButton()->isEnabled(), 2000);
            QTest::mouseClick(i < forgot ? cards->forgotButton() : cards->gotItButton(), Qt::LeftButton);
            EXPECT_FALSE(cards->gotItButton()->isEnabled());
        }
    };
    // Pocket 1: one word forgotten (stays), then all six move up.
    drill(0, 6, 1);
    QTRY_COMPARE_WITH_TIMEOUT(window().currentPage(), PageId::Pockets, 2000);
    EXPECT_EQ(overview->pocketButton(1)->text(), QStringLiteral("Pocket 2\n\n6"));
    // Pocket 3 while pocket 2 holds words: the warning, then "Ignore" is not needed here.
    drill(1, 6, 0);
    QTRY_COMPARE_WITH_TIMEOUT(window().currentPage(), PageId::Pockets, 2000);
    drill(2, 6, 0);
    QTRY_COMPARE_WITH_TIMEOUT(window().currentPage(), PageId::Pockets, 2000);
    EXPECT_EQ(overview->pocketButton(3)->text(), QStringLiteral("Pocket 4\n\n6"));
    QTest::mouseClick(overview->pocketButton(3), Qt::LeftButton);
    for (int i = 0; i < 6; ++i) {
        QTRY_VERIFY_WITH_TIMEOUT(cards->gotItButton()->isEnabled(), 2000);
        // Six got-it clicks in pocket 4 finish the dictionary with 6 tries; "startOver" is pressed
        // to leave.
        if (i == 5) expectFinished(6, 6, "startOver");
        QTest::mouseClick(cards->gotItButton(), Qt::LeftButton);
    }
    QTRY_VERIFY_WITH_TIMEOUT(finishedSeen, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(window().currentPage(), PageId::Pockets, 2000);
    EXPECT_EQ(overview->pocketButton(0)->text(), QStringLiteral("Pocket 1\n\n6")) << "start over: all back in pocket 1";
    EXPECT_EQ(overview->pocketButton(3)->text(), QStringLiteral("Pocket 4\n\n0"));
}

TEST_F(GamesUi, PocketWarningAndIgnore)
{
    QTest::mouseClick(window().homePage()->gameButton(PageId::Pockets), Qt::LeftButton);
    PocketsPage* overview = window().pocketsPage();
    auto* cards = static_cast<PocketCardPage*>(window().gamePage(PageId::PocketCards));
    QTest::mouseClick(overview->pocketButton(0), Qt::LeftButton);
    // One "got it" moves one word to pocket 2, leaving five in pocket 1.
    QTest::mouseClick(cards->gotItButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(cards->gotItButton()->isEnabled(), 2000);
    window().showPage(PageId::Pockets);
    EXPECT_EQ(overview->pocketButton(1)->text(), QStringLiteral("Pocket 2\n\n1"));
    bool warned = false;
    // Pocket 1 still holds five words, so opening pocket 2 brings the warning dialog, and "ignore"
    // opens the cards anyway.
    onNextModal([&](QDialog* dialog) {
        EXPECT_EQ(dialog->objectName(), QStringLiteral("sorryDialog"));
        warned = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("ignore")), Qt::LeftButton);
    });
    QTest::mouseClick(overview->pocketButton(1), Qt::LeftButton);
    EXPECT_TRUE(warned);
    EXPECT_EQ(window().currentPage(), PageId::PocketCards);
    EXPECT_EQ(left(), QStringLiteral("Left 1"));
}

TEST_F(GamesUi, StatisticsAreSavedAtExit)
{
    QTest::mouseClick(window().homePage()->gameButton(PageId::FlashCards), Qt::LeftButton);
    auto* page = static_cast<FlashCardsPage*>(window().gamePage(PageId::FlashCards));
    QTest::mouseClick(page->dropButton(), Qt::LeftButton);
    QTest::mouseClick(page->dropButton(), Qt::LeftButton);
    // The explicit shutdown writes the statistics; the destructor's shutdown then returns at once.
    session->shutdown();
    session.reset();
    // The statistics file is named after the language pair and the dictionary file name.
    EXPECT_TRUE(std::filesystem::exists(env.userFolder() / "EnBg_Starter_pdb.fcs"));
    session = std::make_unique<RecalloSession>(env.programFolder(), env.registry());
    QTest::mouseClick(session->window().homePage()->gameButton(PageId::FlashCards), Qt::LeftButton);
    // Two drops saved before the restart leave 4 of the 6 words.
    EXPECT_EQ(left(), QStringLiteral("Left 4"));
    EXPECT_TRUE(env.messages.empty());
}

TEST_F(GamesUi, DamagedDictionaryReturnsHome)
{
    // The session is ended before the file is changed, and a new session loads the changed file.
    session.reset();
    // A second dictionary whose fourth entry reaches past the end of the file.
    env.writeDictionary("broken.pdb", "Broken", kWords);
    const auto path = env.programFolder() / "Dictionaries/broken.pdb";
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(130 + 3 * 4);
    const char big[4] = {char(0xFF), char(0x7F), 0, 0};
    f.write(big, 4);
    f.close();
    // A count of 0 makes the next session a first run again, and after it the list holds both
    // dictionaries.
    env.registry().setValue("Software\\Orvida\\RC-WIND-ENBG-NT-3130\\Recallo\\Settings", "n_times_runned",
                            orvida::RegistryValue::fromDword(0));
    session = std::make_unique<RecalloSession>(env.programFolder(), env.registry());
    ASSERT_EQ(session->list().size(), 2);
    window().selectDictionary(0); // "Broken" sorts first
    QTest::mouseClick(window().homePage()->gameButton(PageId::FlashCards), Qt::LeftButton);
    auto* page = static_cast<FlashCardsPage*>(window().gamePage(PageId::FlashCards));
    // Drops until the page changes, at most four times, with a short wait after each drop for the
    // page switch.
    for (int i = 0; i < 4 && window().currentPage() == PageId::FlashCards; ++i) {
        QTest::mouseClick(page->dropButton(), Qt::LeftButton);
        QTest::qWait(20);
    }
    QTRY_COMPARE_WITH_TIMEOUT(window().currentPage(), PageId::Home, 2000);
    ASSERT_FALSE(env.messages.empty());
    // The first message is the one about the damaged record.
    EXPECT_EQ(env.messages[0], "Damaged record found.\nThe database may be corrupted or unknown format used.");
    // The games now refuse it; the program goes on with the other dictionary.
    QTest::mouseClick(window().homePage()->gameButton(PageId::FlashCards), Qt::LeftButton);
    EXPECT_EQ(env.messages.back(), "This dictionary is currupted");
    // The other dictionary still plays.
    window().selectDictionary(1);
    QTest::mouseClick(window().homePage()->gameButton(PageId::FlashCards), Qt::LeftButton);
    EXPECT_EQ(window().currentPage(), PageId::FlashCards);
}

// fontconfig keeps a few blocks of its configuration until the process ends; they are not
// ours and LeakSanitizer would count them.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// The reset entries ask with OK/Cancel; Cancel changes nothing.
TEST_F(GamesUi, ResetBlockAsksFirst)
{
    QTest::mouseClick(window().homePage()->gameButton(PageId::FlashCards), Qt::LeftButton);
    auto* page = static_cast<FlashCardsPage*>(window().gamePage(PageId::FlashCards));
    QTest::mouseClick(page->dropButton(), Qt::LeftButton);
    QTest::mouseClick(page->dropButton(), Qt::LeftButton);
    ASSERT_EQ(left(), QStringLiteral("Left 4"));
    // The fixture answers No, so the block reset changes nothing and the count stays 4.
    env.answerYes = false;
    window().action("resetBlockAction")->trigger();
    ASSERT_EQ(env.questions.size(), 1u);
    EXPECT_EQ(env.questions[0], "Reset all statistics for this block?");
    EXPECT_EQ(left(), QStringLiteral("Left 4"));
    env.answerYes = true;
    // Yes this time: resetting the whole dictionary brings back all 6 words.
    window().action("resetDictionaryAction")->trigger();
    EXPECT_EQ(env.questions.back(), "Reset all statistics for this dictionary?");
    EXPECT_EQ(left(), QStringLiteral("Left 6"));
    // Nothing to reset on the home page: the entries are disabled there.
    window().showPage(PageId::Home);
    // The home page disables the block reset and also the search entry.
    EXPECT_FALSE(window().action("resetBlockAction")->isEnabled());
    EXPECT_FALSE(window().action("findInDictionaryAction")->isEnabled());
}

// Choosing another dictionary from a game page drills it there at once.
TEST_F(GamesUi, ChoosingAnotherDictionaryKeepsTheGamePage)
{
    session.reset();
    env.writeDictionary("more.pdb", "Animals", {{"cat", "котка"}, {"dog", "куче"}});
    env.registry().setValue("Software\\Orvida\\RC-WIND-ENBG-NT-3130\\Recallo\\Settings", "n_times_runned",
                            orvida::RegistryValue::fromDword(0));
    session = std::make_unique<RecalloSession>(env.programFolder(), env.registry());
    ASSERT_EQ(session->list().size(), 2);
    // After the first-run load the list's current dictionary is Animals, so the game starts on its
    // 2 words.
    ASSERT_EQ(session->list().current()->name(), "Animals");
    window().showPage(PageId::SpellItRight);
    window().setInverted(true);
    EXPECT_EQ(left(), QStringLiteral("Left 2"));
    window().selectDictionary(1); // Starter
    EXPECT_EQ(window().currentPage(), PageId::SpellItRight);
    EXPECT_EQ(left(), QStringLiteral("Left 6"));
    // Switching dictionaries drops the inverted direction set above.
    EXPECT_FALSE(session->list().invertDirection()) << "a new dictionary starts in the first direction";
    EXPECT_EQ(window().directionCombo()->currentIndex(), 0);
    auto* page = static_cast<SpellItRightPage*>(window().gamePage(PageId::SpellItRight));
    EXPECT_EQ(page->questionCard()->text(), QStringLiteral("apple\n[Noun]"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("dictionaryTitle"))->text(), QStringLiteral("Dictionary: Starter (Eng-Bul)"));

    // From the pocket cards the overview of the new dictionary's pockets follows.
    window().showPage(PageId::Pockets);
    QTest::mouseClick(window().pocketsPage()->pocketButton(0), Qt::LeftButton);
    ASSERT_EQ(window().currentPage(), PageId::PocketCards);
    // From the cards page, choosing another dictionary leads to the pockets overview, where the
    // two Animals words wait in pocket 1.
    window().selectDictionary(0);
    EXPECT_EQ(window().currentPage(), PageId::Pockets);
    EXPECT_EQ(window().pocketsPage()->pocketButton(0)->text(), QStringLiteral("Pocket 1\n\n2"));
}

// Regression: after "Next" in the block-finished dialog of the pocket cards, the overview's
// block list still showed the finished block as the current one.
TEST_F(GamesUi, PocketsNextBlockIsShownOnTheOverview)
{
    session.reset();
    std::vector<std::array<std::string, 2>> words;
    // Twelve words, so with a block size of 10 block 0 holds 10 words and block 1 holds 2.
    for (int i = 0; i < 12; ++i) words.push_back({"word" + std::to_string(i), "дума"});
    env.writeDictionary("two-blocks.pdb", "Blocks", words);
    env.registry().setValue("Software\\Orvida\\RC-WIND-ENBG-NT-3130\\Recallo\\Settings", "n_times_runned",
                            orvida::RegistryValue::fromDword(0));
    session = std::make_unique<RecalloSession>(env.programFolder(), env.registry());
    ASSERT_EQ(session->list().current()->name(), "Blocks");
    session->list().setBlockSize(10);
    // Selecting again applies the new block size to the window.
    window().selectDictionary(session->list().currentIndex());
    // Every word of block 0 but the first has left the pockets; the first waits in pocket 4.
    CDictFile& dict = *session->list().current();
    // This and the next step give the state the comment above describes: the overview shows one
    // word in pocket 4.
    for (int slot = 3; slot <= 6; ++slot) {
        dict.recordset(GameSlot(slot)).resetBlock(0, true);
    }
    dict.recordset(GameSlot::Pocket4).setBit(0, false);
    window().showPage(PageId::Pockets);
    PocketsPage* overview = window().pocketsPage();
    ASSERT_EQ(overview->pocketButton(3)->text(), QStringLiteral("Pocket 4\n\n1"));
    QTest::mouseClick(overview->pocketButton(3), Qt::LeftButton);
    ASSERT_EQ(window().currentPage(), PageId::PocketCards);
    bool seen = false;
    onNextModal([&](QDialog* dialog) {
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("finishedMessage"))->text(),
                  QStringLiteral("Current block is finished!"));
        seen = true;
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("next")), Qt::LeftButton);
    });
    auto* cards = static_cast<PocketCardPage*>(window().gamePage(PageId::PocketCards));
    // The one "got it" finishes block 0, and "next" then moves on to block 1.
    QTest::mouseClick(cards->gotItButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(seen, 3000);
    QTRY_COMPARE_WITH_TIMEOUT(window().currentPage(), PageId::Pockets, 2000);
    // Block 1's two words start in pocket 1.
    EXPECT_EQ(overview->pocketButton(0)->text(), QStringLiteral("Pocket 1\n\n2"));
    // Row 1 of the block list is block 1, the new current block.
    EXPECT_EQ(overview->blockList()->currentRow(), 1);
}

// Regression: leaving the page during the pause after a right answer let the delayed answer
// open the block-finished dialog over the home page.
TEST_F(GamesUi, LeavingDuringThePauseKeepsTheAnswerButShowsNothing)
{
    CDictFile& dict = *session->list().current();
    CDictRecordset& set = dict.recordset(GameSlot::TranslationTest);
    // This and the next step leave only apple unanswered in the block.
    set.resetBlock(0, true);
    set.setBit(0, false); // only "apple" is left
    QTest::mouseClick(window().homePage()->gameButton(PageId::TranslationTest), Qt::LeftButton);
    auto* page = static_cast<TranslationTestPage*>(window().gamePage(PageId::TranslationTest));
    int right = -1;
    for (int b = 0; b < 4; ++b) {
        if (page->answerButton(b)->property("answer").toString() == QStringLiteral("ябълка")) right = b;
    }
    ASSERT_GE(right, 0);
    // The right answer starts the pause before the next step.
    QTest::mouseClick(page->answerButton(right), Qt::LeftButton);
    // Leaves the page while the pause is still running.
    window().showPage(PageId::Home);
    bool dialogShown = false;
    onNextModal([&](QDialog* dialog) {
        dialogShown = true;
        dialog->reject();
    });
    // 700 ms outlasts the pause, so any dialog it would open has had its chance.
    QTest::qWait(700);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(window().currentPage(), PageId::Home);
    // The answer given before leaving is recorded: bit 0 is set and one word is counted.
    EXPECT_TRUE(set.bit(0)) << "the answer was given before the user left";
    EXPECT_EQ(set.words(), 1);
    // Back on the page, the finished block says so.
    dialogShown = false;
    window().showPage(PageId::TranslationTest);
    // Showing the page again brings up the block-finished dialog.
    QTRY_VERIFY_WITH_TIMEOUT(dialogShown, 2000);
}
