// CreateFileA, GetFileSize, ReadFile and CloseHandle over POSIX descriptors.
// A failed call leaves errno as the system set it, or as it says why.
#include "platform/kernel/Files.h"

#include "platform/FaultHook.h"

#include <cerrno>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace {
struct KernelFile {
    int descriptor;
};

// Handles given out and not yet closed, so that a stale or foreign handle is
// refused instead of being used.
std::unordered_set<KernelFile*>& OpenFiles() {
    static std::unordered_set<KernelFile*> files;
    return files;
}

KernelFile* FileOf(HANDLE handle) {
    auto* file = static_cast<KernelFile*>(handle);
    return OpenFiles().count(file) != 0 ? file : nullptr;
}
}  // namespace

HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/, LPSECURITY_ATTRIBUTES,
                          DWORD dwCreationDisposition, DWORD, HANDLE hTemplateFile) {
    if (lpFileName == nullptr || lpFileName[0] == '\0' || dwDesiredAccess != GENERIC_READ ||
        dwCreationDisposition != OPEN_EXISTING || hTemplateFile != nullptr) {
        errno = lpFileName != nullptr && lpFileName[0] == '\0' ? ENOENT : EINVAL;
        return INVALID_HANDLE_VALUE;
    }

    // Not blocking, so that opening a pipe with no writer cannot hang.
    const int descriptor = ::open(lpFileName, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return INVALID_HANDLE_VALUE;
    // Only whole regular files are read; errno says why another is refused.
    // Reading takes no hold on the file, whatever the share mode: as every
    // program here, any number of readers may have it at once.
    struct stat info;
    const bool known = ::fstat(descriptor, &info) == 0;
    if (!known || !S_ISREG(info.st_mode)) {
        const int error = !known ? errno : S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        ::close(descriptor);
        errno = error;
        return INVALID_HANDLE_VALUE;
    }
    ::fcntl(descriptor, F_SETFL, ::fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);

    KernelFile* file = new (std::nothrow) KernelFile{descriptor};
    if (file == nullptr) {
        ::close(descriptor);
        errno = ENOMEM;
        return INVALID_HANDLE_VALUE;
    }
    OpenFiles().insert(file);
    orvane::platform::CountHeld(orvane::platform::Held::FileHandle, 1);
    return file;
}

DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
    KernelFile* file = FileOf(hFile);
    struct stat info;
    if (file == nullptr || ::fstat(file->descriptor, &info) != 0 || info.st_size < 0) return INVALID_FILE_SIZE;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (lpFileSizeHigh != nullptr) *lpFileSizeHigh = static_cast<DWORD>(size >> 32);
    return static_cast<DWORD>(size);
}

BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead, LPDWORD lpNumberOfBytesRead,
                     LPOVERLAPPED lpOverlapped) {
    if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
    KernelFile* file = FileOf(hFile);
    if (file == nullptr || lpOverlapped != nullptr || (lpBuffer == nullptr && nNumberOfBytesToRead > 0)) return FALSE;
    if (orvane::platform::InjectedFault(orvane::platform::Fault::FileRead)) {
        errno = EIO;
        return FALSE;
    }
    DWORD wanted = nNumberOfBytesToRead;
    if (orvane::platform::InjectedFault(orvane::platform::Fault::ShortFileRead)) wanted /= 2;

    // The system may hand over a large read in several pieces.
    char* next = static_cast<char*>(lpBuffer);
    DWORD done = 0;
    while (done < wanted) {
        const ssize_t got = ::read(file->descriptor, next + done, wanted - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
            return FALSE;
        }
        if (got == 0) break;
        done += static_cast<DWORD>(got);
    }
    if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = done;
    return TRUE;
}

BOOL WINAPI CloseHandle(HANDLE hObject) {
    KernelFile* file = FileOf(hObject);
    if (file == nullptr) return FALSE;
    OpenFiles().erase(file);
    orvane::platform::CountHeld(orvane::platform::Held::FileHandle, -1);
    // Closing the descriptor also ends its hold on the file.
    const bool closed = ::close(file->descriptor) == 0;
    delete file;
    return closed ? TRUE : FALSE;
}
