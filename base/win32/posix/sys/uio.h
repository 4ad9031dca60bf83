// The Windows build's sys/uio.h: the vector of parts that the file calls
// (base/FileCalls.h) write, as POSIX declares it; the calls themselves are
// base/win32/FileCalls.cpp's.
#pragma once

#include <cstddef>

struct iovec {
    void* iov_base;
    std::size_t iov_len;
};

// The most parts one call takes, as Linux's limits.h says.
#ifndef IOV_MAX
#define IOV_MAX 1024
#endif
