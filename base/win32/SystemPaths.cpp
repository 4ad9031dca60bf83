// The path calls of the Windows build: each UTF-8 path turned wide for the C
// run-time's wide calls, which reach every name a folder may hold.
#include "base/SystemPaths.h"

#include "base/win32/WideText.h"

#include <cerrno>

namespace orvane {

int PathStatus(const char* path, struct stat& status) { return _wstat64(WideText(path).c_str(), &status); }

std::FILE* OpenStream(const char* path, const char* mode) {
    std::FILE* file = _wfopen(WideText(path).c_str(), WideText(mode).c_str());
    // The C run-time refuses a folder as it refuses a file it may not read;
    // POSIX says which it is.
    struct stat status;
    if (file == nullptr && errno == EACCES && PathStatus(path, status) == 0 && S_ISDIR(status.st_mode)) errno = EISDIR;
    return file;
}

// The C run-time's status follows no link of its own: a link's is its target's.
int LinkStatus(const char* path, struct stat& status) { return PathStatus(path, status); }

}  // namespace orvane
