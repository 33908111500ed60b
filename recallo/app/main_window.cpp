/*
 * Builds the main window as a fixed-size client area: a header bar, a navigation bar, and a
 * stacked widget holding the home page and five game pages, with the menus above them. The
 * dictionary and direction choices appear twice, as combo boxes on the home page and as checkable
 * menu actions; fillDictionaryChoices and setInverted keep both in step, and m_filling stops the
 * combo signals from feeding back while they are refilled. bindPages hands every game page the
 * current dictionary of the CDictList, or null when its state is not Ready. showPage is the usual
 * route to a page: it checks the dictionary state, binds pages that have no game yet, restarts the
 * page, and refreshes the "Left" label and the menu actions.
 */
#include "main_window.h"

#include "dialogs.h"

#include "recallo/translator.h"

#include "common/flashcard/language.h"
#include "common/related_software.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace recallo::app {

namespace fc = orvida::flashcard;

namespace {

// The client area never changes size; the window is sized around it and the menu bar (see the size
// constraint at the end of the constructor).
constexpr int kClientWidth = 720;
constexpr int kClientHeight = 496;

// The selectors match object names given with setObjectName, so renaming a widget drops its
// styling.
const char* const kStyleSheet = R"(
QWidget#central { background: #eef3f6; }
QWidget#headerBar { background: #2c5d73; }
QLabel#header, QLabel#left { color: white; }
QWidget#navBar { background: #d9e6ec; }
QLabel#card { background: white; border: 1px solid #9fb8c4; border-radius: 8px; color: #17323d; padding: 6px; }
QPushButton { padding: 4px 10px; }
)";

} // namespace

// The order matters: buildMenus creates m_dictMenu and m_directionMenu, which stay null until
// then, and fillDictionaryChoices fills them, so menus must be built before the choices.
MainWindow::MainWindow(CDictList& list, WindowServices services, QWidget* parent)
    : QMainWindow(parent), m_list(list), m_services(std::move(services))
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(T("Recallo"));
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("central"));
    central->setFixedSize(kClientWidth, kClientHeight);
    // A style sheet set on the central widget also applies to every widget inside it.
    central->setStyleSheet(QString::fromLatin1(kStyleSheet));
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* headerBar = new QWidget(central);
    headerBar->setObjectName(QStringLiteral("headerBar"));
    headerBar->setFixedHeight(46);
    auto* headerRow = new QHBoxLayout(headerBar);
    headerRow->setContentsMargins(14, 0, 14, 0);
    m_header = new QLabel(headerBar);
    m_header->setObjectName(QStringLiteral("header"));
    m_header->setFont(uiFont(PageCaption));
    m_left = new QLabel(headerBar);
    m_left->setObjectName(QStringLiteral("left"));
    m_left->setFont(uiFont(GameSettings));
    headerRow->addWidget(m_header);
    headerRow->addStretch(1);
    headerRow->addWidget(m_left);
    layout->addWidget(headerBar);

    auto* navBar = new QWidget(central);
    navBar->setObjectName(QStringLiteral("navBar"));
    auto* navRow = new QHBoxLayout(navBar);
    navRow->setContentsMargins(10, 4, 10, 4);
    const std::pair<const char*, PageId> nav[5] = {{"Flash Cards_D8", PageId::FlashCards},
                                                    {"Pockets_D8", PageId::Pockets},
                                                    {"Translation Test_D8", PageId::TranslationTest},
                                                    {"Spell It Right!_D8", PageId::SpellItRight},
                                                    {"Home_D8", PageId::Home}};
    for (const auto& [key, page] : nav) {
        auto* button = new QPushButton(T(key), navBar);
        // The object name is "nav" followed by the integer value of the page id.
        button->setObjectName(QStringLiteral("nav%1").arg(static_cast<int>(page)));
        button->setFont(uiFont(CheckBoxes));
        const PageId target = page;
        // The page id is captured by value, so each button keeps its own target after the loop
        // ends.
        connect(button, &QPushButton::clicked, this, [this, target] { showPage(target); });
        navRow->addWidget(button);
    }
    layout->addWidget(navBar);

    m_stack = new QStackedWidget(central);
    m_home = new HomePage(m_stack);
    m_flash = new FlashCardsPage(m_stack);
    m_pockets = new PocketsPage(m_stack);
    m_test = new TranslationTestPage(m_stack);
    m_spell = new SpellItRightPage(m_stack);
    m_pocketCards = new PocketCardPage(m_pockets, m_stack);
    // Pages are later switched with setCurrentWidget, so the order they are added in does not
    // affect lookup.
    for (QWidget* page : std::initializer_list<QWidget*>{m_home, m_flash, m_pockets, m_test, m_spell, m_pocketCards}) {
        m_stack->addWidget(page);
    }
    layout->addWidget(m_stack, 1);
    setCentralWidget(central);

    // Dictionary, direction and the Dictionaries dialog, on the home page.
    auto* form = new QFormLayout(m_home->settingsBox());
    m_dictCombo = new QComboBox(m_home->settingsBox());
    m_dictCombo->setObjectName(QStringLiteral("dictionaryChoice"));
    m_dictCombo->setFont(uiFont(WordLists));
    m_directionCombo = new QComboBox(m_home->settingsBox());
    m_directionCombo->setObjectName(QStringLiteral("directionChoice"));
    m_directionCombo->setFont(uiFont(WordLists));
    auto* dictionaries = new QPushButton(T("Dictionaries..."), m_home->settingsBox());
    dictionaries->setObjectName(QStringLiteral("dictionaries"));
    dictionaries->setFont(uiFont(WordLists));
    form->addRow(T("Dictionary:"), m_dictCombo);
    form->addRow(T("Direction:"), m_directionCombo);
    form->addRow(QString(), dictionaries);
    // Clearing and refilling the combo emits currentIndexChanged (with -1 after clear), so
    // m_filling and the index check keep a refill from selecting a dictionary; choosing the entry
    // that is already current does not rebind either.
    connect(m_dictCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling && index >= 0 && index != m_list.currentIndex()) selectDictionary(index);
    });
    connect(m_directionCombo, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Entry 0 is language 1 -> language 2, so index 1 means inverted.
        if (!m_filling && index >= 0) setInverted(index == 1);
    });
    connect(dictionaries, &QPushButton::clicked, this, &MainWindow::openDictionariesDialog);

    // The home page is not in this list: it has no left count and never asks to go home.
    for (GamePage* page : std::initializer_list<GamePage*>{m_flash, m_pockets, m_test, m_spell, m_pocketCards}) {
        connect(page, &GamePage::leftChanged, this, &MainWindow::updateLeft);
        connect(page, &GamePage::homeRequested, this, [this] { showPage(PageId::Home); });
    }
    connect(m_home, &HomePage::gameChosen, this, &MainWindow::showPage);
    connect(m_pockets, &PocketsPage::pocketOpened, this, [this] { showPage(PageId::PocketCards); });
    // This path does not go through showPage, so the pockets page is neither restarted nor
    // re-checked; it only returns to the pockets overview.
    connect(m_pocketCards, &PocketCardPage::backToPockets, this, [this] {
        m_stack->setCurrentWidget(m_pockets);
        m_current = PageId::Pockets;
        m_header->setText(m_pockets->pageName());
        m_pockets->showOverview();
        updateLeft();
        updateActions();
    });
    prompts().setParent(this);
    // The hook runs whenever prompts() reports a damaged record; onDamaged shows the report once
    // per selected dictionary.
    prompts().onDamaged = [this] { onDamaged(); };

    buildMenus();
    fillDictionaryChoices();
    // At start the pages get the current dictionary only when it is ready.
    if (m_list.state() == DictState::Ready) {
        // The stored direction is read before binding and reapplied to the pages afterwards,
        // because binding alone does not pass the direction to them.
        const bool inverted = m_list.invertDirection();
        bindPages();
        if (inverted) setInverted(true);
    }
    // The client area is fixed; the window is as big as it and the menu bar, not resizable.
    QMainWindow::layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Without the maximize button the fixed-size window cannot be enlarged from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);
    // The first home page shown gets the "Home1" header; later ones get "Home2".
    showPage(PageId::Home);
}

// Returns null when no action has that object name; updateActions dereferences the result, so the
// names here must match those given in buildMenus.
QAction* MainWindow::action(const char* name) const { return findChild<QAction*>(QString::fromLatin1(name)); }

// The home page has no game page, so callers must handle null.
GamePage* MainWindow::gamePage(PageId page) const
{
    switch (page) {
    case PageId::FlashCards: return m_flash;
    case PageId::Pockets: return m_pockets;
    case PageId::TranslationTest: return m_test;
    case PageId::SpellItRight: return m_spell;
    case PageId::PocketCards: return m_pocketCards;
    case PageId::Home: break;
    }
    return nullptr;
}

void MainWindow::buildMenus()
{
    // The slot type is generic, so one helper serves both lambdas and member functions; the object
    // name set here is what action() looks up.
    auto add = [this](QMenu* menu, const char* key, const char* name, auto slot) {
        QAction* action = menu->addAction(T(key));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    QMenu* file = menuBar()->addMenu(T("File_M1"));
    // These two submenus start empty; fillDictionaryChoices fills them.
    m_dictMenu = file->addMenu(T("Select dictionary_M1"));
    m_directionMenu = file->addMenu(T("Select direction_M1"));
    add(file, "Dictionaries..._M1", "dictionariesAction", [this] { openDictionariesDialog(); });
    add(file, "Interface language..._M1", "interfaceLanguageAction", [this] {
        // The stored choice, which may differ from the running language until the next start.
        const auto stored = static_cast<uint16_t>(m_services.settings->readInt(setting::kUiLang, 9));
        InterfaceLanguageDialog dialog(listInterfaceLanguages(m_services.programFolder / "langs"), stored,
                                       *m_services.settings, this);
        dialog.exec();
    });
    file->addSeparator();
    add(file, "Exit_M1", "exitAction", [this] { close(); });

    QMenu* game = menuBar()->addMenu(T("Game_M1"));
    add(game, "Flash Cards_M1", "flashCardsAction", [this] { showPage(PageId::FlashCards); });
    add(game, "Pockets_M1", "pocketsAction", [this] { showPage(PageId::Pockets); });
    add(game, "Translation test_M1", "translationTestAction", [this] { showPage(PageId::TranslationTest); });
    add(game, "Spell it right_M1", "spellItRightAction", [this] { showPage(PageId::SpellItRight); });
    game->addSeparator();
    add(game, "Reset block_M1", "resetBlockAction", [this] { resetQuestion(false); });
    add(game, "Reset dictionary_M1", "resetDictionaryAction", [this] { resetQuestion(true); });

    QMenu* related = menuBar()->addMenu(T("Related Software_M1"));
    // The second argument passes the current question word along; the Run entries below start the
    // program without a word.
    add(related, "Find in Dictionary_M1", "findInDictionaryAction", [this] { findInSister(SisterProgram::Lexidesk, true); });
    add(related, "Find in Parlando_M1", "findInParlandoAction", [this] { findInSister(SisterProgram::Parlando, true); });
    related->addSeparator();
    add(related, "Run Talvero Dictionary_M1", "runDictionaryAction", [this] { findInSister(SisterProgram::Lexidesk, false); });
    add(related, "Run Talvero Parlando_M1", "runParlandoAction", [this] { findInSister(SisterProgram::Parlando, false); });

    QMenu* help = menuBar()->addMenu(T("Help_M1"));
    add(help, "Help_M2", "helpAction", [this] { showHelp(this, m_services.programFolder / "help", QStringLiteral("Recallo.htm")); });
    add(help, "Help on Related Software_M1", "relatedHelpAction",
        [this] { showHelp(this, m_services.programFolder / "help", QStringLiteral("Recallo.htm#Related")); });
    help->addSeparator();
    add(help, "About..._M1", "aboutAction", [this] { showAboutDialog(this, qs(m_services.productId)); });
}

// Rebuilds both dictionary lists and both direction lists from the CDictList; combo index and menu
// position equal the list index, and each menu action captures its own index.
void MainWindow::fillDictionaryChoices()
{
    m_filling = true;
    m_dictCombo->clear();
    m_dictMenu->clear();
    auto* dictGroup = new QActionGroup(m_dictMenu);
    for (int i = 0; i < m_list.size(); ++i) {
        const QString name = qs(m_list.at(i).displayName());
        m_dictCombo->addItem(name);
        QAction* action = m_dictMenu->addAction(name);
        action->setCheckable(true);
        action->setChecked(i == m_list.currentIndex());
        dictGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, i] { selectDictionary(i); });
    }
    m_dictCombo->setCurrentIndex(m_list.currentIndex());

    m_directionCombo->clear();
    m_directionMenu->clear();
    // With no current dictionary the direction combo and menu stay empty.
    if (CDictFile* dict = m_list.current()) {
        const QString l1 = T(std::string(fc::languageName(dict->language1())));
        const QString l2 = T(std::string(fc::languageName(dict->language2())));
        // For languages A and B this gives "A -> B" at index 0 and "B -> A" at index 1.
        const QString directions[2] = {l1 + QStringLiteral(" -> ") + l2, l2 + QStringLiteral(" -> ") + l1};
        auto* group = new QActionGroup(m_directionMenu);
        for (int d = 0; d < 2; ++d) {
            m_directionCombo->addItem(directions[d]);
            QAction* action = m_directionMenu->addAction(directions[d]);
            action->setCheckable(true);
            // With invertDirection false, only entry 0 is checked; with true, only entry 1.
            action->setChecked((d == 1) == m_list.invertDirection());
            group->addAction(action);
            connect(action, &QAction::triggered, this, [this, d] { setInverted(d == 1); });
        }
        m_directionCombo->setCurrentIndex(m_list.invertDirection() ? 1 : 0);
    }
    m_filling = false;
}

// Each page also gets the block size and random order stored in the list, so a fresh binding
// always reflects the stored settings.
void MainWindow::bindPages()
{
    CDictFile* dict = m_list.current();
    const bool ready = m_list.state() == DictState::Ready;
    for (GamePage* page : std::initializer_list<GamePage*>{m_flash, m_pockets, m_test, m_spell, m_pocketCards}) {
        page->bindDictionary(ready ? dict : nullptr, m_list.blockSize(), m_list.randomOrder());
    }
}

void MainWindow::selectDictionary(int index)
{
    // If the list refuses the index, nothing else changes.
    if (!m_list.select(index)) return;
    // Clearing the flag lets a damaged record in the new dictionary be reported again.
    m_damageShown = false;
    // The direction goes back to the first entry before the pages are bound, so no page starts
    // inverted.
    m_list.setInvertDirection(false);
    bindPages();
    fillDictionaryChoices();
    // A game page drills the new dictionary at once (its current block starts again); only a
    // dictionary that cannot be drilled sends the user home. The pocket cards belonged to the
    // old dictionary's pockets, so their overview is shown instead.
    if (m_list.state() != DictState::Ready) {
        showPage(PageId::Home);
    } else if (m_current != PageId::Home) {
        // The current game page is shown again so it restarts with the new dictionary.
        showPage(m_current == PageId::PocketCards ? PageId::Pockets : m_current);
    }
}

// Stores the direction in the list, passes it to every game page, then moves the combo and menu
// checks to match; m_filling keeps the combo signal from calling this method again.
void MainWindow::setInverted(bool inverted)
{
    m_list.setInvertDirection(inverted);
    for (GamePage* page : std::initializer_list<GamePage*>{m_flash, m_pockets, m_test, m_spell, m_pocketCards}) {
        page->setInverted(inverted);
    }
    m_filling = true;
    m_directionCombo->setCurrentIndex(inverted ? 1 : 0);
    const auto actions = m_directionMenu->actions();
    // Menu action positions equal direction indices, so action 1 is checked only when inverted.
    for (int d = 0; d < actions.size(); ++d) actions[d]->setChecked((d == 1) == inverted);
    m_filling = false;
}

void MainWindow::openDictionariesDialog()
{
    // The old values are kept so that only settings the dialog actually changed are sent to the
    // pages.
    const int oldSize = m_list.blockSize();
    const bool oldRandom = m_list.randomOrder();
    DictionariesDialog dialog(m_list, this);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog changes the list directly, so the choices are refreshed even when it was
    // cancelled.
    if (dialog.listChanged() || dialog.currentEdited()) {
        fillDictionaryChoices();
    }
    if (dialog.currentEdited() || (dialog.listChanged() && m_list.state() == DictState::Ready)) {
        const bool inverted = m_list.invertDirection();
        bindPages();
        if (inverted) setInverted(true);
        // Showing the current page again restarts it on the new binding; pocket cards fall back to
        // the pockets overview.
        if (m_current != PageId::Home) showPage(m_current == PageId::PocketCards ? PageId::Pockets : m_current);
    }
    // Block size and random order apply only when the dialog was accepted.
    if (!accepted) return;
    const int size = dialog.blockSize()->value();
    const bool random = dialog.randomOrder()->isChecked();
    if (size != oldSize) {
        m_list.setBlockSize(size);
        // The block size goes to all five game pages.
        for (GamePage* page : std::initializer_list<GamePage*>{m_flash, m_pockets, m_test, m_spell, m_pocketCards}) {
            page->setBlockSize(size);
        }
    }
    if (random != oldRandom) {
        m_list.setRandomOrder(random);
        // Random order goes to four pages; the pocket card page is not told.
        for (GamePage* page : std::initializer_list<GamePage*>{m_flash, m_pockets, m_test, m_spell}) page->setRandomOrder(random);
    }
    // The left count may have changed with the block size or order.
    updateLeft();
}

void MainWindow::showPage(PageId page)
{
    if (page != PageId::Home) {
        const DictState state = m_list.state();
        // A dictionary that is not Ready shows its state message, and the home page opens instead
        // of the requested page.
        if (state != DictState::Ready) {
            const StateMessage message = stateMessage(state);
            prompts().message(ss(T(message.text)), ss(T(message.caption)));
            page = PageId::Home;
        } else if (!gamePage(page)->game()) {
            bindPages();
        }
    }
    m_current = page;
    if (page == PageId::Home) {
        m_stack->setCurrentWidget(m_home);
        m_header->setText(T(m_shownHomeOnce ? "Home2" : "Home1"));
        m_shownHomeOnce = true;
    } else {
        GamePage* game = gamePage(page);
        m_stack->setCurrentWidget(game);
        m_header->setText(game->pageName());
        // A game page restarts every time it is shown, including when it is already current.
        game->restart();
    }
    updateLeft();
    updateActions();
}

void MainWindow::updateLeft()
{
    const GamePage* page = gamePage(m_current);
    // The home page gives -1, which empties the label; a count of 12 shows "Left 12".
    const int left = page ? page->leftCount() : -1;
    m_left->setText(left >= 0 ? Tf("Left %d", QString::number(left)) : QString());
}

void MainWindow::updateActions()
{
    const bool game = m_current != PageId::Home;
    action("resetBlockAction")->setEnabled(game);
    action("resetDictionaryAction")->setEnabled(game);
    // The pockets overview has no question to look up, so the find actions are off there but on
    // for the pocket cards.
    const bool question = game && m_current != PageId::Pockets;
    action("findInDictionaryAction")->setEnabled(question);
    action("findInParlandoAction")->setEnabled(question);
}

void MainWindow::resetQuestion(bool wholeDictionary)
{
    GamePage* page = gamePage(m_current);
    // Without a bound game there is nothing to reset and no question is asked.
    if (!page || !page->game()) return;
    const char* key = wholeDictionary ? "Reset all statistics for this dictionary?" : "Reset all statistics for this block?";
    if (!prompts().askOkCancel(ss(T(key)), ss(T("Recallo")))) return;
    // A reset from the pocket cards acts on the pockets page, closing its open pocket first.
    if (m_current == PageId::PocketCards) {
        page = m_pockets;
        m_pockets->pockets()->close();
    }
    wholeDictionary ? page->resetAll() : page->resetBlock();
    // The pocket cards then give way to the pockets overview, which is shown afresh.
    if (page == m_pockets && m_current == PageId::PocketCards) showPage(PageId::Pockets);
    updateLeft();
}

void MainWindow::findInSister(SisterProgram kind, bool withWord)
{
    CDictFile* dict = m_list.current();
    // Without a current dictionary the lookup uses the fixed language ids 9 and 2.
    const uint16_t l1 = dict ? dict->language1() : 9, l2 = dict ? dict->language2() : 2;
    const auto product = findSisterProgram(m_services.settings->registry(), kind, l1, l2);
    // When no matching program is found, the user is told it must be installed, with a pointer to
    // the help.
    if (!product) {
        showRelatedSoftwareDialog(this, qs(sisterProgramName(kind)), m_services.programFolder / "help");
        return;
    }
    std::u16string word;
    int language = 0;
    if (withWord) {
        // On the home page there is no game page, so the word stays empty and the language 0.
        if (const GamePage* page = gamePage(m_current)) {
            word = page->questionText().toStdU16String();
            language = page->questionLanguage();
        }
    }
    std::string message;
    // Any result other than Started shows the message filled in by LaunchRelated.
    if (orvida::LaunchRelated(product, word, language, &message) != orvida::LaunchResult::Started) {
        prompts().message(message, ss(T("Recallo")));
    }
}

void MainWindow::onDamaged()
{
    // Only the first damaged record is reported until another dictionary is selected.
    if (m_damageShown) return;
    m_damageShown = true;
    // Reported after the current operation unwinds: the read that failed may be deep in a page.
    QTimer::singleShot(0, this, [this] {
        prompts().message(ss(T("Damaged record found.\nThe database may be corrupted or unknown format used.")),
                          ss(T("Recallo")));
        showPage(PageId::Home);
    });
}

} // namespace recallo::app
