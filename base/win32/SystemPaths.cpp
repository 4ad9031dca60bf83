// The path calls of the Windows build: each UTF-8 path turned wide for the C
// run-time's wide calls, which reach every name a folder may hold; a file's
// identity from the system's own, the C run-time's status having no inode.
#include "base/SystemPaths.h"

#include "base/win32/WideText.h"

#include <windows.h>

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

namespace {
// `wide` in the system's code page; false when a character has no spelling there.
bool InCodePage(const std::wstring& wide, std::string& narrow) {
    BOOL lost = FALSE;
    const int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, nullptr, 0, nullptr, &lost);
    if (length <= 0 || lost) return false;
    narrow.assign(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.c_str(), -1, narrow.data(), length, nullptr, &lost);
    narrow.resize(static_cast<std::size_t>(length - 1));
    return !lost;
}
}  // namespace

std::string NarrowSystemPath(const char* path) {
    const std::wstring wide = WideText(path);
    std::string narrow;
    if (InCodePage(wide, narrow)) return narrow;
    const DWORD length = GetShortPathNameW(wide.c_str(), nullptr, 0);
    if (length == 0) return std::string();
    std::wstring shortName(length, L'\0');
    const DWORD written = GetShortPathNameW(wide.c_str(), shortName.data(), length);
    if (written == 0 || written >= length) return std::string();
    shortName.resize(written);
    return InCodePage(shortName, narrow) ? narrow : std::string();
}

namespace {
// The volume and file index of what `path` names, opened for no access; false
// when it cannot be opened.
bool IdentityOf(const char* path, BY_HANDLE_FILE_INFORMATION& information) {
    const HANDLE file =
        CreateFileW(WideText(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const bool known = GetFileInformationByHandle(file, &information) != 0;
    CloseHandle(file);
    return known;
}
}  // namespace

bool NameOneFile(const char* a, const char* b) {
    BY_HANDLE_FILE_INFORMATION first, second;
    return IdentityOf(a, first) && IdentityOf(b, second) && first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}

}  // namespace orvane
