// Screenshots of the home page and of every game, made offscreen from the real window. The
// PNGs go to $RECALLO_SCREENSHOT_DIR (default: recallo-screenshots in the temporary folder).
#include "ui_fixture.h"

#include "main_window.h"
#include "pages.h"

#include <QImage>
#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QtTest/QTest>

using namespace recallo::app;

namespace {

// Uses RECALLO_SCREENSHOT_DIR when it is set and non-empty, otherwise a folder under the temporary
// root. The folder and its parents are created on every call, so a save never meets a missing
// folder.
std::filesystem::path screenshotFolder()
{
    const char* dir = std::getenv("RECALLO_SCREENSHOT_DIR");
    const std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir) : orvida::temporaryRoot() / "recallo-screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

// Grabs the widget as it is drawn and writes recallo-<name>.png. The width check and the colour
// count make a blank or failed grab fail the test.
void save(QWidget& window, const char* name)
{
    // Runs pending paint and layout events for 50 ms, so the grab shows the latest state.
    QTest::qWait(50);
    const QImage image = window.grab().toImage();
    // A failed ASSERT here leaves only save, so the picture is not written; the calling test goes
    // on with its next step.
    ASSERT_EQ(image.width(), window.width());
    // A real picture has many colours; a blank or failed grab has one or two.
    QSet<QRgb> colours;
    // Samples every seventh pixel in both directions. A row 720 pixels wide gives 103 samples,
    // which is enough to tell a picture from a flat fill.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    }
    // Non-fatal, so the picture is still written when it looks blank; the name tells which shot
    // failed.
    EXPECT_GT(colours.size(), 10) << name;
    const auto path = screenshotFolder() / (std::string("recallo-") + name + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
}

} // namespace

// Drives each page into a state with visible content before grabbing it: a clicked answer card, a
// chosen test answer, a half-typed spelling, an opened pocket and a wrapped long card.
TEST(Screenshots, HomeAndEveryGame)
{
    // Creates the single offscreen QApplication before any widget exists.
    application();
    // The session uses this environment's program folder and registry. Because env is declared
    // first, it is destroyed after the session.
    UiEnvironment env;
    // Nine pairs. The last one is too long for one line on a card and is used at the end of the
    // test.
    env.writeDictionary("starter.pdb", "Everyday words",
                        {{"apple", "ябълка"}, {"house", "къща"}, {"ice-cream", "сладолед"}, {"water", "вода"},
                         {"bread", "хляб"}, {"friend", "приятел"}, {"to remember", "помня, запомням"},
                         {"window", "прозорец"}, {"a very long expression that needs wrapping", "много дълъг израз, който трябва да се пренесе"}});
    RecalloSession session(env.programFolder(), env.registry());
    MainWindow& window = session.window();
    window.show();
    // The central area must be exactly 720×496. Any other size means the window layout changed,
    // and the pictures would differ.
    EXPECT_EQ(window.centralWidget()->size(), QSize(720, 496));
    save(window, "home");

    window.showPage(PageId::FlashCards);
    auto* flash = static_cast<FlashCardsPage*>(window.gamePage(PageId::FlashCards));
    // CardLabel emits clicked() on a left press, so this simulated click reaches the page.
    QTest::mouseClick(flash->answerCard(), Qt::LeftButton);
    save(window, "flash-cards");

    window.showPage(PageId::TranslationTest);
    auto* test = static_cast<TranslationTestPage*>(window.gamePage(PageId::TranslationTest));
    // Clicks the first of the four answer buttons whose "answer" property is not ябълка. If all
    // four matched, nothing would be clicked.
    for (int b = 0; b < 4; ++b) {
        if (test->answerButton(b)->property("answer").toString() != QStringLiteral("ябълка")) {
            QTest::mouseClick(test->answerButton(b), Qt::LeftButton);
            break;
        }
    }
    save(window, "translation-test");

    window.showPage(PageId::SpellItRight);
    auto* spell = static_cast<SpellItRightPage*>(window.gamePage(PageId::SpellItRight));
    // Puts a partial answer straight into the line edit, without key events.
    spell->input()->insert(QStringLiteral("ябъл"));
    save(window, "spell-it-right");

    window.showPage(PageId::Pockets);
    save(window, "pockets");
    // Opens the first pocket, so the next picture shows the pocket's cards.
    QTest::mouseClick(window.pocketsPage()->pocketButton(0), Qt::LeftButton);
    save(window, "pocket-cards");

    // The long entry: its card text wraps in the smaller font.
    window.showPage(PageId::FlashCards);
    // After eight clicks on the drop button, the question card must report wrapping. setCardText
    // sets that only for a text wider than the card.
    for (int i = 0; i < 8; ++i) QTest::mouseClick(flash->dropButton(), Qt::LeftButton);
    EXPECT_TRUE(flash->questionCard()->isWrapped());
    QTest::mouseClick(flash->answerCard(), Qt::LeftButton);
    save(window, "flash-cards-wrapped");
    // Shuts the session down before session and env are destroyed.
    session.shutdown();
}

// Every dialog as the user meets it, driven from the window.
TEST(Screenshots, Dialogs)
{
    application();
    UiEnvironment env;
    // Copies a staged language file into the program's langs folder before the session is created,
    // so the session can find it.
    std::filesystem::copy_file(std::filesystem::path(RECALLO_STAGE_DIR) / "langs/lang.2",
                               env.programFolder() / "langs/lang.2");
    env.writeDictionary("starter.pdb", "Everyday words", {{"apple", "ябълка"}, {"house", "къща"}});
    RecalloSession session(env.programFolder(), env.registry());
    MainWindow& window = session.window();
    window.show();
    // Waits until the window is exposed, because the dialogs opened from it are grabbed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // A working dictionary with a few pairs for the word-pair list.
    int index = -1;
    // Creates a user dictionary. index receives its row, which is selected later in the
    // dictionaries dialog.
    ASSERT_EQ(session.list().create("Kitchen", 9, 2, &index), recallo::CreateResult::Ok);
    for (const auto& [word, translation] : {std::pair{"knife", "нож"}, {"spoon", "лъжица"}, {"fork", "вилица"}}) {
        recallo::CWordPair pair;
        pair.word = word;
        // Translations are stored in a codepage, so the UTF-8 literal is converted through UTF-16,
        // as writeDictionary does.
        pair.translation = orvida::codepage::fromUtf16(orvida::codepage::utf8ToUtf16(translation), 1251);
        ASSERT_EQ(session.list().at(index).addEntry(pair), recallo::EditStatus::Ok);
    }

    // Counts the pictures taken. A dialog that never opened leaves the final count short.
    int shots = 0;
    auto shoot = [&](QWidget* dialog, const char* name) {
        save(*dialog, name);
        ++shots;
    };
    // A failed ASSERT_NE leaves only the lambda: the click is skipped, but the test still fails.
    auto press = [](QWidget* dialog, const char* name) {
        auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    };

    // Each handler must be armed before the call that opens its dialog, because that call blocks
    // in the dialog's event loop. onNextModal polls every 10 ms and runs the action from inside
    // that loop. Nested dialogs work the same way: arm the inner handler, then press the button
    // that opens it.
    onNextModal([&](QDialog* dictionaries) {
        dictionaries->findChild<QListWidget*>(QStringLiteral("dictionaries"))->setCurrentRow(index);
        shoot(dictionaries, "dialog-dictionaries");
        // Fires once the create dialog is the active modal and cancels it, which lets the press of
        // "create" below return.
        onNextModal([&](QDialog* create) {
            create->findChild<QLineEdit*>(QStringLiteral("name"))->setText(QStringLiteral("Travel"));
            shoot(create, "dialog-create");
            press(create, "cancel");
        });
        press(dictionaries, "create");
        onNextModal([&](QDialog* pairs) {
            shoot(pairs, "dialog-word-pairs");
            onNextModal([&](QDialog* pair) {
                shoot(pair, "dialog-edit-word");
                press(pair, "cancel");
            });
            // Pressing edit blocks until the edit dialog's handler cancels it; only then is close
            // pressed.
            press(pairs, "edit");
            press(pairs, "close");
        });
        press(dictionaries, "edit");
        press(dictionaries, "cancel");
    });
    // Returns only after the handler has pressed cancel in the dictionaries dialog.
    window.openDictionariesDialog();

    onNextModal([&](QDialog* dialog) {
        shoot(dialog, "dialog-interface-language");
        dialog->reject();
    });
    window.action("interfaceLanguageAction")->trigger();

    onNextModal([&](QDialog* dialog) {
        shoot(dialog, "dialog-about");
        dialog->reject();
    });
    window.action("aboutAction")->trigger();

    onNextModal([&](QDialog* dialog) {
        shoot(dialog, "dialog-related-software");
        press(dialog, "ok");
    });
    window.action("runDictionaryAction")->trigger();

    // Switches back to the two-pair starter dictionary at row 0.
    window.selectDictionary(0); // Everyday words
    window.showPage(PageId::FlashCards);
    auto* flash = static_cast<FlashCardsPage*>(window.gamePage(PageId::FlashCards));
    // The first drop is clicked with no handler armed. The handler is armed only before the second
    // drop, which is expected to open the block-finished dialog.
    QTest::mouseClick(flash->dropButton(), Qt::LeftButton);
    onNextModal([&](QDialog* dialog) {
        shoot(dialog, "dialog-block-finished");
        press(dialog, "home");
    });
    QTest::mouseClick(flash->dropButton(), Qt::LeftButton);
    // Eight pictures: dictionaries, create, word pairs, edit word, interface language, about,
    // related software and block finished.
    EXPECT_EQ(shots, 8);
    session.shutdown();
}
