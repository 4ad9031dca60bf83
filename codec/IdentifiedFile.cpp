// OpenIdentified: fopen and fstat, then the first and last bytes of the file
// handed to IdentifyPicture.
#include "codec/IdentifiedFile.h"

#include "base/SystemPaths.h"

#include <sys/stat.h>

#include <cerrno>

namespace orvane::codec {
namespace {
bool Refused(RowsStatus& status, RowsStatus why) {
    status = why;
    return false;
}
}  // namespace

bool OpenIdentified(const char* path, IdentifiedFile& out, RowsStatus& status) {
    errno = 0;
    RowFile file(OpenStream(path, "rb"));
    if (file == nullptr) return Refused(status, RowsStatus{RowsProblem::System, errno != 0 ? errno : EIO});
    struct stat about;
    if (fstat(fileno(file.get()), &about) != 0) return Refused(status, RowsStatus{RowsProblem::System, errno});
    if (S_ISDIR(about.st_mode)) return Refused(status, RowsStatus{RowsProblem::System, EISDIR});
    const std::uint64_t size = static_cast<std::uint64_t>(about.st_size);

    unsigned char head[kSignatureHeadBytes], tail[kSignatureTailBytes];
    const std::size_t headSize = size < sizeof head ? static_cast<std::size_t>(size) : sizeof head;
    const std::size_t tailSize = size < sizeof tail ? static_cast<std::size_t>(size) : sizeof tail;
    if (ReadAt(file.get(), 0, head, headSize) != headSize ||
        ReadAt(file.get(), size - tailSize, tail, tailSize) != tailSize)
        return Refused(status, ShortRead(file.get()));
    std::rewind(file.get());

    out.format = IdentifyPicture(FileEnds{head, headSize, tail, tailSize, size});
    out.file = std::move(file);
    out.size = size;
    status = RowsStatus{};
    return true;
}

}  // namespace orvane::codec
