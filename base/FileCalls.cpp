// FileCalls over POSIX's system calls.
#include "base/FileCalls.h"

#include <cstdio>   // rename
#include <fcntl.h>  // open, fallocate, sync_file_range, AT_FDCWD
#include <unistd.h>

namespace orvane {

int FileCalls::Open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileCalls::Writev(int descriptor, const iovec* parts, int count) { return ::writev(descriptor, parts, count); }
ssize_t FileCalls::Pwritev(int descriptor, const iovec* parts, int count, off_t offset) {
    return ::pwritev(descriptor, parts, count, offset);
}
int FileCalls::Fallocate(int descriptor, off_t offset, off_t length) {
    return ::fallocate(descriptor, 0, offset, length);
}
int FileCalls::SyncFileRange(int descriptor, off_t offset, off_t length) {
    return ::sync_file_range(descriptor, offset, length, SYNC_FILE_RANGE_WRITE);
}
int FileCalls::Fsync(int descriptor) { return ::fsync(descriptor); }
int FileCalls::Close(int descriptor) { return ::close(descriptor); }
int FileCalls::Rename(const char* from, const char* to) { return std::rename(from, to); }
int FileCalls::Link(const char* from, const char* to) {
    return ::linkat(AT_FDCWD, from, AT_FDCWD, to, AT_SYMLINK_FOLLOW);
}

}  // namespace orvane
