#pragma once

#include "pages.h"

#include "recallo/dict_list.h"
#include "recallo/settings.h"
#include "recallo/sister_programs.h"

#include <QMainWindow>

#include <filesystem>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QStackedWidget;

namespace recallo::app {

// What the window needs to know about the installation.
struct WindowServices {
    std::string productId;
    std::filesystem::path programFolder; // help/ and langs/ live here
    Settings* settings = nullptr;
    uint16_t interfaceLanguage = 9;
};

// The main window: a fixed 720 x 496 client area with the header line ("Left %d"), the
// navigation bar, the home page and the game pages, and the menus.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(CDictList& list, WindowServices services, QWidget* parent = nullptr);

    // Shows a page; a game page first checks the current dictionary (a state other than
    // ready shows its message and the home page instead).
    void showPage(PageId page);
    PageId currentPage() const { return m_current; }
    GamePage* gamePage(PageId page) const;
    HomePage* homePage() const { return m_home; }
    PocketsPage* pocketsPage() const { return m_pockets; }
    QLabel* leftLabel() const { return m_left; }
    QLabel* headerLabel() const { return m_header; }
    QComboBox* dictionaryCombo() const { return m_dictCombo; }
    QComboBox* directionCombo() const { return m_directionCombo; }
    QAction* action(const char* name) const;

    // Makes a dictionary current (direction back to the first entry) and rebinds the pages.
    void selectDictionary(int index);
    // The direction: false = language 1 -> language 2.
    void setInverted(bool inverted);
    // The Dictionaries dialog and what its changes mean for the pages.
    void openDictionariesDialog();

private:
    void buildMenus();
    void fillDictionaryChoices();
    void bindPages();
    void updateLeft();
    void updateActions();
    void resetQuestion(bool wholeDictionary);
    void findInSister(SisterProgram kind, bool withWord);
    void onDamaged();

    CDictList& m_list;
    WindowServices m_services;
    QLabel* m_header;
    QLabel* m_left;
    QStackedWidget* m_stack;
    HomePage* m_home;
    FlashCardsPage* m_flash;
    PocketsPage* m_pockets;
    TranslationTestPage* m_test;
    SpellItRightPage* m_spell;
    PocketCardPage* m_pocketCards;
    QComboBox* m_dictCombo;
    QComboBox* m_directionCombo;
    QMenu* m_dictMenu = nullptr;
    QMenu* m_directionMenu = nullptr;
    PageId m_current = PageId::Home;
    bool m_shownHomeOnce = false;
    bool m_filling = false;
    bool m_damageShown = false;
};

} // namespace recallo::app
