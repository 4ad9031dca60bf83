// ShortRead from the stream's error flag, ReadAt over fseeko.
#include "codec/RowFile.h"

#include <sys/types.h>

#include <cerrno>

namespace orvane::codec {

static_assert(sizeof(off_t) >= 8, "offsets beyond 2 GiB need a 64-bit off_t");

RowsStatus ShortRead(std::FILE* file) {
    if (std::ferror(file)) return RowsStatus{RowsProblem::System, errno != 0 ? errno : EIO};
    return Problem(RowsProblem::Damaged);
}

std::size_t ReadAt(std::FILE* file, std::uint64_t at, void* out, std::size_t count) {
    if (at > static_cast<std::uint64_t>(INT64_MAX) || fseeko(file, static_cast<off_t>(at), SEEK_SET) != 0) return 0;
    return std::fread(out, 1, count, file);
}

}  // namespace orvane::codec
