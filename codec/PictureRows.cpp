// OpenPictureRows: the file opened and identified (codec/IdentifiedFile.h),
// then the row reader of its format, if it has one.
#include "codec/PictureRows.h"

#include "codec/bmp/BmpRows.h"
#include "codec/IdentifiedFile.h"
#include "codec/jpeg/JpegRows.h"
#include "codec/png/PngRows.h"
#include "codec/tiff/TiffRows.h"

namespace orvane::codec {

// Passes one status through each step, so a null return may come from the opening, from the
// format's own opener or from the switch, and hands the open file over to the opener chosen.
std::unique_ptr<PictureRows> OpenPictureRows(const char* path, RowsStatus& status) {
    IdentifiedFile opened;
    if (!OpenIdentified(path, opened, status)) return nullptr;
    switch (opened.format) {
        case PictureFormat::Bmp: return OpenBmpRows(std::move(opened.file), opened.size, status);
        case PictureFormat::Jpeg: return OpenJpegRows(std::move(opened.file), opened.size, status);
        // Having a reader does not settle it: an interlaced PNG still comes back null with
        // RowsProblem::Whole.
        case PictureFormat::Png: return OpenPngRows(std::move(opened.file), opened.size, status);
        case PictureFormat::Tiff: return OpenTiffRows(std::move(opened.file), opened.size, status);
        case PictureFormat::Gif:
        case PictureFormat::Ico:
        case PictureFormat::WebP:
        // Recognised but without a row reader, so the caller learns to decode it whole rather than
        // reject it.
        case PictureFormat::Tga: status = Problem(RowsProblem::Whole); return nullptr;
        case PictureFormat::Unknown: break;
    }
    status = Problem(RowsProblem::NotAPicture);
    return nullptr;
}

}  // namespace orvane::codec
