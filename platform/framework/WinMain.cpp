// The program's entry point for an application built on the framework: the
// connection to the display, then the framework's entry. The command line is
// not passed on, not even to Qt: the application takes no arguments.
#include "platform/Platform.h"
#include "platform/user/DialogWindows.h"

#include <QApplication>

#include <memory>

int main(int, char** argv) {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    // Without a display no window can open: the application then ends as it
    // does when its dialog cannot be made.
    std::unique_ptr<QApplication> application;
    if (orvane::user::DisplayAvailable()) {
        application = std::make_unique<QApplication>(qtArgc, qtArgv);
        QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    }
    return AfxWinMain();
}
