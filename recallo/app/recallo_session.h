#pragma once

#include "main_window.h"

#include "recallo/dict_list.h"
#include "recallo/settings.h"
#include "recallo/translator.h"

#include <QLocalServer>

#include <filesystem>
#include <memory>

// One run of the program: the start-up steps after the single-instance check, the window, and
// the orderly end that writes the settings and the statistics back.
namespace recallo::app {

class RecalloSession {
public:
    // Runs the start-up steps for the program in `programFolder` (product.ini, langs/, help/,
    // Dictionaries/) against the registry store `registry`.
    RecalloSession(std::filesystem::path programFolder, orvida::Registry& registry);
    // Ends the session (see shutdown()) if that has not happened.
    ~RecalloSession();

    MainWindow& window() { return *m_window; }
    CDictList& list() { return *m_list; }
    Settings& settings() { return *m_settings; }
    const std::string& productId() const { return m_productId; }
    // Writes block size, order, direction, the last dictionary, the dictionary list and every
    // dictionary's statistics; closes the window.
    void shutdown();

private:
    std::string m_productId;
    std::unique_ptr<Settings> m_settings;
    Translator m_translator;
    std::unique_ptr<CDictList> m_list;
    std::unique_ptr<MainWindow> m_window;
    bool m_ended = false;
};

// The single-instance guard: the first instance of a product id listens on a local socket
// named after it; a second one connects, asks the first to come to the front and must end.
class SingleInstance {
public:
    explicit SingleInstance(const std::string& productId);
    // True when another instance of the same product id runs (it was asked to come forward).
    bool otherIsRunning() const { return m_otherRunning; }
    // Brings `window` to the front whenever another instance knocks.
    void raiseOnRequest(QWidget* window);

private:
    std::unique_ptr<QLocalServer> m_server;
    bool m_otherRunning = false;
};

} // namespace recallo::app
