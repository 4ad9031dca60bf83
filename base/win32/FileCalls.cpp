// FileCalls over Windows' calls, each answering as its POSIX namesake does
// (errno included), on the C run-time's descriptors: the file opened with the
// wide _wopen, always binary; writes by WriteFile on the descriptor's handle,
// those at an offset through OVERLAPPED's offset with the file's position
// kept, as pwritev keeps it; fallocate as SetFileInformationByHandle's end of
// file; fsync as FlushFileBuffers; a rename as MoveFileExW, replacing and
// written through; a link as CreateHardLinkW. Windows starts no writeback on
// request, so sync_file_range does nothing: FlushFileBuffers takes it all.
#include "base/FileCalls.h"

#include "base/win32/SystemErrors.h"
#include "base/win32/WideText.h"

#include <windows.h>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace orvane {

namespace {
HANDLE HandleOf(int descriptor) { return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor)); }

// Writes `parts` on `file`, each at `at` when given (then advanced), else at
// the file's position: the bytes written, as far as the first short write,
// or -1 with errno when none could be.
ssize_t WriteParts(HANDLE file, const iovec* parts, int count, LONGLONG* at) {
    if (file == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    ssize_t total = 0;
    for (int i = 0; i < count; ++i) {
        const char* bytes = static_cast<const char*>(parts[i].iov_base);
        std::size_t left = parts[i].iov_len;
        while (left > 0) {
            // WriteFile takes at most a DWORD's bytes at once.
            const DWORD wanted = left > (DWORD{1} << 30) ? (DWORD{1} << 30) : static_cast<DWORD>(left);
            OVERLAPPED where{};
            if (at != nullptr) {
                where.Offset = static_cast<DWORD>(*at);
                where.OffsetHigh = static_cast<DWORD>(*at >> 32);
            }
            DWORD written = 0;
            if (!WriteFile(file, bytes, wanted, &written, at != nullptr ? &where : nullptr)) {
                if (total > 0) return total;
                SetErrnoFromLastError();
                return -1;
            }
            total += written;
            if (at != nullptr) *at += written;
            if (written < wanted) return total;
            bytes += written;
            left -= written;
        }
    }
    return total;
}
}  // namespace

int FileCalls::Open(const char* path, int flags, mode_t mode) {
    return _wopen(WideText(path).c_str(), flags | O_BINARY, mode & (_S_IREAD | _S_IWRITE));
}

ssize_t FileCalls::Writev(int descriptor, const iovec* parts, int count) {
    return WriteParts(HandleOf(descriptor), parts, count, nullptr);
}

ssize_t FileCalls::Pwritev(int descriptor, const iovec* parts, int count, off_t offset) {
    const HANDLE file = HandleOf(descriptor);
    // A write at an offset moves a synchronous handle's position: it is put back.
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(file, LARGE_INTEGER{}, &position, FILE_CURRENT)) {
        SetErrnoFromLastError();
        return -1;
    }
    LONGLONG at = offset;
    const ssize_t written = WriteParts(file, parts, count, &at);
    const int saved = errno;
    SetFilePointerEx(file, position, nullptr, FILE_BEGIN);
    errno = saved;
    return written;
}

int FileCalls::Fallocate(int descriptor, off_t offset, off_t length) {
    const HANDLE file = HandleOf(descriptor);
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) return SetErrnoFromLastError(), -1;
    // Never shorter: fallocate only adds room.
    if (size.QuadPart >= offset + length) return 0;
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = offset + length;
    if (!SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end)) return SetErrnoFromLastError(), -1;
    return 0;
}

int FileCalls::SyncFileRange(int, off_t, off_t) { return 0; }

int FileCalls::Fsync(int descriptor) {
    if (!FlushFileBuffers(HandleOf(descriptor))) return SetErrnoFromLastError(), -1;
    return 0;
}

int FileCalls::Close(int descriptor) { return _close(descriptor); }

int FileCalls::Rename(const char* from, const char* to) {
    if (!MoveFileExW(WideText(from).c_str(), WideText(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return SetErrnoFromLastError(), -1;
    return 0;
}

int FileCalls::Link(const char* from, const char* to) {
    if (!CreateHardLinkW(WideText(to).c_str(), WideText(from).c_str(), nullptr)) return SetErrnoFromLastError(), -1;
    return 0;
}

}  // namespace orvane
