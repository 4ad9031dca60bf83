// A file the writers create and fill with plain system calls, keeping the
// errno of the first failure.
#pragma once

#include "base/File.h"

#include <cstddef>
#include <cstdint>
#include <sys/uio.h>

namespace orvane::codec {

// Creates or empties `path` for writing, the file's one opening: its owner,
// empty with errno set when it cannot. With `seeks`, for a format that goes
// back to earlier bytes: errno ESPIPE for a pipe, a socket or anything else
// that cannot seek (a named pipe without opening it, which would wait for a
// reader).
File CreateOutputFile(const char* path, bool seeks);

// Whether the open `descriptor` can go back to earlier bytes.
bool Seekable(int descriptor);

// Writes every byte of `parts` in order at the file's position: 0 or the errno.
int WriteAll(int descriptor, iovec* parts, int count);
inline int WriteAll(int descriptor, const void* bytes, std::size_t size) {
    iovec part{const_cast<void*>(bytes), size};
    return WriteAll(descriptor, &part, 1);
}
// The same from byte `offset` of the file on, whatever its position.
int WriteAllAt(int descriptor, iovec* parts, int count, std::uint64_t offset);

// Starts writing `length` bytes from `offset`, just written, back to the disk
// without waiting for them, so that the fsync made before the file is renamed
// into place (cli/OutputReplacement.cpp) finds most of the picture on the
// disk already instead of all of it in the page cache. Only a hint: a pipe, a
// device or a system without the call refuses it, and nothing changes then.
void StartWriteback(int descriptor, std::uint64_t offset, std::uint64_t length);

// StartWriteback behind a file written front to back through its position
// (PNG, TIFF), a band's bytes at a time rather than at every small write.
class WritebackPacer {
public:
    // The file's bytes before its position now are written.
    void Reached(int descriptor);

private:
    std::uint64_t m_started = 0;  // writeback is started for the bytes before this
};

}  // namespace orvane::codec
