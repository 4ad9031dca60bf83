// The program's entry point for an application built on the framework: the
// connection to the display, then the framework's entry. The command line is
// not passed on, not even to Qt: the application takes no arguments.
#include "platform/Platform.h"
#include "platform/user/Display.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>

int main(int, char** argv) {
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    // Without a display that answers no window can open: the application then
    // ends as it does when its dialog cannot be made, rather than letting Qt
    // end it with a signal; one line says which display was tried.
    std::unique_ptr<QApplication> application;
    const orvane::user::DisplayCheck& display = orvane::user::CheckDisplay();
    if (display.available) {
        application = std::make_unique<QApplication>(qtArgc, qtArgv);
        QGuiApplication::setDesktopFileName(QStringLiteral("orvane"));
    } else if (!display.unanswered.empty()) {
        const char* slash = std::strrchr(argv[0], '/');
        std::fprintf(stderr, "%s: cannot open the display %s\n", slash != nullptr ? slash + 1 : argv[0],
                     display.unanswered.c_str());
    }
    return AfxWinMain();
}
