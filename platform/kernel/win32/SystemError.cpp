// LastSystemError, SystemErrorText and IsOutOfMemoryError over GetLastError and
// FormatMessageA; SystemErrorAsErrno through the file calls' table of errors.
#include "platform/kernel/SystemError.h"

#include "base/win32/SystemErrors.h"

#include <windows.h>

namespace orvane::platform {

int LastSystemError() { return static_cast<int>(GetLastError()); }

std::string SystemErrorText(int code) {
    char text[512];
    DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                  static_cast<DWORD>(code), 0, text, sizeof text, nullptr);
    // The system's sentences end in ".\r\n"; the caller's line goes on without them.
    while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == '.')) --length;
    if (length == 0) return "system error " + std::to_string(code);
    return std::string(text, length);
}

bool IsOutOfMemoryError(int code) { return code == ERROR_NOT_ENOUGH_MEMORY || code == ERROR_OUTOFMEMORY; }

int SystemErrorAsErrno(int code) { return ErrnoOfSystemError(static_cast<unsigned long>(code)); }

}  // namespace orvane::platform
