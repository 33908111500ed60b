/*
 * Sets up and ends one program run. The constructor reads the product id and opens the settings
 * for it, then counts the run and loads the interface translation. It then builds the dictionary
 * list from the program's and the user's Dictionaries folders, and last the main window that works
 * on that list. shutdown() does its work once: it closes the window, saves the list and detaches
 * the shared prompts and translator, and the destructor calls it. SingleInstance names a local
 * socket after the product id and the user id: an instance that finds the socket answering asks
 * the other to come forward, and otherwise it becomes the listener.
 */
#include "recallo_session.h"

#include "ui_support.h"

#include "common/flashcard/language.h"
#include "common/folders.h"
#include "recallo/sister_programs.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace recallo::app {

namespace fs = std::filesystem;

RecalloSession::RecalloSession(fs::path programFolder, orvida::Registry& registry)
{
    m_productId = readProductId(programFolder);
    m_settings = std::make_unique<Settings>(registry, m_productId);
    // The counter is read before the new value is written, so firstRun holds only when the stored
    // count was 0 or missing. Only that first run stores 9 (English) as the interface language and
    // "Dictionaries" as the last folder.
    const uint32_t timesRun = m_settings->readInt(setting::kTimesRun, 0);
    m_settings->writeInt(setting::kTimesRun, timesRun + 1);
    const bool firstRun = timesRun == 0;
    if (firstRun) {
        m_settings->writeInt(setting::kUiLang, 9);
        m_settings->writeText(setting::kLastDir, "Dictionaries");
    }

    setTranslator(&m_translator);
    uint16_t uiLang = static_cast<uint16_t>(m_settings->readInt(setting::kUiLang, 9));
    // Language 9 needs no file. Any other value loads that language's file from langs/ with the
    // language's code page. A failed load shows one message and stores 9 again, so the next start
    // does not try the file again.
    if (uiLang != 9) {
        const auto status = m_translator.loadFile(languageFilePath(programFolder / "langs", uiLang),
                                                  orvida::flashcard::languageCodePage(uiLang));
        if (status != Translator::LoadStatus::Ok) {
            prompts().message(ss(T("Language resource not found\nEnglish language will be used for user interface")),
                              ss(T("Recallo")));
            m_settings->writeInt(setting::kUiLang, 9);
            uiLang = 9;
        }
    }
    setInterfaceLanguage(uiLang);

    DictListPlaces places;
    fs::path userFolder;
    // If no user data folder is found, userFolder stays empty, the user paths below become
    // relative, and the data location is not published.
    if (auto folder = orvida::userDataFolderPath("Recallo", m_productId)) userFolder = *folder;
    places.statisticsFolder = userFolder;
    places.userDictionaries = userFolder / "Dictionaries";
    places.scanFolders = {programFolder / "Dictionaries", userFolder / "Dictionaries"};
    if (!userFolder.empty()) publishDataLocation(registry, m_productId, places.userDictionaries.string());
    m_list = std::make_unique<CDictList>(*m_settings, places, prompts(), m_translator);
    m_list->load(firstRun);

    WindowServices services;
    services.productId = m_productId;
    services.programFolder = programFolder;
    services.settings = m_settings.get();
    services.interfaceLanguage = uiLang;
    m_window = std::make_unique<MainWindow>(*m_list, services);
}

RecalloSession::~RecalloSession() { shutdown(); }

void RecalloSession::shutdown()
{
    // The flag makes a second call return at once, such as the destructor's call after an explicit
    // shutdown().
    if (m_ended) return;
    m_ended = true;
    if (m_window) m_window->close();
    m_list->save();
    m_window.reset();
    prompts().onDamaged = nullptr;
    prompts().setParent(nullptr);
    setTranslator(nullptr);
}

SingleInstance::SingleInstance(const std::string& productId)
{
    // Per user: the socket lives in the user's runtime folder.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    const QString name = folder + QStringLiteral("/TALVERO_RECALLO") + qs(productId) +
                         QStringLiteral("-%1").arg(static_cast<qulonglong>(::getuid()));
    QLocalSocket probe;
    probe.connectToServer(name);
    // A listener that accepts within 500 ms counts as a running instance. It is sent "raise\n",
    // and this instance records that it must end.
    if (probe.waitForConnected(500)) {
        probe.write("raise\n");
        probe.waitForBytesWritten(500);
        m_otherRunning = true;
        return;
    }
    // Nobody answers: a socket file left by a crashed instance may still be there.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(name);
}

void SingleInstance::raiseOnRequest(QWidget* window)
{
    if (!m_server) return;
    // The connection uses window as its context, so it goes away with the window. Each accepted
    // socket deletes itself once the peer disconnects.
    QObject::connect(m_server.get(), &QLocalServer::newConnection, window, [this, window] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            window->showNormal();
            window->raise();
            window->activateWindow();
        }
    });
}

} // namespace recallo::app
