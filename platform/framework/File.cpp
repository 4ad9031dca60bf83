// CFile over POSIX descriptors, with flock as the exclusive hold.
#include "platform/framework/File.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Opens, locks, writes and closes one POSIX descriptor, which the CFile object owns from a
// successful Open until Close, Abort or destruction. Open reports failure by its return value and
// an optional error object, while Write and Close throw a new CFileException carrying the error
// number. The lock goes with the descriptor, so closing the file also gives up the hold.
void Fill(CFileException* pError, int error) {
    if (pError == nullptr) return;
    pError->m_lOsError = error;
}

[[noreturn]] void ThrowFileException(int error) { throw new CFileException(error); }

}  // namespace

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCTSTR lpszFileName, UINT nOpenFlags, CFileException* pError) {
    if (IsOpen()) Abort();
    // Paths are as long as the system takes: no shorter limit of our own.
    if (lpszFileName == nullptr || lpszFileName[0] == '\0') {
        Fill(pError, ENOENT);
        return FALSE;
    }

    int flags = (nOpenFlags & modeWrite) ? O_WRONLY : O_RDONLY;
    flags |= O_CLOEXEC;
    if (nOpenFlags & modeCreate) flags |= O_CREAT;

    const int descriptor = ::open(lpszFileName, flags, 0666);
    if (descriptor < 0) {
        Fill(pError, errno);
        return FALSE;
    }
    // Hold the file before emptying it, so a file that someone else holds is
    // left as it was.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(descriptor);
        Fill(pError, error);
        return FALSE;
    }
    struct stat info;
    if ((nOpenFlags & modeCreate) && ::fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) &&
        ::ftruncate(descriptor, 0) != 0) {
        const int error = errno;
        ::close(descriptor);
        Fill(pError, error);
        return FALSE;
    }
    m_descriptor = descriptor;
    return TRUE;
}

void CFile::Write(const void* lpBuf, UINT nCount) {
    if (!IsOpen()) ThrowFileException(EBADF);
    const char* next = static_cast<const char*>(lpBuf);
    std::size_t left = nCount;
    // One call may store only a part: if 4 of 10 bytes go, the next round offers the remaining 6.
    while (left > 0) {
        const ssize_t written = ::write(m_descriptor, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) ThrowFileException(errno);
        if (written == 0) ThrowFileException(ENOSPC);
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

void CFile::Close() {
    if (!IsOpen()) return;
    const int descriptor = m_descriptor;
    // Forgotten before the close, so that a failing close is not followed by a second one from the
    // destructor.
    m_descriptor = -1;
    if (::close(descriptor) != 0) ThrowFileException(errno);
}

void CFile::Abort() {
    if (!IsOpen()) return;
    ::close(m_descriptor);
    m_descriptor = -1;
}
