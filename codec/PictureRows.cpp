// OpenPictureRows: the file opened, its format told from its signature by the
// one identification the whole-picture decoder also uses, then the row reader
// of that format, if it has one.
#include "codec/PictureRows.h"

#include "codec/BmpRows.h"
#include "codec/JpegRows.h"
#include "codec/PictureFormat.h"
#include "codec/PngRows.h"
#include "codec/TiffRows.h"
#include "codec/RowFile.h"

#include <sys/stat.h>

#include <cerrno>

namespace orvane::codec {
namespace {
std::unique_ptr<PictureRows> Refused(RowsStatus& status, RowsStatus why) {
    status = why;
    return nullptr;
}
}  // namespace

std::unique_ptr<PictureRows> OpenPictureRows(const char* path, RowsStatus& status) {
    errno = 0;
    RowFile file(std::fopen(path, "rb"));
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

    switch (IdentifyPicture(FileEnds{head, headSize, tail, tailSize, size})) {
        case PictureFormat::Bmp: return OpenBmpRows(std::move(file), size, status);
        case PictureFormat::Jpeg: return OpenJpegRows(std::move(file), size, status);
        case PictureFormat::Png: return OpenPngRows(std::move(file), size, status);
        case PictureFormat::Tiff: return OpenTiffRows(std::move(file), size, status);
        case PictureFormat::Gif:
        case PictureFormat::Ico:
        case PictureFormat::WebP:
        case PictureFormat::Tga: return Refused(status, Problem(RowsProblem::Whole));
        case PictureFormat::Unknown: break;
    }
    return Refused(status, Problem(RowsProblem::NotAPicture));
}

}  // namespace orvane::codec
