// Recallo, the flash-card trainer: the window, or a command-line action without a window.
#include "recallo_session.h"
#include "ui_support.h"

#include "recallo/command_line.h"
#include "recallo/settings.h"

#include "common/folders.h"
#include "common/registry.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSocketNotifier>

#include <csignal>
#include <iostream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminate(int)
{
    const char byte = 1;
    (void)!::write(g_signalPipe[0], &byte, 1);
}

// A logout or "kill" ends the program through the normal exit, so the settings and the
// statistics are written as after closing the window.
void quitOnTerminate(QApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte;
        (void)!::read(g_signalPipe[1], &byte, 1);
        // exit(), not quit(): it also ends a message box or dialog that is open (even the one
        // shown before the main loop runs), and no new one opens afterwards.
        QApplication::exit(0);
    });
    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    const std::filesystem::path programFolder = orvida::programFolder();
    if (recallo::isCommandLineRequest(args)) {
        recallo::CommandLineContext context;
        context.productId = recallo::readProductId(programFolder);
        if (auto folder = orvida::userDataFolderPath("Recallo", context.productId)) {
            context.userDictionaries = *folder / "Dictionaries";
        }
        return recallo::runCommandLine(args, context, std::cout, std::cerr);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Recallo"));
    quitOnTerminate(app);
    const std::string productId = recallo::readProductId(programFolder);
    recallo::app::SingleInstance instance(productId);
    if (instance.otherIsRunning()) {
        QMessageBox::information(nullptr, recallo::app::T("Recallo"), recallo::app::T("Talvero Recallo is already running"));
        return 0;
    }
    for (const std::string& notice : orvida::Registry::instance().takeNotices()) {
        QMessageBox::warning(nullptr, recallo::app::T("Recallo"), recallo::app::qs(notice));
    }
    recallo::app::RecalloSession session(programFolder, orvida::Registry::instance());
    instance.raiseOnRequest(&session.window());
    // The window opens centred on the screen.
    session.window().adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = session.window().frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        session.window().move(frame.topLeft());
    }
    session.window().show();
    const int status = QApplication::exec();
    session.shutdown();
    return status;
}
