// The writers' system calls: OUTPUT's one opening, with the usual
// permissions, and writes that carry on after a partial one.
#include "codec/FileOutput.h"

#include "base/MemoryBudget.h"  // kBandBytes, the step of writeback

#include "base/FileCalls.h"
#include "base/SystemPaths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::codec {

namespace {
bool Streams(mode_t mode) { return S_ISFIFO(mode) || S_ISSOCK(mode); }
}  // namespace

bool Seekable(int descriptor) {
    const int saved = errno;
    struct stat status {};
    const bool seekable =
        fstat(descriptor, &status) == 0 && !Streams(status.st_mode) && lseek(descriptor, 0, SEEK_CUR) >= 0;
    errno = saved;
    return seekable;
}

File CreateOutputFile(const char* path, bool seeks) {
    struct stat status {};
    if (seeks && PathStatus(path, status) == 0 && Streams(status.st_mode)) {
        errno = ESPIPE;
        return File();
    }
    File file(Files().Open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file && seeks && !Seekable(file.Descriptor())) {
        file = File();
        errno = ESPIPE;
    }
    return file;
}

namespace {
// Hands `parts` to `writeSome` (a writev-like call) until every byte is
// written, carrying on after a partial write or an interruption.
template <typename WriteSome>
int WriteEvery(iovec* parts, int count, WriteSome writeSome) {
    for (;;) {
        while (count > 0 && parts->iov_len == 0) {
            ++parts;
            --count;
        }
        if (count == 0) return 0;
        const ssize_t written = writeSome(parts, std::min(count, IOV_MAX));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (written == 0) return EIO;
        std::size_t done = static_cast<std::size_t>(written);
        while (count > 0 && done >= parts->iov_len) {
            done -= parts->iov_len;
            ++parts;
            --count;
        }
        if (count > 0) {
            parts->iov_base = static_cast<char*>(parts->iov_base) + done;
            parts->iov_len -= done;
        }
    }
}
}  // namespace

int WriteAll(int descriptor, iovec* parts, int count) {
    return WriteEvery(parts, count, [&](iovec* some, int n) { return Files().Writev(descriptor, some, n); });
}

int WriteAllAt(int descriptor, iovec* parts, int count, std::uint64_t offset) {
    return WriteEvery(parts, count, [&](iovec* some, int n) {
        const ssize_t written = Files().Pwritev(descriptor, some, n, static_cast<off_t>(offset));
        if (written > 0) offset += static_cast<std::uint64_t>(written);
        return written;
    });
}

void StartWriteback(int descriptor, std::uint64_t offset, std::uint64_t length) {
    if (length == 0) return;  // sync_file_range takes 0 for "to the end of the file"
    const int saved = errno;
    // EINVAL, ESPIPE, ENOSYS and the rest alike: the bytes are written; only
    // when they reach the disk is left to the final fsync.
    (void)Files().SyncFileRange(descriptor, static_cast<off_t>(offset), static_cast<off_t>(length));
    errno = saved;
}

void WritebackPacer::Reached(int descriptor) {
    const int saved = errno;
    const off_t position = lseek(descriptor, 0, SEEK_CUR);
    errno = saved;
    if (position < 0) return;  // a pipe or a device: nothing to hint
    const auto end = static_cast<std::uint64_t>(position);
    // Bytes rewritten behind (a TIFF's header) are few: the fsync takes them.
    if (end < m_started || end - m_started < kBandBytes) return;
    StartWriteback(descriptor, m_started, end - m_started);
    m_started = end;
}

}  // namespace orvane::codec
