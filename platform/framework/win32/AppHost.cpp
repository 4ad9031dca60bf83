// The application's host in the Windows build: the module's file, the
// module's handle, and a message loop of GetMessage and DispatchMessage.
#include "platform/framework/AppHost.h"

namespace orvane::framework {

std::string ExecutablePath() {
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return "Orvane";
    return std::string(path, length);
}

HINSTANCE ModuleHandle() { return ::GetModuleHandleA(nullptr); }

void RunMessageLoop() {
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

}  // namespace orvane::framework
