// ReadTiff over libtiff, reading from memory (codec/tiff/TiffIo.h): the first
// directory's size and layout judged, then all its rows straight into the
// picture, by the rules the batch command's row reader shares
// (codec/tiff/TiffLayout.h, codec/tiff/TiffWords.h).
#include "platform/ole/TiffReader.h"

#include "codec/tiff/TiffDensity.h"
#include "codec/tiff/TiffIo.h"
#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffWords.h"
#include "codec/DecodeLimits.h"
#include "platform/ole/PixelPicture.h"

#include <tiffio.h>

#include <cerrno>
#include <cstddef>

namespace {
// A failure of libtiff's: it names running out of memory only in its words,
// but the C library leaves ENOMEM in errno, which is cleared before each call.
std::nullptr_t Failed() {
    if (errno == ENOMEM) memoryRanOutInDecode = true;
    return nullptr;
}
}  // namespace

std::unique_ptr<DecodedPicture> ReadTiff(const BYTE* bytes, std::size_t size) {
    orvane::codec::TiffWarnings warnings;  // outlive the file
    orvane::codec::TiffChannel input = orvane::codec::TiffChannel::OverMemory(bytes, size);
    const orvane::codec::TiffFile tiff = orvane::codec::OpenTiff(input, "picture", "r", &warnings);
    if (tiff == nullptr) return Failed();

    std::uint32_t width = 0, height = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
        TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1)
        return nullptr;
    if (!SizeAccepted(width, height) || !orvane::codec::TiffSizeBounded(tiff.get(), width, height, size))
        return nullptr;

    orvane::codec::TiffWords words;
    orvane::codec::RowsStatus status;
    errno = 0;
    if (!words.Begin(tiff.get(), orvane::codec::TiffLayoutOf(tiff.get()), warnings, width, height, status)) {
        if (status.problem == orvane::codec::RowsProblem::NotAPicture) notAPictureInDecode = true;
        if (status.problem == orvane::codec::RowsProblem::OutOfMemory) memoryRanOutInDecode = true;
        if (status.problem == orvane::codec::RowsProblem::TooLarge) sizeRefusedInDecode = true;
        return Failed();
    }
    // The picture's size, turned a quarter when the file's rows are its columns.
    std::unique_ptr<PixelPicture> picture =
        PixelPicture::Make(static_cast<int>(words.Width()), static_cast<int>(words.Height()));
    if (picture == nullptr) return nullptr;
    errno = 0;
    if (!words.Read(picture->MutableRow(0), static_cast<std::ptrdiff_t>(words.Width()), words.Height()))
        return Failed();
    return picture;
}
