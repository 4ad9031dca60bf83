// OpenSampleRows: the file opened and identified as OpenPictureRows does
// (codec/IdentifiedFile.h), then PNG and TIFF read at their own depth, BMP
// and JPEG through their colour-word readers as 8-bit RGB or RGBA.
#include "codec/SampleRows.h"

#include "codec/bmp/BmpRows.h"
#include "codec/IdentifiedFile.h"
#include "codec/jpeg/JpegRows.h"
#include "codec/png/PngSampleRows.h"
#include "codec/tiff/TiffSampleRows.h"
#include "codec/WordSampleRows.h"

namespace orvane::codec {

namespace {
// Ownership of the stream moves down a chain: this function, then the word reader, then the sample
// reader that wraps it. A return before the first move closes the file through RowFile's deleter.
std::unique_ptr<SampleRows> BmpSampleRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    BmpLayout layout;
    if (!ReadBmpRowsLayout(file.get(), size, layout, status)) return nullptr;
    // The layout is read through file.get() first, because after this move `file` is null.
    std::unique_ptr<PictureRows> words = BmpRowsOf(std::move(file), layout, kBmpFileHeaderBytes);
    if (words == nullptr) {
        // BmpRowsOf is given no status to fill, so its null is reported here as a lack of memory.
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    return WordSampleRows(std::move(words), layout.hasAlpha, status);
}

// JPEG holds no alpha.
std::unique_ptr<SampleRows> JpegSampleRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    std::unique_ptr<PictureRows> words = OpenJpegRows(std::move(file), size, status);
    // OpenJpegRows was handed `status` itself, so its reason passes through unchanged.
    if (words == nullptr) return nullptr;
    return WordSampleRows(std::move(words), false, status);
}
}  // namespace

std::unique_ptr<SampleRows> OpenSampleRows(const char* path, RowsStatus& status) {
    IdentifiedFile opened;
    if (!OpenIdentified(path, opened, status)) return nullptr;
    // Exactly one case runs, so the stream is moved out of `opened` once; `size` is a separate
    // member and stays readable beside the move.
    switch (opened.format) {
        case PictureFormat::Bmp: return BmpSampleRows(std::move(opened.file), opened.size, status);
        case PictureFormat::Jpeg: return JpegSampleRows(std::move(opened.file), opened.size, status);
        case PictureFormat::Png: return OpenPngSampleRows(std::move(opened.file), opened.size, status);
        case PictureFormat::Tiff: return OpenTiffSampleRows(std::move(opened.file), opened.size, status);
        case PictureFormat::Gif:
        case PictureFormat::Ico:
        case PictureFormat::WebP:
        case PictureFormat::Tga: status = Problem(RowsProblem::Whole); return nullptr;
        case PictureFormat::Unknown: break;
    }
    // Reached by Unknown, whose case breaks out of the switch instead of returning.
    status = Problem(RowsProblem::NotAPicture);
    return nullptr;
}

}  // namespace orvane::codec
