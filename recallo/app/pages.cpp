/*
 * Builds the main window's pages with Qt widgets and passes user actions to the core game objects.
 * GamePage lays out a block list, a settings box and a game area, and holds the flow all the games
 * share: binding a dictionary creates the game through the subclass's makeGame, and block starts,
 * resets and the finished dialog mostly end by redrawing through the subclass's showWord and
 * emitting leftChanged. Each game page connects its buttons to its game's answer calls.
 * Translation Test, Spell It Right and the pocket cards hold the move back on a single-shot timer;
 * the first two use the word epoch to drop a delayed answer whose word has since changed.
 * PocketsPage owns a PocketsGame that PocketCardPage reaches through its overview pointer: the
 * overview picks a pocket and emits pocketOpened, and the card page drills that pocket and emits
 * backToPockets.
 */
#include "pages.h"

#include "common/flashcard/language.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace recallo::app {

namespace {

// Used by the Spell It Right correct answer and by pocket card moves; the page's buttons stay
// disabled for this long.
constexpr int kAnswerPauseMs = 400; // a right answer (or a pocket move) stays visible this long
// The delay between marking the right choice and moving to the next word.
constexpr int kTestPauseMs = 420;   // the highlighted right button of the Translation Test

// Creates a button with its text translated from the key and the shared label font and minimum
// height, so the game buttons match; the parent widget owns it through Qt's parent ownership.
QPushButton* makeButton(const char* key, QWidget* parent)
{
    auto* button = new QPushButton(T(key), parent);
    button->setFont(uiFont(Labels));
    button->setMinimumHeight(34);
    return button;
}

// Returns the translated part of speech in brackets, or an empty QString when the record has none,
// so callers check isEmpty before adding a line. For example, a part of speech "noun" becomes "["
// + T("noun") + "]".
QString withPartOfSpeech(const CDictRecordset& set)
{
    const std::string pos = set.partOfSpeech();
    return pos.empty() ? QString() : QStringLiteral("[") + T(pos) + QStringLiteral("]");
}

} // namespace

// Runs a modal dialog and returns the button that closed it. A negative nextBlock means no
// unfinished block remains: the message changes and Next is hidden. The lambdas capture dialog and
// choice by reference, which stays valid because exec blocks until the dialog closes.
FinishedChoice runBlockFinishedDialog(QWidget* parent, const BlockSummary& summary)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("blockFinishedDialog"));
    dialog.setWindowTitle(T("Finished_D6"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* message = new QLabel(summary.nextBlock < 0 ? T("Finished all blocks in this dictionary!")
                                                     : T("Current block is finished!"),
                               &dialog);
    message->setObjectName(QStringLiteral("finishedMessage"));
    message->setFont(uiFont(Labels));
    layout->addWidget(message);
    // Gives two lines, for example "Words: 5" and "Tries: 7", built from the summary counts.
    auto* counts = new QLabel(T("Words:") + QStringLiteral(" %1\n").arg(summary.words) + T("Tries:") +
                                  QStringLiteral(" %1").arg(summary.tries),
                              &dialog);
    counts->setObjectName(QStringLiteral("finishedCounts"));
    counts->setFont(uiFont(Labels));
    layout->addWidget(counts);
    auto* row = new QHBoxLayout;
    // Closing the dialog without a button (Escape or the title bar) leaves this default, so the
    // caller treats that as Home.
    FinishedChoice choice = FinishedChoice::Home;
    auto add = [&](const char* key, FinishedChoice value, const char* name) {
        auto* button = makeButton(key, &dialog);
        button->setObjectName(QString::fromLatin1(name));
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &choice, value] {
            choice = value;
            dialog.accept();
        });
        row->addWidget(button);
        return button;
    };
    add("Start over_D6", FinishedChoice::StartOver, "startOver");
    // Hiding Next for a negative nextBlock means Next can only be picked with a block index of
    // zero or more.
    add("Next_D6", FinishedChoice::Next, "next")->setVisible(summary.nextBlock >= 0);
    add("Home_D6", FinishedChoice::Home, "home");
    layout->addLayout(row);
    dialog.exec();
    return choice;
}

// The left column has a fixed width of 200 px. The right column takes all the extra width and
// holds the title above the game area.
GamePage::GamePage(PageId id, const char* nameKey, QWidget* parent) : QWidget(parent), m_id(id), m_nameKey(nameKey)
{
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 8);
    outer->setSpacing(12);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    auto* wordSet = new QLabel(T("Word Set:"), this);
    wordSet->setFont(uiFont(Labels));
    left->addWidget(wordSet);
    m_blocks = new QListWidget(this);
    m_blocks->setObjectName(QStringLiteral("blockList"));
    m_blocks->setFont(uiFont(WordLists));
    m_blocks->setFixedWidth(200);
    left->addWidget(m_blocks, 1);
    m_settings = new QGroupBox(T("Game Settings"), this);
    m_settings->setFont(uiFont(GameSettings));
    m_settingsArea = new QVBoxLayout(m_settings);
    m_settings->setFixedWidth(200);
    m_settings->setVisible(false); // shown by pages that have settings
    left->addWidget(m_settings);
    outer->addLayout(left);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);
    m_dictTitle = new QLabel(this);
    m_dictTitle->setObjectName(QStringLiteral("dictionaryTitle"));
    m_dictTitle->setFont(uiFont(Labels));
    right->addWidget(m_dictTitle);
    m_gameArea = new QVBoxLayout;
    m_gameArea->setSpacing(8);
    right->addLayout(m_gameArea, 1);
    outer->addLayout(right, 1);

    // Rows set while fillBlockList runs (m_filling), the -1 of a cleared list and the block
    // already running are ignored, so only a user picking another block starts one; otherwise
    // refilling the list could start a block from inside fillBlockList.
    connect(m_blocks, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling && row >= 0 && game() && row != game()->currentBlock()) startBlock(row);
    });
}

// Translates the key at each call, so the name follows the current UI language.
QString GamePage::pageName() const { return T(m_nameKey); }

// The order of addQuestionCard and addAnswerCard calls decides their vertical order, and the
// stretch values split the game area's height; Flash Cards uses 3 to 2.
CardLabel* GamePage::addQuestionCard(int minimumHeight, int stretch)
{
    auto* card = new CardLabel(18, this);
    card->setObjectName(QStringLiteral("questionCard"));
    card->setMinimumHeight(minimumHeight);
    gameArea()->addWidget(card, stretch);
    return card;
}

// The pointing cursor marks the card as clickable; subclasses connect CardLabel::clicked to their
// own reveal toggle.
CardLabel* GamePage::addAnswerCard(int minimumHeight, int stretch)
{
    auto* card = new CardLabel(20, this);
    card->setObjectName(QStringLiteral("answerCard"));
    card->setMinimumHeight(minimumHeight);
    card->setCursor(Qt::PointingHandCursor);
    gameArea()->addWidget(card, stretch);
    return card;
}

// The font follows the primary record set's question language; with no game it falls back to a
// fixed language value.
QFont GamePage::questionFont(int style) const
{
    const Game* g = game();
    return styleFont(style, g ? g->primary().questionLanguage() : 9);
}

QFont GamePage::answerFont(int style) const
{
    const Game* g = game();
    return styleFont(style, g ? g->primary().answerLanguage() : 9);
}

// Returns 0 when there is no game.
uint16_t GamePage::questionLanguage() const { return game() ? game()->primary().questionLanguage() : 0; }

QString GamePage::questionText() const { return game() ? qs(game()->primary().question()) : QString(); }

// The game's pending word count, or -1 so that no counter is shown.
int GamePage::leftCount() const { return game() ? game()->pending() : -1; }

// The epoch is raised first, so a timer armed for the old dictionary's word is dropped even when
// the new dictionary is null. makeGame replaces the game and the old one is destroyed. The
// settings are applied in order (block size, then order, then direction) before the title and
// block list are rebuilt.
void GamePage::bindDictionary(CDictFile* dictionary, int blockSize, bool randomOrder)
{
    ++m_wordEpoch;
    m_dict = dictionary;
    makeGame(dictionary);
    if (!game()) return;
    game()->setBlockSize(blockSize);
    game()->setRandomOrder(randomOrder);
    game()->setInverted(false);
    retitle();
    fillBlockList();
}

// Shows "Dictionary: name (xxx-yyy)" with the three-letter codes of the question and answer
// languages. setInverted calls it again, so the pair follows the record set's current direction.
void GamePage::retitle()
{
    if (!m_dict || !game()) {
        m_dictTitle->clear();
        return;
    }
    namespace fc = orvida::flashcard;
    const CDictRecordset& set = game()->primary();
    m_dictTitle->setText(T("Dictionary:") + QStringLiteral(" ") + qs(m_dict->name()) + QStringLiteral(" (") +
                         qs(std::string(fc::languageCode3(set.questionLanguage()))) + QStringLiteral("-") +
                         qs(std::string(fc::languageCode3(set.answerLanguage()))) + QStringLiteral(")"));
}

// Adds one row per block, labelled from 1 ("Block 2 of 5" for index 1), and selects the game's
// current block. m_filling stays set the whole time, so the list's row signal does not start a
// block.
void GamePage::fillBlockList()
{
    m_filling = true;
    m_blocks->clear();
    if (game()) {
        const int count = game()->blockCount();
        for (int b = 0; b < count; ++b) {
            m_blocks->addItem(Tf("Block %d of %d", QString::number(b + 1), QString::number(count)));
        }
        m_blocks->setCurrentRow(game()->currentBlock());
    }
    m_filling = false;
}

// A new block size changes the number of blocks, so the list is refilled, the word is redrawn and
// the counter is told to update.
void GamePage::setBlockSize(int size)
{
    if (!game()) return;
    game()->setBlockSize(size);
    fillBlockList();
    showWord();
    emit leftChanged();
}

// Only passes the flag to the game; nothing is redrawn here.
void GamePage::setRandomOrder(bool on)
{
    if (game()) game()->setRandomOrder(on);
}

// Every record set reloads its current record (Pockets has four) so that question and answer are
// read in the new direction before showWord draws them.
void GamePage::setInverted(bool on)
{
    if (!game()) return;
    game()->setInverted(on);
    retitle();
    for (CDictRecordset* set : game()->recordsets()) set->reloadCurrent();
    showWord();
}

// The epoch rises before the null check, so a pending delayed answer for the previous word is
// always dropped. The list is refilled whether or not the block has a word, which keeps the
// selection in step with the game. A false result opens the finished dialog after the counter
// update.
void GamePage::startBlock(int block)
{
    ++m_wordEpoch;
    if (!game()) return;
    const bool ok = game()->startBlock(block);
    fillBlockList();
    if (ok) {
        showWord();
        emit leftChanged();
    } else {
        emit leftChanged();
        blockFinished();
    }
}

// Restarts the current block through startBlock, so it also raises the epoch.
void GamePage::restart()
{
    if (game()) startBlock(game()->currentBlock());
}

// Resets the game's current block, then refreshes the list, the word and the counter the same way
// setBlockSize does.
void GamePage::resetBlock()
{
    if (!game()) return;
    game()->resetBlock();
    fillBlockList();
    showWord();
    emit leftChanged();
}

void GamePage::resetAll()
{
    if (!game()) return;
    game()->resetAll();
    fillBlockList();
    showWord();
    emit leftChanged();
}

// Needs a game; the callers here reach it only after checking for one. StartOver redraws in place.
// Next goes through startBlock, which can open this dialog again if that block has no word. Home
// is left to the window through homeRequested.
void GamePage::blockFinished()
{
    const BlockSummary summary = game()->summary();
    switch (runBlockFinishedDialog(this, summary)) {
    case FinishedChoice::StartOver:
        game()->startOver();
        fillBlockList();
        showWord();
        emit leftChanged();
        break;
    case FinishedChoice::Next: startBlock(summary.nextBlock); break;
    case FinishedChoice::Home: emit homeRequested(); break;
    }
}

// ---- Flash Cards ----

FlashCardsPage::FlashCardsPage(QWidget* parent) : GamePage(PageId::FlashCards, "Flash Cards", parent)
{
    // The question card gets 3 of the 5 height shares and the answer card gets 2.
    m_question = addQuestionCard(130, 3);
    m_answer = addAnswerCard(110, 2);
    auto* row = new QHBoxLayout;
    m_drop = makeButton("Drop_D7", this);
    m_drop->setObjectName(QStringLiteral("drop"));
    m_skip = makeButton("Skip_D7", this);
    m_skip->setObjectName(QStringLiteral("skip"));
    row->addWidget(m_drop);
    row->addWidget(m_skip);
    gameArea()->addLayout(row);
    m_always = new QCheckBox(T("Always show translation"), this);
    m_always->setObjectName(QStringLiteral("alwaysShow"));
    QFont small = uiFont(CheckBoxes);
    small.setPixelSize(12);
    m_always->setFont(small);
    settingsArea()->addWidget(m_always);
    // The settings layout is installed on the group box that the base class hides, so its parent
    // widget is that box; it is shown here because this page has a setting.
    settingsArea()->parentWidget()->setVisible(true);

    // Drop reports the word as known and Skip as not known; Flash Cards moves on at once, with no
    // pause.
    connect(m_answer, &CardLabel::clicked, this, &FlashCardsPage::toggleAnswer);
    connect(m_drop, &QPushButton::clicked, this, [this] { answered(true); });
    connect(m_skip, &QPushButton::clicked, this, [this] { answered(false); });
}

// With a null dictionary there is no game, and every handler on the page then returns early.
void FlashCardsPage::makeGame(CDictFile* dictionary)
{
    m_game = dictionary ? std::make_unique<FlashCardsGame>(dictionary->recordset(GameSlot::FlashCards)) : nullptr;
}

// The revealed state is reset from the checkbox for each word, so a manual reveal lasts for only
// one card. The part of speech goes on a second line under the question.
void FlashCardsPage::showWord()
{
    if (!m_game) return;
    const CDictRecordset& set = m_game->primary();
    m_revealed = m_always->isChecked();
    QString question = qs(set.question());
    if (const QString pos = withPartOfSpeech(set); !pos.isEmpty()) question += QStringLiteral("\n") + pos;
    m_question->setCardText(question, questionFont(CardText));
    if (m_revealed) {
        m_answer->setCardText(qs(set.answerText()), answerFont(CardText));
    } else {
        m_answer->setCardText(T("Show Translation"), uiFont(ShowTranslation));
    }
}

// Switches between the answer, in its language's font, and the "Show Translation" prompt.
void FlashCardsPage::toggleAnswer()
{
    if (!m_game) return;
    m_revealed = !m_revealed;
    if (m_revealed) {
        m_answer->setCardText(qs(m_game->primary().answerText()), answerFont(CardText));
    } else {
        m_answer->setCardText(T("Show Translation"), uiFont(ShowTranslation));
    }
}

// The pending() == 0 check ignores clicks once the block has no word left. drop and skip return
// whether words remain; the counter is updated before either the redraw or the finished dialog.
void FlashCardsPage::answered(bool known)
{
    if (!m_game || m_game->pending() == 0) return;
    const bool more = known ? m_game->drop() : m_game->skip();
    emit leftChanged();
    if (more) {
        showWord();
    } else {
        blockFinished();
    }
}

// ---- Translation Test ----

TranslationTestPage::TranslationTestPage(QWidget* parent) : GamePage(PageId::TranslationTest, "Translation Test", parent)
{
    m_question = addQuestionCard(100, 2);
    m_partOfSpeech = new QLabel(this);
    m_partOfSpeech->setAlignment(Qt::AlignCenter);
    m_partOfSpeech->setFont(uiFont(Labels));
    gameArea()->addWidget(m_partOfSpeech);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("answer%1").arg(i + 1));
        button->setMinimumHeight(44);
        // Four equal buttons whatever their texts; a long answer is shortened on its button.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        // An empty "mark" means the button is unmarked; clicks set it to "wrong" or "right" and
        // showWord clears it, so the state can be read without parsing the stylesheet.
        button->setProperty("mark", QString());
        // Places the buttons in a 2×2 grid: index 0 at (0,0), 1 at (0,1), 2 at (1,0), 3 at (1,1).
        grid->addWidget(button, i / 2, i % 2);
        m_buttons[static_cast<size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { clicked(i); });
    }
    gameArea()->addLayout(grid, 2);
    m_skip = makeButton("Skip_D19", this);
    m_skip->setObjectName(QStringLiteral("skip"));
    gameArea()->addWidget(m_skip);
    // Skip is refused while m_waiting is set, so it cannot move past a word whose right answer is
    // still pausing.
    connect(m_skip, &QPushButton::clicked, this, [this] {
        if (!m_game || m_waiting || m_game->pending() == 0) return;
        const bool more = m_game->skip();
        emit leftChanged();
        more ? showWord() : blockFinished();
    });
}

void TranslationTestPage::makeGame(CDictFile* dictionary)
{
    m_game = dictionary ? std::make_unique<TranslationTestGame>(dictionary->recordset(GameSlot::TranslationTest)) : nullptr;
}

// prepare() must run before options() is read, because it sets up this word's four options. Each
// text is elided to the button's current width minus 16 px, and the full text is kept in the
// tooltip and the "answer" property. The stylesheet is cleared so the last word's colours do not
// remain.
void TranslationTestPage::showWord()
{
    if (!m_game) return;
    m_game->prepare();
    const CDictRecordset& set = m_game->primary();
    m_question->setCardText(qs(set.question()), questionFont(TestQuestion));
    m_partOfSpeech->setText(withPartOfSpeech(set));
    for (int i = 0; i < 4; ++i) {
        QPushButton* button = m_buttons[static_cast<size_t>(i)];
        const QFont font = answerFont(TestAnswers);
        const QString text = qs(m_game->options()[static_cast<size_t>(i)]);
        button->setFont(font);
        button->setProperty("answer", text);
        button->setToolTip(text);
        button->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, button->width() - 16));
        button->setProperty("mark", QString());
        button->setStyleSheet(QString());
    }
    setButtonsEnabled(true);
}

// Also covers Skip, so nothing on the page can move the word during the pause.
void TranslationTestPage::setButtonsEnabled(bool on)
{
    for (QPushButton* button : m_buttons) button->setEnabled(on);
    m_skip->setEnabled(on);
}

// Ignored returns with no change. Wrong marks the button but leaves every button enabled, so the
// user can try again. Correct marks the button, disables the page and waits kTestPauseMs before
// finish() applies the move.
void TranslationTestPage::clicked(int button)
{
    if (!m_game || m_waiting) return;
    QPushButton* widget = m_buttons[static_cast<size_t>(button)];
    switch (m_game->click(button)) {
    case TranslationTestGame::Click::Ignored: return;
    case TranslationTestGame::Click::Wrong:
        widget->setProperty("mark", QStringLiteral("wrong"));
        widget->setStyleSheet(QStringLiteral("QPushButton { background: #f4c7c3; color: #8a1c12; }"));
        return;
    case TranslationTestGame::Click::Correct: break;
    }
    widget->setProperty("mark", QStringLiteral("right"));
    widget->setStyleSheet(QStringLiteral("QPushButton { background: #b7e1cd; color: #0b5a2f; font-weight: bold; }"));
    setButtonsEnabled(false);
    m_waiting = true;
    // The epoch is captured at the click and compared when the timer fires. Passing this as
    // context drops the timer if the page is destroyed. Buttons are re-enabled before the dialog
    // because the Home choice returns without reaching showWord.
    QTimer::singleShot(kTestPauseMs, this, [this, epoch = wordEpoch()] {
        m_waiting = false;
        // Another dictionary or a restarted block meanwhile: the answer was for another word.
        if (!m_game || wordEpoch() != epoch) return;
        const bool more = m_game->finish();
        emit leftChanged();
        // The user left the page meanwhile: the answer counts, the page starts again when shown.
        if (isHidden()) return;
        if (more) {
            showWord();
        } else {
            setButtonsEnabled(true);
            blockFinished();
        }
    });
}

// ---- Spell It Right ----

SpellItRightPage::SpellItRightPage(QWidget* parent) : GamePage(PageId::SpellItRight, "Spell It Right", parent)
{
    m_question = addQuestionCard(110, 3);
    m_answer = addAnswerCard(80, 2);
    auto* label = new QLabel(T("Input Translation:"), this);
    label->setFont(uiFont(Labels));
    gameArea()->addWidget(label);
    auto* row = new QHBoxLayout;
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("input"));
    m_input->setMinimumHeight(34);
    m_ok = makeButton("OK_D18", this);
    m_ok->setObjectName(QStringLiteral("ok"));
    m_skip = makeButton("Skip_D18", this);
    m_skip->setObjectName(QStringLiteral("skip"));
    row->addWidget(m_input, 1);
    row->addWidget(m_ok);
    row->addWidget(m_skip);
    gameArea()->addLayout(row);

    // OK and the Return key both run check, so either one submits.
    connect(m_answer, &CardLabel::clicked, this, &SpellItRightPage::toggleAnswer);
    connect(m_ok, &QPushButton::clicked, this, &SpellItRightPage::check);
    connect(m_input, &QLineEdit::returnPressed, this, &SpellItRightPage::check);
    // Like the Translation Test's Skip, this is refused during the pause after a correct answer.
    connect(m_skip, &QPushButton::clicked, this, [this] {
        if (!m_game || m_waiting || m_game->pending() == 0) return;
        const bool more = m_game->skip();
        emit leftChanged();
        more ? showWord() : blockFinished();
    });
}

void SpellItRightPage::makeGame(CDictFile* dictionary)
{
    m_game = dictionary ? std::make_unique<SpellItRightGame>(dictionary->recordset(GameSlot::SpellItRight)) : nullptr;
}

// Each word starts hidden, with the input cleared and editable and set in the answer language's
// font for typing.
void SpellItRightPage::showWord()
{
    if (!m_game) return;
    const CDictRecordset& set = m_game->primary();
    QString question = qs(set.question());
    if (const QString pos = withPartOfSpeech(set); !pos.isEmpty()) question += QStringLiteral("\n") + pos;
    m_question->setCardText(question, questionFont(CardText));
    m_revealed = false;
    m_answer->setCardText(T("Show Translation"), uiFont(ShowTranslation));
    m_input->clear();
    m_input->setReadOnly(false);
    m_input->setFont(answerFont(WordLists));
    m_ok->setEnabled(true);
    m_skip->setEnabled(true);
}

// Refused during the pause, so the correct answer shown by check stays on the card.
void SpellItRightPage::toggleAnswer()
{
    if (!m_game || m_waiting) return;
    m_revealed = !m_revealed;
    // While the answer is on show, typing it would prove nothing.
    m_input->setReadOnly(m_revealed);
    if (m_revealed) {
        m_answer->setCardText(qs(m_game->primary().answerText()), answerFont(CardText));
    } else {
        m_answer->setCardText(T("Show Translation"), uiFont(ShowTranslation));
    }
}

// Does nothing while the answer is revealed or the block is empty. Correct shows the answer, locks
// the input and both buttons and finishes after kAnswerPauseMs. OneMistake and Wrong show a
// message and keep the same word, with focus back in the input for another try.
void SpellItRightPage::check()
{
    if (!m_game || m_waiting || m_revealed || m_game->pending() == 0) return;
    switch (m_game->check(ss(m_input->text()))) {
    case SpellingVerdict::Correct:
        m_answer->setCardText(qs(m_game->primary().answerText()), answerFont(CardText));
        m_input->setReadOnly(true);
        m_ok->setEnabled(false);
        m_skip->setEnabled(false);
        m_waiting = true;
        // Follows the Translation Test timer: a changed epoch drops the answer, and a hidden page
        // counts the move without redrawing.
        QTimer::singleShot(kAnswerPauseMs, this, [this, epoch = wordEpoch()] {
            m_waiting = false;
            if (!m_game || wordEpoch() != epoch) return;
            const bool more = m_game->finish();
            emit leftChanged();
            if (isHidden()) return;
            more ? showWord() : blockFinished();
        });
        return;
    case SpellingVerdict::OneMistake:
        prompts().message(ss(T("You have made one mistake in this word.\nPlease try again.")), ss(T("Recallo")));
        break;
    case SpellingVerdict::Wrong:
        prompts().message(ss(T("Word entered incorrectly.\nPlease try again.")), ss(T("Recallo")));
        break;
    }
    m_input->setFocus();
}

// ---- Pockets ----

PocketsPage::PocketsPage(QWidget* parent) : GamePage(PageId::Pockets, "Pockets", parent)
{
    auto* hint = new QLabel(T("Choose a pocket"), this);
    hint->setFont(uiFont(Labels));
    hint->setWordWrap(true);
    gameArea()->addWidget(hint);
    auto* grid = new QGridLayout;
    grid->setSpacing(12);
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("pocket%1").arg(i + 1));
        button->setMinimumHeight(120);
        button->setFont(uiFont(GameSettings));
        grid->addWidget(button, i / 2, i % 2);
        m_pocketButtons[static_cast<size_t>(i)] = button;
        connect(button, &QPushButton::clicked, this, [this, i] { choose(i); });
    }
    gameArea()->addLayout(grid, 1);
}

// The four record sets are passed in slot order, so pocket index i in count, check and open refers
// to slot Pocket(i+1).
void PocketsPage::makeGame(CDictFile* dictionary)
{
    if (!dictionary) {
        m_game.reset();
        return;
    }
    m_game = std::make_unique<PocketsGame>(std::array<CDictRecordset*, 4>{
        &dictionary->recordset(GameSlot::Pocket1), &dictionary->recordset(GameSlot::Pocket2),
        &dictionary->recordset(GameSlot::Pocket3), &dictionary->recordset(GameSlot::Pocket4)});
}

// Calls the game's startBlock directly instead of GamePage::startBlock and redraws only the
// counts; the finished dialog opens only when all four pockets are empty.
void PocketsPage::restart()
{
    if (!m_game) return;
    m_game->startBlock(m_game->currentBlock());
    fillBlockList();
    refresh();
    emit leftChanged();
    if (m_game->allEmpty()) blockFinished();
}

// Each button shows its translated pocket name, a blank line and the word count, with 0 for every
// pocket when there is no game.
void PocketsPage::refresh()
{
    static const char* const keys[4] = {"Pocket1", "Pocket2", "Pocket3", "Pocket4"};
    for (int i = 0; i < 4; ++i) {
        const int count = m_game ? m_game->count(i) : 0;
        m_pocketButtons[static_cast<size_t>(i)]->setText(T(keys[i]) + QStringLiteral("\n\n%1").arg(count));
    }
}

// Called on return from the card page, where the block may have changed, so the list and counts
// are rebuilt.
void PocketsPage::showOverview()
{
    fillBlockList();
    refresh();
}

// An empty pocket does nothing. NotLowest asks first: OK rejects and nothing opens, while Ignore
// accepts and opens the pocket anyway. pocketOpened is emitted only when open succeeds.
void PocketsPage::choose(int pocket)
{
    if (!m_game) return;
    switch (m_game->check(pocket)) {
    case PocketsGame::Choice::Empty: return;
    case PocketsGame::Choice::NotLowest: {
        QDialog sorry(this);
        sorry.setObjectName(QStringLiteral("sorryDialog"));
        sorry.setWindowTitle(T("Sorry_D16"));
        auto* layout = new QVBoxLayout(&sorry);
        auto* text = new QLabel(T("You should start from the lowermost \n nonempty pocket!"), &sorry);
        text->setFont(uiFont(Labels));
        layout->addWidget(text);
        auto* row = new QHBoxLayout;
        auto* ok = makeButton("OK_D16", &sorry);
        ok->setObjectName(QStringLiteral("ok"));
        auto* ignore = makeButton("Ignore_D16", &sorry);
        ignore->setObjectName(QStringLiteral("ignore"));
        row->addWidget(ok);
        row->addWidget(ignore);
        layout->addLayout(row);
        connect(ok, &QPushButton::clicked, &sorry, &QDialog::reject);
        connect(ignore, &QPushButton::clicked, &sorry, &QDialog::accept);
        // Closing the dialog by any means other than Ignore counts as OK, so the pocket stays
        // closed.
        if (sorry.exec() != QDialog::Accepted) return;
        break;
    }
    case PocketsGame::Choice::Ok: break;
    }
    if (m_game->open(pocket)) emit pocketOpened();
}

// makeGame is empty and game() returns the overview's game, so calls through this page such as
// setBlockSize act on the shared PocketsGame.
PocketCardPage::PocketCardPage(PocketsPage* overview, QWidget* parent)
    : GamePage(PageId::PocketCards, "Pockets", parent), m_overview(overview)
{
    m_question = addQuestionCard(130, 3);
    m_answer = addAnswerCard(110, 2);
    auto* row = new QHBoxLayout;
    m_gotIt = makeButton("Got it!_D15", this);
    m_gotIt->setObjectName(QStringLiteral("gotIt"));
    m_forgot = makeButton("Forgot_D15", this);
    m_forgot->setObjectName(QStringLiteral("forgot"));
    row->addWidget(m_gotIt);
    row->addWidget(m_forgot);
    gameArea()->addLayout(row);
    // Allowed only while Got it is enabled, that is, not during the pause after an answer. The
    // text comes from the chosen pocket's set.
    connect(m_answer, &CardLabel::clicked, this, [this] {
        if (!m_gotIt->isEnabled() || !game()) return;
        m_revealed = !m_revealed;
        const CDictRecordset& set = m_overview->pockets()->chosenSet();
        if (m_revealed) {
            m_answer->setCardText(qs(set.answerText()), answerFont(CardText));
        } else {
            m_answer->setCardText(T("Show Translation"), uiFont(ShowTranslation));
        }
    });
    // The card page drills the overview's block; blocks are chosen on the overview.
    blockList()->setEnabled(false);
    connect(m_gotIt, &QPushButton::clicked, this, [this] { answered(true); });
    connect(m_forgot, &QPushButton::clicked, this, [this] { answered(false); });
}

// Does not start a block; it redraws the chosen pocket's word, title, list and counter from the
// shared game.
void PocketCardPage::restart()
{
    fillBlockList();
    retitle();
    showWord();
    emit leftChanged();
}

int PocketCardPage::leftCount() const
{
    const PocketsGame* pockets = m_overview->pockets();
    return pockets ? pockets->pending() : -1;
}

// Empty while no pocket is chosen (chosen() < 0).
QString PocketCardPage::questionText() const
{
    const PocketsGame* pockets = m_overview->pockets();
    return pockets && pockets->chosen() >= 0 ? qs(pockets->chosenSet().question()) : QString();
}

// Uses the chosen set's own languages through styleFont; questionFont would read the game's
// primary record set, not the pocket on show.
void PocketCardPage::showWord()
{
    PocketsGame* pockets = m_overview->pockets();
    if (!pockets || pockets->chosen() < 0) return;
    const CDictRecordset& set = pockets->chosenSet();
    QString question = qs(set.question());
    if (const QString pos = withPartOfSpeech(set); !pos.isEmpty()) question += QStringLiteral("\n") + pos;
    m_question->setCardText(question, styleFont(CardText, set.questionLanguage()));
    m_revealed = false;
    m_answer->setCardText(T("Show Translation"), uiFont(ShowTranslation));
    m_gotIt->setEnabled(true);
    m_forgot->setEnabled(true);
}

// Shows the answer, then disables both buttons for the pause. Their enabled state is also the
// waiting flag read by the guard and the answer card toggle. The timer captures no epoch and reads
// the shared game again when it fires.
void PocketCardPage::answered(bool gotIt)
{
    PocketsGame* pockets = m_overview->pockets();
    if (!pockets || pockets->chosen() < 0 || !m_gotIt->isEnabled()) return;
    m_answer->setCardText(qs(pockets->chosenSet().answerText()), styleFont(CardText, pockets->chosenSet().answerLanguage()));
    m_gotIt->setEnabled(false);
    m_forgot->setEnabled(false);
    QTimer::singleShot(kAnswerPauseMs, this, [this, gotIt] {
        PocketsGame* game = m_overview->pockets();
        if (!game || game->chosen() < 0) return;
        const bool more = gotIt ? game->gotIt() : game->forgot();
        emit leftChanged();
        if (isHidden()) {
            // The user went elsewhere meanwhile: the move counts, but nothing takes them back.
            if (!more) game->close();
            return;
        }
        if (more) {
            showWord();
            return;
        }
        // The pocket has run out (more is false), so it is closed. If all four are empty the block
        // is finished; otherwise the counts are refreshed and the window goes back to the
        // overview.
        game->close();
        if (game->allEmpty()) {
            blockFinished();
        } else {
            m_overview->refresh();
            emit backToPockets();
        }
    });
}

// Acts on the shared game. After StartOver or Next it goes back to the overview instead of
// redrawing a card; Home returns before any refresh.
void PocketCardPage::blockFinished()
{
    PocketsGame* game = m_overview->pockets();
    const BlockSummary summary = game->summary();
    switch (runBlockFinishedDialog(this, summary)) {
    case FinishedChoice::StartOver: game->startOver(); break;
    case FinishedChoice::Next: game->startBlock(summary.nextBlock); break;
    case FinishedChoice::Home: emit homeRequested(); return;
    }
    m_overview->refresh();
    emit backToPockets();
}

// ---- Home ----

HomePage::HomePage(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    auto* text = new QLabel(T("Home text"), this);
    text->setFont(uiFont(Labels));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* grid = new QGridLayout;
    grid->setSpacing(14);
    const std::pair<const char*, PageId> games[4] = {{"Flash Cards_D8", PageId::FlashCards},
                                                      {"Pockets_D8", PageId::Pockets},
                                                      {"Translation Test_D8", PageId::TranslationTest},
                                                      {"Spell It Right!_D8", PageId::SpellItRight}};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(T(games[i].first), this);
        // The name holds the PageId number, for example "homeGame3" for Pockets, and gameButton
        // looks buttons up by it.
        button->setObjectName(QStringLiteral("homeGame%1").arg(static_cast<int>(games[i].second)));
        button->setFont(uiFont(GameSettings));
        button->setMinimumHeight(76);
        const PageId page = games[i].second;
        connect(button, &QPushButton::clicked, this, [this, page] { emit gameChosen(page); });
        grid->addWidget(button, i / 2, i % 2);
        m_buttons[static_cast<size_t>(i)] = button;
    }
    layout->addLayout(grid);
    // The box has no contents here; settingsBox() gives it out.
    m_settingsBox = new QGroupBox(T("Game Settings"), this);
    m_settingsBox->setFont(uiFont(GameSettings));
    layout->addWidget(m_settingsBox);
    layout->addStretch(1);
}

// Compares each of the four names; returns nullptr for Home or PocketCards, since no button
// carries those numbers.
QPushButton* HomePage::gameButton(PageId page) const
{
    for (QPushButton* b : m_buttons) {
        if (b->objectName() == QStringLiteral("homeGame%1").arg(static_cast<int>(page))) return b;
    }
    return nullptr;
}

} // namespace recallo::app
