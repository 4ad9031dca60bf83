// The application's host on Linux: the executable as /proc names it, the
// module whose resources are built in, and Qt's event loop.
#include "platform/framework/AppHost.h"

#include "platform/resources/ModuleResources.h"
#include "platform/user/DialogWindows.h"

#include <QApplication>

#include <climits>
#include <unistd.h>

namespace orvane::framework {

std::string ExecutablePath() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "Orvane";
    return std::string(path, static_cast<std::size_t>(length));
}

HINSTANCE ModuleHandle() { return orvane::resources::ModuleInstance(); }

void RunMessageLoop() {
    if (!orvane::user::EnsureGuiSession()) return;
    QApplication::exec();
}

}  // namespace orvane::framework
