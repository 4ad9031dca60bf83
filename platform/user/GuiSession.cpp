// Where the layer's windows come from: the Qt application, made when the
// program has not made one and a display answers.
#include "platform/user/DialogWindows.h"

#include "platform/user/Display.h"

#include <QApplication>
#include <QSettings>

namespace orvane::user {
namespace {

// Settings that Qt's own widgets would keep between runs (the file dialog's
// last folder, say) go to a place where nothing can be written, so the
// program leaves no settings file anywhere.
void KeepSettingsNowhere() {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(format, QSettings::SystemScope, QStringLiteral("/dev/null"));
    }
}

}  // namespace

bool EnsureGuiSession() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        if (QCoreApplication::instance() != nullptr || !DisplayAvailable()) return false;
        // Made once and kept for the life of the process, like the platform's
        // own connection to the screen.
        static int argc = 1;
        static char name[] = "Orvane";
        static char* argv[] = {name, nullptr};
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    static const bool settingsMoved = (KeepSettingsNowhere(), true);
    (void)settingsMoved;
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return true;
}

}  // namespace orvane::user
