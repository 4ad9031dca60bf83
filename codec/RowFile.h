// The file a row reader reads from: a stdio stream it owns, over a file on
// disk (64-bit offsets, so files beyond 2 GiB read as well as small ones) or
// over bytes already in memory, as the whole-picture decoder hands them.
#pragma once

#include "codec/PictureRows.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace orvane::codec {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using RowFile = std::unique_ptr<std::FILE, FileCloser>;

// A read-only stream over `size` bytes at `bytes`, which must outlive it;
// null when there is no memory for it.
RowFile MemoryFile(const unsigned char* bytes, std::size_t size);

// Why reading from `file` stopped short: the system's error, or the end of a
// file that promised more (Damaged).
RowsStatus ShortRead(std::FILE* file);

// `count` bytes from offset `at`, as far as the file has them; how many came.
std::size_t ReadAt(std::FILE* file, std::uint64_t at, void* out, std::size_t count);

inline RowsStatus Problem(RowsProblem problem) { return RowsStatus{problem, 0}; }

// RowsProblem::NotAPicture of a file that holds `what` (cut to fit).
inline RowsStatus NotAPictureHolding(const char* what) {
    RowsStatus status = Problem(RowsProblem::NotAPicture);
    std::snprintf(status.holds, sizeof status.holds, "%s", what);
    return status;
}

}  // namespace orvane::codec
