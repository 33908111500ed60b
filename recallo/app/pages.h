#pragma once

#include "ui_support.h"

#include "recallo/dict_file.h"
#include "recallo/games.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

// The pages of the main window: the home page, one page per game and the pocket cards. Each
// game page pairs a widget with the game's rules from the core.
namespace recallo::app {

// Page numbers of the main window.
enum class PageId { Home = 1, FlashCards = 2, Pockets = 3, TranslationTest = 4, SpellItRight = 5, PocketCards = 6 };

// What the block-finished dialog was closed with.
enum class FinishedChoice { StartOver, Next, Home };

// The block-finished dialog ("Finished"): the message, the block's words and tries, and
// "Start over", "Next" (only when another block is unfinished) and "Home".
FinishedChoice runBlockFinishedDialog(QWidget* parent, const BlockSummary& summary);

// A game page: "Dictionary:" title, the "Word Set:" block list and the "Game Settings" area on
// the left, the game on the right.
class GamePage : public QWidget {
    Q_OBJECT
public:
    GamePage(PageId id, const char* nameKey, QWidget* parent = nullptr);

    PageId id() const { return m_id; }
    QString pageName() const;
    virtual Game* game() const = 0;

    // The current dictionary changed (or was reloaded): fetch its record sets, apply the
    // settings, not inverted, start the current block and fill the block list.
    virtual void bindDictionary(CDictFile* dictionary, int blockSize, bool randomOrder);
    void setBlockSize(int size);
    void setRandomOrder(bool on);
    void setInverted(bool on);
    // Shows the page: the current block starts again.
    virtual void restart();
    void resetBlock();
    void resetAll();
    // Words = tries = 0 and the block's first word; the block-finished dialog when it has none.
    void startBlock(int block);
    // The "Left %d" counter value; -1 for none.
    virtual int leftCount() const;
    // The question on show and its language, for the sister programs; empty when none.
    virtual QString questionText() const;
    uint16_t questionLanguage() const;

    QListWidget* blockList() const { return m_blocks; }

signals:
    void leftChanged();
    void homeRequested();

protected:
    // Redraws the current word.
    virtual void showWord() = 0;
    // The block-finished dialog and what follows it.
    virtual void blockFinished();
    void fillBlockList();
    void retitle();
    QFont questionFont(int style) const;
    QFont answerFont(int style) const;
    QVBoxLayout* gameArea() const { return m_gameArea; }
    // The question card and the clickable answer card, added to the game area in that order.
    CardLabel* addQuestionCard(int minimumHeight, int stretch);
    CardLabel* addAnswerCard(int minimumHeight, int stretch);
    QVBoxLayout* settingsArea() const { return m_settingsArea; }
    CDictFile* dictionary() const { return m_dict; }
    virtual void makeGame(CDictFile* dictionary) = 0;
    // Grows whenever the page's word may change under a pending delayed answer (a block
    // starts, the page is bound to a dictionary); such an answer is then dropped.
    unsigned wordEpoch() const { return m_wordEpoch; }

private:
    unsigned m_wordEpoch = 0;
    PageId m_id;
    const char* m_nameKey;
    CDictFile* m_dict = nullptr;
    QLabel* m_dictTitle;
    QListWidget* m_blocks;
    QGroupBox* m_settings;
    QVBoxLayout* m_settingsArea;
    QVBoxLayout* m_gameArea;
    bool m_filling = false;
};

class FlashCardsPage : public GamePage {
    Q_OBJECT
public:
    explicit FlashCardsPage(QWidget* parent = nullptr);
    Game* game() const override { return m_game.get(); }
    CardLabel* questionCard() const { return m_question; }
    CardLabel* answerCard() const { return m_answer; }
    QPushButton* dropButton() const { return m_drop; }
    QPushButton* skipButton() const { return m_skip; }
    QCheckBox* alwaysShow() const { return m_always; }

protected:
    void showWord() override;
    void makeGame(CDictFile* dictionary) override;

private:
    void toggleAnswer();
    void answered(bool known);

    std::unique_ptr<FlashCardsGame> m_game;
    CardLabel* m_question;
    CardLabel* m_answer;
    QPushButton* m_drop;
    QPushButton* m_skip;
    QCheckBox* m_always;
    bool m_revealed = false;
};

class TranslationTestPage : public GamePage {
    Q_OBJECT
public:
    explicit TranslationTestPage(QWidget* parent = nullptr);
    Game* game() const override { return m_game.get(); }
    TranslationTestGame* test() const { return m_game.get(); }
    QPushButton* answerButton(int i) const { return m_buttons[static_cast<size_t>(i)]; }
    QPushButton* skipButton() const { return m_skip; }
    CardLabel* questionCard() const { return m_question; }

protected:
    void showWord() override;
    void makeGame(CDictFile* dictionary) override;

private:
    void clicked(int button);
    void setButtonsEnabled(bool on);

    std::unique_ptr<TranslationTestGame> m_game;
    CardLabel* m_question;
    QLabel* m_partOfSpeech;
    std::array<QPushButton*, 4> m_buttons{};
    QPushButton* m_skip;
    bool m_waiting = false;
};

class SpellItRightPage : public GamePage {
    Q_OBJECT
public:
    explicit SpellItRightPage(QWidget* parent = nullptr);
    Game* game() const override { return m_game.get(); }
    QLineEdit* input() const { return m_input; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* skipButton() const { return m_skip; }
    CardLabel* questionCard() const { return m_question; }
    CardLabel* answerCard() const { return m_answer; }

protected:
    void showWord() override;
    void makeGame(CDictFile* dictionary) override;

private:
    void check();
    void toggleAnswer();

    std::unique_ptr<SpellItRightGame> m_game;
    CardLabel* m_question;
    CardLabel* m_answer;
    QLineEdit* m_input;
    QPushButton* m_ok;
    QPushButton* m_skip;
    bool m_revealed = false;
    bool m_waiting = false;
};

// The pockets overview and the pocket card page share one game.
class PocketsPage : public GamePage {
    Q_OBJECT
public:
    explicit PocketsPage(QWidget* parent = nullptr);
    Game* game() const override { return m_game.get(); }
    PocketsGame* pockets() const { return m_game.get(); }
    QPushButton* pocketButton(int i) const { return m_pocketButtons[static_cast<size_t>(i)]; }
    int leftCount() const override { return -1; }
    QString questionText() const override { return {}; }
    void restart() override;
    // Refreshes the four counts.
    void refresh();
    // Back from the pocket cards: the block list (the block may have changed) and the counts.
    void showOverview();

signals:
    // A pocket was chosen: show the pocket card page.
    void pocketOpened();

protected:
    void showWord() override { refresh(); }
    void makeGame(CDictFile* dictionary) override;

private:
    void choose(int pocket);

    std::unique_ptr<PocketsGame> m_game;
    std::array<QPushButton*, 4> m_pocketButtons{};
};

class PocketCardPage : public GamePage {
    Q_OBJECT
public:
    PocketCardPage(PocketsPage* overview, QWidget* parent = nullptr);
    Game* game() const override { return m_overview->game(); }
    void restart() override;
    int leftCount() const override;
    QString questionText() const override;
    QPushButton* gotItButton() const { return m_gotIt; }
    QPushButton* forgotButton() const { return m_forgot; }
    CardLabel* questionCard() const { return m_question; }
    CardLabel* answerCard() const { return m_answer; }

signals:
    void backToPockets();

protected:
    void showWord() override;
    void makeGame(CDictFile*) override {}
    void blockFinished() override;

private:
    void answered(bool gotIt);

    PocketsPage* m_overview;
    CardLabel* m_question;
    CardLabel* m_answer;
    QPushButton* m_gotIt;
    QPushButton* m_forgot;
    bool m_revealed = false;
};

// The home page: a greeting, the four game buttons and the dictionary settings.
class HomePage : public QWidget {
    Q_OBJECT
public:
    explicit HomePage(QWidget* parent = nullptr);
    QPushButton* gameButton(PageId page) const;
    QWidget* settingsBox() const { return m_settingsBox; }

signals:
    void gameChosen(recallo::app::PageId page);

private:
    std::array<QPushButton*, 4> m_buttons{};
    QWidget* m_settingsBox;
};

} // namespace recallo::app
