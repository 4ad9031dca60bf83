// The Windows build's fcntl.h: the C run-time's, with what the shared code
// asks of POSIX's besides: O_CLOEXEC (a descriptor no child inherits) and
// fcntl's duplicate of a descriptor.
#pragma once

#include_next <fcntl.h>

#include <cerrno>
#include <io.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif

#define F_DUPFD_CLOEXEC 1030  // Linux's number; the one command this fcntl takes

// fcntl(descriptor, F_DUPFD_CLOEXEC, 0): a new descriptor of the same open
// file, sharing its position; the C run-time's descriptors are inherited by
// no child it does not start itself.
inline int fcntl(int descriptor, int command, int) {
    if (command != F_DUPFD_CLOEXEC) {
        errno = EINVAL;
        return -1;
    }
    return _dup(descriptor);
}
