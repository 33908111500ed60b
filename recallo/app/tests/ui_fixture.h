#pragma once

#include "recallo_session.h"
#include "ui_support.h"

#include "common/codepage.h"
#include "common/flashcard/exchange_file.h"
#include "common/folders.h"
#include "common/registry.h"

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// A real program folder and a private user environment for one UI test: XDG folders, the
// registry store and the runtime folder all point into a temporary folder, so the user's own
// configuration is never read or touched.
class UiEnvironment {
public:
    UiEnvironment()
    {
        const auto root = m_folder.path();
        for (const char* name : {"config", "data", "runtime", "program/Dictionaries", "program/langs", "program/help"}) {
            std::filesystem::create_directories(root / name);
        }
        std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);
        ::setenv("ORVIDA_REGISTRY", (root / "config/registry.reg").c_str(), 1);
        ::setenv("ORVIDA_SYSTEM_REGISTRY", (root / "no-system.reg").c_str(), 1);
        std::ofstream(root / "program/product.ini") << "[Recallo]\nProductID=RC-WIND-ENBG-NT-3130\n";
        m_registry = std::make_unique<orvida::Registry>(orvida::Registry::Paths{root / "config/registry.reg", {}});
        recallo::app::QtPrompts::messageHook() = [this](const std::string& text, const std::string&) {
            messages.push_back(text);
        };
        recallo::app::QtPrompts::questionHook() = [this](const std::string& text, const std::string&) {
            questions.push_back(text);
            return answerYes;
        };
    }
    ~UiEnvironment()
    {
        recallo::app::QtPrompts::messageHook() = nullptr;
        recallo::app::QtPrompts::questionHook() = nullptr;
    }

    std::filesystem::path programFolder() const { return m_folder.path() / "program"; }
    std::filesystem::path userFolder() const { return m_folder.path() / "data/Orvida/Recallo/RC-WIND-ENBG-NT-3130"; }
    orvida::Registry& registry() { return *m_registry; }

    // An English-Bulgarian exchange dictionary in the program's Dictionaries folder.
    void writeDictionary(const std::string& file, const std::string& name,
                         const std::vector<std::array<std::string, 2>>& pairs, uint8_t pos = 8)
    {
        orvida::flashcard::ExchangeFileWriter writer(name, 9, 2);
        for (const auto& [word, translation] : pairs) {
            orvida::flashcard::CWordPair pair;
            pair.word = word;
            pair.translation = orvida::codepage::fromUtf16(orvida::codepage::utf8ToUtf16(translation), 1251);
            pair.partOfSpeech = pos;
            ASSERT_EQ(writer.add(pair), orvida::flashcard::FlashcardStatus::Ok);
        }
        ASSERT_EQ(writer.writeTo(programFolder() / "Dictionaries" / file), orvida::flashcard::FlashcardStatus::Ok);
    }

    std::vector<std::string> messages;
    std::vector<std::string> questions;
    bool answerYes = true;

private:
    orvida::TemporaryFolder m_folder{"recallo-ui-"};
    std::unique_ptr<orvida::Registry> m_registry;
};

// Runs `action` on the next modal dialog once it is open (from inside its event loop).
inline void onNextModal(std::function<void(QDialog*)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// The one application object of a UI test program.
inline QApplication& application()
{
    static int argc = 1;
    static char name[] = "recallo_ui_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        return new QApplication(argc, argv);
    }();
    return *app;
}
