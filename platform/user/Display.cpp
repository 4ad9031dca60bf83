// Whether a display answers, asked the way Qt will ask: the platform plugins
// Qt tries, in its order, and for each one that needs a display, a connection
// to it. An X display is opened with libxcb, as Qt's xcb plugin opens it
// (display name, authority, abstract socket and all); a Wayland compositor
// is a socket to connect to.
#include "platform/user/Display.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace orvane::user {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// QT_QPA_PLATFORM's plugins, without their arguments; without it, what Qt
// picks itself: Wayland first in a Wayland session or where a compositor is
// named, then X.
std::vector<std::string> PluginsQtTries() {
    std::string list = Variable("QT_QPA_PLATFORM");
    if (list.empty())
        list =
            Variable("XDG_SESSION_TYPE") == "wayland" || !Variable("WAYLAND_DISPLAY").empty() ? "wayland;xcb" : "xcb";
    std::vector<std::string> plugins;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = list.find(';', start);
        const std::string entry = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string name = entry.substr(0, entry.find(':'));
        if (!name.empty()) plugins.push_back(name);
        if (end == std::string::npos) return plugins;
        start = end + 1;
    }
}

bool XDisplayAnswers() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);  // also for a connection in error, which is never null
    return answers;
}

// The compositor's socket as the Wayland client library finds it.
std::string WaylandSocketPath() {
    std::string name = Variable("WAYLAND_DISPLAY");
    if (name.empty()) name = "wayland-0";
    if (name[0] == '/') return name;
    const std::string runtime = Variable("XDG_RUNTIME_DIR");
    return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool WaylandAnswers() {
    // A socket the compositor handed over already.
    if (!Variable("WAYLAND_SOCKET").empty()) return true;
    const std::string path = WaylandSocketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0) return false;
    const bool answers = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return answers;
}

std::string Named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? std::string(variable) + "=" + value : std::string(variable) + " (unset)";
}

DisplayCheck Check() {
    DisplayCheck check;
    std::vector<std::string> tried;
    const auto note = [&tried](const std::string& display) {
        for (const std::string& t : tried)
            if (t == display) return;
        tried.push_back(display);
    };
    for (const std::string& plugin : PluginsQtTries()) {
        if (plugin == "xcb") {
            if (XDisplayAnswers())
                check.available = true;
            else
                note(Named("DISPLAY"));
        } else if (plugin.rfind("wayland", 0) == 0) {
            if (WaylandAnswers())
                check.available = true;
            else
                note(Named("WAYLAND_DISPLAY"));
        } else {
            // Offscreen, a framebuffer, a VNC server...: no display to ask;
            // Qt opens what it was told to.
            check.available = true;
        }
        if (check.available) return check;
    }
    const bool named =
        !Variable("DISPLAY").empty() || !Variable("WAYLAND_DISPLAY").empty() || !Variable("QT_QPA_PLATFORM").empty();
    if (named) {
        for (const std::string& display : tried) check.unanswered += (check.unanswered.empty() ? "" : " or ") + display;
    }
    return check;
}

}  // namespace

const DisplayCheck& CheckDisplay() {
    static const DisplayCheck check = Check();
    return check;
}

}  // namespace orvane::user
