// Screenshots of the home page and of every game, made offscreen from the real window. The
// PNGs go to $RECALLO_SCREENSHOT_DIR (default: recallo-screenshots in the temporary folder).
#include "ui_fixture.h"

#include "main_window.h"
#include "pages.h"

#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QtTest/QTest>

using namespace recallo::app;

namespace {

std::filesystem::path screenshotFolder()
{
    const char* dir = std::getenv("RECALLO_SCREENSHOT_DIR");
    const std::filesystem::path folder =
        dir && *dir ? std::filesystem::path(dir) : orvida::temporaryRoot() / "recallo-screenshots";
    std::filesystem::create_directories(folder);
    return folder;
}

void save(QWidget& window, const char* name)
{
    QTest::qWait(50);
    const QImage image = window.grab().toImage();
    ASSERT_EQ(image.width(), window.width());
    // A real picture has many colours; a blank or failed grab has one or two.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) colours.insert(image.pixel(x, y));
    }
    EXPECT_GT(colours.size(), 10) << name;
    const auto path = screenshotFolder() / (std::string("recallo-") + name + ".png");
    EXPECT_TRUE(image.save(QString::fromStdString(path.string())));
}

} // namespace

TEST(Screenshots, HomeAndEveryGame)
{
    application();
    UiEnvironment env;
    env.writeDictionary("starter.pdb", "Everyday words",
                        {{"apple", "ябълка"}, {"house", "къща"}, {"ice-cream", "сладолед"}, {"water", "вода"},
                         {"bread", "хляб"}, {"friend", "приятел"}, {"to remember", "помня, запомням"},
                         {"window", "прозорец"}, {"a very long expression that needs wrapping", "много дълъг израз, който трябва да се пренесе"}});
    RecalloSession session(env.programFolder(), env.registry());
    MainWindow& window = session.window();
    window.show();
    EXPECT_EQ(window.centralWidget()->size(), QSize(720, 496));
    save(window, "home");

    window.showPage(PageId::FlashCards);
    auto* flash = static_cast<FlashCardsPage*>(window.gamePage(PageId::FlashCards));
    QTest::mouseClick(flash->answerCard(), Qt::LeftButton);
    save(window, "flash-cards");

    window.showPage(PageId::TranslationTest);
    auto* test = static_cast<TranslationTestPage*>(window.gamePage(PageId::TranslationTest));
    for (int b = 0; b < 4; ++b) {
        if (test->answerButton(b)->property("answer").toString() != QStringLiteral("ябълка")) {
            QTest::mouseClick(test->answerButton(b), Qt::LeftButton);
            break;
        }
    }
    save(window, "translation-test");

    window.showPage(PageId::SpellItRight);
    auto* spell = static_cast<SpellItRightPage*>(window.gamePage(PageId::SpellItRight));
    spell->input()->insert(QStringLiteral("ябъл"));
    save(window, "spell-it-right");

    window.showPage(PageId::Pockets);
    save(window, "pockets");
    QTest::mouseClick(window.pocketsPage()->pocketButton(0), Qt::LeftButton);
    save(window, "pocket-cards");

    // The long entry: its card text wraps in the smaller font.
    window.showPage(PageId::FlashCards);
    for (int i = 0; i < 8; ++i) QTest::mouseClick(flash->dropButton(), Qt::LeftButton);
    EXPECT_TRUE(flash->questionCard()->isWrapped());
    QTest::mouseClick(flash->answerCard(), Qt::LeftButton);
    save(window, "flash-cards-wrapped");
    session.shutdown();
}
