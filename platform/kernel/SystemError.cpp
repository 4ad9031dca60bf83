// LastSystemError, SystemErrorText, IsOutOfMemoryError and SystemErrorAsErrno
// over errno and strerror.
#include "platform/kernel/SystemError.h"

#include <cerrno>
#include <cstring>

namespace orvane::platform {

int LastSystemError() { return errno; }

std::string SystemErrorText(int code) {
    char text[256];
    // The GNU strerror_r: gives its own string or one it wrote into `text`.
    return ::strerror_r(code, text, sizeof text);
}

bool IsOutOfMemoryError(int code) { return code == ENOMEM; }

int SystemErrorAsErrno(int code) { return code; }

}  // namespace orvane::platform
