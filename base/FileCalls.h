// The system calls that open, write, reserve, start writing back, flush, close,
// name and rename an output file, behind one hook pointer, so that a test can
// see their order, make a write take a few bytes at a time or fail with any
// errno. Nothing in the programs sets the hook: there each call is the
// system's own.
#pragma once

#include <sys/types.h>
#include <sys/uio.h>

namespace orvane {

// Each call does what the system call of its name does, errno included; a
// test's hook derives from it and passes on what it does not change.
class FileCalls {
public:
    virtual ~FileCalls() = default;
    virtual int Open(const char* path, int flags, mode_t mode);
    virtual ssize_t Writev(int descriptor, const iovec* parts, int count);
    virtual ssize_t Pwritev(int descriptor, const iovec* parts, int count, off_t offset);
    // fallocate(2) with mode 0: room for the bytes, and the file made that long.
    virtual int Fallocate(int descriptor, off_t offset, off_t length);
    // sync_file_range(2) with SYNC_FILE_RANGE_WRITE: the range's writeback
    // started, not waited for.
    virtual int SyncFileRange(int descriptor, off_t offset, off_t length);
    virtual int Fsync(int descriptor);
    virtual int Close(int descriptor);
    virtual int Rename(const char* from, const char* to);
    // linkat(2) of two paths from the working folder, with AT_SYMLINK_FOLLOW:
    // `to` made a new name of the file `from` leads to, such as an unnamed
    // file reached through /proc/self/fd.
    virtual int Link(const char* from, const char* to);
};

// The hook set, or null.
extern FileCalls* fileCallsHook;

// The calls to make: the hook's when one is set, otherwise the system's.
FileCalls& Files();

}  // namespace orvane
