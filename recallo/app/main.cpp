// Recallo, the flash-card trainer: the window, or a command-line action without a window.
#include "recallo_session.h"
#include "ui_support.h"

#include "recallo/command_line.h"
#include "recallo/settings.h"

#include "common/folders.h"
#include "common/registry.h"

#include <QApplication>
#include <QMessageBox>

#include <iostream>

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
    session.window().show();
    const int status = QApplication::exec();
    session.shutdown();
    return status;
}
