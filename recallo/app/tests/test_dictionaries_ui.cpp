/*
 * Drives a whole RecalloSession inside a UiEnvironment. The tests create a dictionary and its
 * pairs through the dialogs and then read the file back from disk, and they load a Bulgarian
 * interface and fall back when the file is missing. They also check the single-instance guard, add
 * existing files through a replaced file dialog, and store a language choice for the next start.
 * Dialogs run modally, so each onNextModal handler is queued before the click that opens its
 * dialog, and nested dialogs queue theirs from inside the outer handler. env.messages and
 * env.questions collect the texts the program showed.
 */
#include "ui_fixture.h"

#include "dialogs.h"
#include "main_window.h"

#include "common/flashcard/working_file.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest/QTest>

using namespace recallo;
using namespace recallo::app;
namespace fs = std::filesystem;

namespace {

QPushButton* button(QWidget* dialog, const char* name)
{
    // A missing button records a failure naming it, and the lookup result is still returned.
    auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    EXPECT_NE(b, nullptr) << name;
    return b;
}

// Fills the word-pair dialog and presses OK.
void fillPair(QDialog* dialog, const QString& word, const QString& translation, int pos = 8)
{
    EXPECT_EQ(dialog->objectName(), QStringLiteral("wordPairDialog"));
    dialog->findChild<QLineEdit*>(QStringLiteral("word"))->setText(word);
    dialog->findChild<QLineEdit*>(QStringLiteral("translation"))->setText(translation);
    // Index 8 of the part-of-speech combo; the file check at the end of the first test expects 8
    // stored back as partOfSpeech.
    dialog->findChild<QComboBox*>(QStringLiteral("partOfSpeech"))->setCurrentIndex(pos);
    QTest::mouseClick(button(dialog, "ok"), Qt::LeftButton);
}

std::string cp1251(const char* utf8)
{
    // Turns UTF-8 test text into code page 1251 bytes. The dictionary file holds the Cyrillic
    // translation in that form.
    return orvida::codepage::fromUtf16(orvida::codepage::utf8ToUtf16(utf8), 1251);
}

} // namespace

TEST(DictionariesUi, CreateAndEditThroughTheDialogs)
{
    application();
    UiEnvironment env;
    // A fresh environment makes this the first run, and no dictionary is found, so the list starts
    // empty.
    RecalloSession session(env.programFolder(), env.registry());
    MainWindow& window = session.window();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(session.list().size(), 0);
    // With no dictionary, a game says so and the home page stays.
    QTest::mouseClick(window.homePage()->gameButton(PageId::FlashCards), Qt::LeftButton);
    EXPECT_EQ(env.messages.back(), "No dictionary selected");

    bool done = false;
    // Everything done in the dictionaries dialog happens inside this handler, because the click
    // that opens the dialog returns only after the dialog has closed.
    onNextModal([&](QDialog* dictionaries) {
        ASSERT_EQ(dictionaries->objectName(), QStringLiteral("dictionariesDialog"));
        onNextModal([&](QDialog* create) {
            ASSERT_EQ(create->objectName(), QStringLiteral("createDialog"));
            // The create dialog starts with English as the source and Russian as the target.
            EXPECT_EQ(create->findChild<QComboBox*>(QStringLiteral("source"))->currentText(), QStringLiteral("English"));
            EXPECT_EQ(create->findChild<QComboBox*>(QStringLiteral("target"))->currentText(), QStringLiteral("Russian"));
            QTest::mouseClick(button(create, "ok"), Qt::LeftButton); // no name yet
            EXPECT_EQ(env.messages.back(), "Please enter a dictionary name");
            ASSERT_TRUE(create->isVisible());
            auto* target = create->findChild<QComboBox*>(QStringLiteral("target"));
            // The entry whose data is 2 is the one the list then shows as Bulgarian, and the file
            // stores 2 as language2.
            target->setCurrentIndex(target->findData(2));
            // Worked example: the first 15 characters of "  Kitchen words here" are "  Kitchen
            // words", and after trimming the name becomes "Kitchen words".
            QTest::keyClicks(create->findChild<QLineEdit*>(QStringLiteral("name")), QStringLiteral("  Kitchen words here"));
            QTest::mouseClick(button(create, "ok"), Qt::LeftButton);
        });
        QTest::mouseClick(button(dictionaries, "create"), Qt::LeftButton);
        auto* list = dictionaries->findChild<QListWidget*>(QStringLiteral("dictionaries"));
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Kitchen words (English<->Bulgarian)"));
        EXPECT_TRUE(button(dictionaries, "edit")->isEnabled());

        onNextModal([&](QDialog* pairs) {
            ASSERT_EQ(pairs->objectName(), QStringLiteral("wordPairListDialog"));
            EXPECT_FALSE(button(pairs, "edit")->isEnabled()) << "nothing to edit yet";
            // The spaces around " knife " are dropped: the file check below reads "knife".
            onNextModal([&](QDialog* pair) { fillPair(pair, QStringLiteral(" knife "), QStringLiteral("нож")); });
            QTest::mouseClick(button(pairs, "add"), Qt::LeftButton);
            // The second pair first without a translation: refused, the dialog stays.
            onNextModal([&](QDialog* pair) {
                fillPair(pair, QStringLiteral("spoon"), QString());
                EXPECT_EQ(env.messages.back(), "You should fill in both Word and Translation!");
                EXPECT_TRUE(pair->isVisible());
                fillPair(pair, QStringLiteral("spoon"), QStringLiteral("лъжица"));
            });
            QTest::mouseClick(button(pairs, "add"), Qt::LeftButton);
            onNextModal([&](QDialog* pair) { fillPair(pair, QStringLiteral("fork"), QStringLiteral("вилица")); });
            QTest::mouseClick(button(pairs, "add"), Qt::LeftButton);
            auto* tree = pairs->findChild<QTreeWidget*>(QStringLiteral("pairs"));
            ASSERT_EQ(tree->topLevelItemCount(), 3);
            EXPECT_EQ(tree->topLevelItem(1)->text(1), QStringLiteral("лъжица"));

            // Edit the first pair, delete the second.
            tree->setCurrentItem(tree->topLevelItem(0));
            // The edit dialog opens filled with the selected pair, so it shows the old
            // translation.
            onNextModal([&](QDialog* pair) {
                EXPECT_EQ(pair->findChild<QLineEdit*>(QStringLiteral("translation"))->text(), QStringLiteral("нож"));
                fillPair(pair, QStringLiteral("knife"), QStringLiteral("ножче"), 8);
            });
            QTest::mouseClick(button(pairs, "edit"), Qt::LeftButton);
            tree->setCurrentItem(tree->topLevelItem(1));
            // The fixture answers the question with yes, so the second pair ("spoon") goes and
            // knife and fork remain.
            QTest::mouseClick(button(pairs, "delete"), Qt::LeftButton);
            EXPECT_EQ(env.questions.back(), "Are you sure that you want\n to delete this word pair?");
            ASSERT_EQ(tree->topLevelItemCount(), 2);
            EXPECT_EQ(tree->topLevelItem(0)->text(1), QStringLiteral("ножче"));
            EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("fork"));
            QTest::mouseClick(button(pairs, "close"), Qt::LeftButton);
        });
        QTest::mouseClick(button(dictionaries, "edit"), Qt::LeftButton);

        auto* size = dictionaries->findChild<QSpinBox*>(QStringLiteral("blockSize"));
        // 5 lies below the allowed 10 to 100, so OK shows the message and the dialog stays open
        // with the old size.
        size->setValue(5);
        QTest::mouseClick(button(dictionaries, "ok"), Qt::LeftButton);
        EXPECT_EQ(env.messages.back(), "Please enter a valid block size\nBlock size must be between 10 and 100");
        size->setValue(20);
        // Set just before the final OK, so the check after the outer click proves that the handler
        // ran to its end.
        done = true;
        QTest::mouseClick(button(dictionaries, "ok"), Qt::LeftButton);
    });
    auto* openButton = window.homePage()->findChild<QPushButton*>(QStringLiteral("dictionaries"));
    ASSERT_NE(openButton, nullptr);
    QTest::mouseClick(openButton, Qt::LeftButton);
    ASSERT_TRUE(done);
    EXPECT_EQ(session.list().blockSize(), 20);

    // The file on disk holds the two pairs, in the languages' code pages.
    const fs::path file = env.userFolder() / "Dictionaries" / "EnBg_Kitchen words.wfc";
    orvida::flashcard::WorkingFileReader reader;
    ASSERT_EQ(reader.open(file), orvida::flashcard::FlashcardStatus::Ok);
    EXPECT_EQ(reader.name(), "Kitchen words") << "the field holds 15 characters, then they are trimmed";
    // The file stores language numbers: 9 for English, as on the interface side, and 2 for the
    // target picked above.
    EXPECT_EQ(reader.language1(), 9);
    EXPECT_EQ(reader.language2(), 2);
    ASSERT_EQ(reader.entryCount(), 2u);
    orvida::flashcard::CWordPair pair;
    // The entries keep the order of the list after the delete: the edited knife, then fork.
    ASSERT_EQ(reader.readEntry(0, pair), orvida::flashcard::FlashcardStatus::Ok);
    EXPECT_EQ(pair.word, "knife");
    EXPECT_EQ(pair.translation, cp1251("ножче"));
    EXPECT_EQ(pair.partOfSpeech, 8);
    ASSERT_EQ(reader.readEntry(1, pair), orvida::flashcard::FlashcardStatus::Ok);
    EXPECT_EQ(pair.word, "fork");

    // The new dictionary can be chosen and drilled.
    window.selectDictionary(0);
    QTest::mouseClick(window.homePage()->gameButton(PageId::FlashCards), Qt::LeftButton);
    EXPECT_EQ(window.currentPage(), PageId::FlashCards);
    EXPECT_EQ(window.leftLabel()->text(), QStringLiteral("Left 2"));
}

TEST(InterfaceLanguage, BulgarianInterfaceAndMissingLanguageFile)
{
    application();
    UiEnvironment env;
    // Copies the Bulgarian language file into the test program folder so that language 2 can load.
    fs::copy_file(fs::path(RECALLO_STAGE_DIR) / "langs/lang.2", env.programFolder() / "langs/lang.2");
    env.writeDictionary("starter.pdb", "Starter", {{"apple", "ябълка"}, {"house", "къща"}});
    const std::string settings = "Software\\Orvida\\RC-WIND-ENBG-NT-3130\\Recallo\\Settings";
    // A count of 1 means the session is not a first run, so the stored UI_Lang 2 is kept rather
    // than reset to 9.
    env.registry().setValue(settings, "n_times_runned", orvida::RegistryValue::fromDword(1));
    env.registry().setValue(settings, "UI_Lang", orvida::RegistryValue::fromDword(2));
    // Registers the starter file under the list's key so that the session lists it at start.
    env.registry().setValue("Software\\Orvida\\RC-WIND-ENBG-NT-3130\\Recallo\\Dictionaries",
                            "Starter (English<->Bulgarian)",
                            orvida::RegistryValue::fromExpandString((env.programFolder() / "Dictionaries/starter.pdb").string()));
    {
        // The scope ends this session, which runs its shutdown, before the second session starts.
        RecalloSession session(env.programFolder(), env.registry());
        session.window().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&session.window()));
        EXPECT_EQ(session.window().headerLabel()->text(), QStringLiteral("Добре дошли в Recallo"));
        EXPECT_EQ(session.window().homePage()->gameButton(PageId::Pockets)->text(), QStringLiteral("Джобове"));
        EXPECT_TRUE(env.messages.empty());
        EXPECT_EQ(session.window().directionCombo()->currentText(), QStringLiteral("Английски -> Български"));
        // A screenshot is saved only when RECALLO_SCREENSHOT_DIR is set and not empty.
        const char* dir = std::getenv("RECALLO_SCREENSHOT_DIR");
        if (dir && *dir) session.window().grab().save(QString::fromUtf8(dir) + QStringLiteral("/recallo-home-bg.png"));
    }
    // A language whose file is missing: one message, English, and the setting goes back to 9.
    env.registry().setValue(settings, "UI_Lang", orvida::RegistryValue::fromDword(25));
    // Language 25 has no file in langs/, so the constructor shows its message and falls back to 9.
    RecalloSession session(env.programFolder(), env.registry());
    ASSERT_EQ(env.messages.size(), 1u);
    EXPECT_EQ(env.messages[0], "Language resource not found\nEnglish language will be used for user interface");
    EXPECT_EQ(session.settings().readInt("UI_Lang", 0), 9u);
    EXPECT_EQ(session.window().headerLabel()->text(), QStringLiteral("Welcome to Recallo"));
}

TEST(SingleInstance, OnePerProductId)
{
    application();
    UiEnvironment env; // a private runtime folder for the sockets
    // The first guard finds nobody listening and becomes the listener for this product id.
    SingleInstance first("RC-WIND-ENBG-NT-3130");
    EXPECT_FALSE(first.otherIsRunning());
    // The same product id gives the same socket name, so the second guard reaches the first.
    SingleInstance second("RC-WIND-ENBG-NT-3130");
    EXPECT_TRUE(second.otherIsRunning());
    // A different product id gives a different socket name, so nobody answers there.
    SingleInstance otherProduct("RC-WIND-ENRU-NT-3130");
    EXPECT_FALSE(otherProduct.otherIsRunning()) << "copies with different product ids both run";
}

// "Add..." with the file chosen by a fake in place of the file dialog: the dialog starts in the
// user's dictionaries, remembers the folder of the chosen file, warns about unknown languages,
// refuses a second dictionary of the same name and ignores what is not a dictionary.
TEST(DictionariesUi, AddExistingFilesThroughTheFileDialog)
{
    application();
    UiEnvironment env;
    // A folder outside both dictionary folders, so each added file keeps its own path.
    const fs::path elsewhere = env.programFolder().parent_path() / "downloads";
    fs::create_directories(elsewhere);
    // Writes a one-pair exchange file with English (9) as the first language and the given second
    // language.
    auto writeExchange = [&](const fs::path& path, const char* name, uint16_t language2) {
        orvida::flashcard::ExchangeFileWriter writer(name, 9, language2);
        orvida::flashcard::CWordPair pair;
        pair.word = "cat";
        pair.translation = "x";
        ASSERT_EQ(writer.add(pair), orvida::flashcard::FlashcardStatus::Ok);
        ASSERT_EQ(writer.writeTo(path), orvida::flashcard::FlashcardStatus::Ok);
    };
    writeExchange(elsewhere / "travel.pdb", "Travel", 2);
    // The name differs from "Travel" only in letter case and is still refused as the same name.
    writeExchange(elsewhere / "travel-again.pdb", "TRAVEL", 2);
    // 77 is a second language the program does not know: the file is added with a warning.
    writeExchange(elsewhere / "odd.pdb", "Odd", 77);
    std::ofstream(elsewhere / "notes.wfc") << "not a dictionary";

    std::vector<QString> folders;
    QString chosen;
    // Stands in for the file dialog. It checks the caption and the filter, records the folder the
    // dialog would open in, and returns `chosen`, where an empty string acts as Cancel.
    openFileHook() = [&](const QString& caption, const QString& folder, const QString& filter) {
        EXPECT_EQ(caption, QStringLiteral("Add dictionary"));
        EXPECT_TRUE(filter.startsWith(QStringLiteral("Recallo Base (*.pdb *.wfc)"))) << ss(filter);
        folders.push_back(folder);
        return chosen;
    };
    // Clears the hook when the test leaves, also when an ASSERT returns early.
    struct HookReset {
        ~HookReset() { openFileHook() = nullptr; }
    } hookReset;

    {
        RecalloSession session(env.programFolder(), env.registry());
        ASSERT_EQ(session.list().size(), 0);
        bool done = false;
        onNextModal([&](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>(QStringLiteral("dictionaries"));
            auto add = [&](const fs::path& path) {
                chosen = QString::fromStdString(path.string());
                QTest::mouseClick(button(dialog, "add"), Qt::LeftButton);
            };
            add(elsewhere / "travel.pdb");
            ASSERT_EQ(list->count(), 1);
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("Travel (English<->Bulgarian)"));
            EXPECT_TRUE(env.messages.empty());
            EXPECT_FALSE(button(dialog, "edit")->isEnabled()) << "an exchange file is never edited";

            add(elsewhere / "travel-again.pdb");
            EXPECT_EQ(env.messages.back(), "Dictionary with same name already exists");
            EXPECT_EQ(list->count(), 1);

            add(elsewhere / "odd.pdb");
            EXPECT_EQ(env.messages.back(),
                      "Please note:\nOne or both of your dictionary languages (source and target) are not supported.\n"
                      "The program may function incorrectly.\nThe unknown language(s) will be treated as English.");
            EXPECT_EQ(list->count(), 2) << "added anyway";

            // The message count before the broken file, so the check can show that no message was
            // added.
            const size_t said = env.messages.size();
            add(elsewhere / "notes.wfc");
            EXPECT_EQ(list->count(), 2);
            EXPECT_EQ(env.messages.size(), said) << "a file that does not open is ignored silently";

            chosen.clear(); // the user cancels the file dialog
            QTest::mouseClick(button(dialog, "add"), Qt::LeftButton);
            EXPECT_EQ(list->count(), 2);
            done = true;
            QTest::mouseClick(button(dialog, "ok"), Qt::LeftButton);
        });
        session.window().openDictionariesDialog();
        ASSERT_TRUE(done);
        // Five presses of "add" opened the dialog five times, one recorded folder each.
        ASSERT_EQ(folders.size(), 5u);
        EXPECT_EQ(folders[0], QString::fromStdString((env.userFolder() / "Dictionaries").string()))
            << "last_dir is \"Dictionaries\" on the first run: the user's dictionaries";
        // From the second press on, the dialog opens in the folder of the last chosen file, with a
        // trailing slash, and that folder is what last_dir stores.
        EXPECT_EQ(folders[1], QString::fromStdString(elsewhere.string() + "/"));
        EXPECT_EQ(session.settings().readText("last_dir"), elsewhere.string() + "/");
        EXPECT_EQ(session.window().dictionaryCombo()->count(), 2);
    }
    // The added files are listed at the next start.
    RecalloSession again(env.programFolder(), env.registry());
    ASSERT_EQ(again.list().size(), 2);
    EXPECT_EQ(again.list().at(0).path(), elsewhere / "travel.pdb");
    EXPECT_EQ(again.list().at(1).displayName(), "Odd (English<->Unknown)");
}

// The interface-language dialog stores the choice for the next start; the running program
// keeps its language, and the dialog shows the stored choice when it opens again.
TEST(InterfaceLanguage, ChoiceAppliesAtTheNextStart)
{
    application();
    UiEnvironment env;
    // With lang.2 present the dialog lists two languages: English and the copied one.
    fs::copy_file(fs::path(RECALLO_STAGE_DIR) / "langs/lang.2", env.programFolder() / "langs/lang.2");
    RecalloSession session(env.programFolder(), env.registry());
    MainWindow& window = session.window();
    QAction* action = window.action("interfaceLanguageAction");
    ASSERT_NE(action, nullptr);
    onNextModal([&](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("languages"));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentItem()->text(), QStringLiteral("English"));
        list->setCurrentRow(1);
        QTest::mouseClick(button(dialog, "ok"), Qt::LeftButton);
    });
    action->trigger();
    // The choice is stored at once, but the header below stays in English until the next start.
    EXPECT_EQ(session.settings().readInt("UI_Lang", 0), 2u);
    ASSERT_FALSE(env.messages.empty());
    EXPECT_EQ(env.messages.back(), "Interface language you selected will be applyed at the next application start!");
    EXPECT_EQ(window.headerLabel()->text(), QStringLiteral("Welcome to Recallo")) << "the running program keeps English";
    onNextModal([&](QDialog* dialog) {
        // On opening again, the dialog selects the stored choice (row 1).
        EXPECT_EQ(dialog->findChild<QListWidget*>(QStringLiteral("languages"))->currentRow(), 1);
        QTest::mouseClick(button(dialog, "cancel"), Qt::LeftButton);
    });
    action->trigger();
}
