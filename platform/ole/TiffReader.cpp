// ReadTiff over libtiff, reading from memory: the first directory's size
// judged, then all its rows at once straight into the picture, by the rules
// the batch command's row reader shares (codec/TiffPixels.h).
#include "platform/ole/TiffReader.h"

#include "codec/tiff/TiffOptions.h"
#include "codec/tiff/TiffPixels.h"
#include "codec/DecodeLimits.h"
#include "platform/ole/PixelPicture.h"

#include <tiffio.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace {
struct Input {
    const BYTE* bytes;
    std::size_t size;
    toff_t at;
};

tsize_t ReadInput(thandle_t handle, tdata_t out, tsize_t count) {
    auto* input = static_cast<Input*>(handle);
    if (count < 0 || input->at >= input->size) return 0;
    const std::size_t left = input->size - static_cast<std::size_t>(input->at);
    const std::size_t n = static_cast<std::size_t>(count) < left ? static_cast<std::size_t>(count) : left;
    std::memcpy(out, input->bytes + input->at, n);
    input->at += n;
    return static_cast<tsize_t>(n);
}
tsize_t RefuseWrite(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    auto* input = static_cast<Input*>(handle);
    const toff_t base = whence == SEEK_CUR ? input->at : whence == SEEK_END ? input->size : 0;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return static_cast<toff_t>(-1);
    input->at = base + offset;  // beyond the end only reads nothing
    return input->at;
}
int Close(thandle_t) { return 0; }
toff_t Size(thandle_t handle) { return static_cast<Input*>(handle)->size; }
// The bytes are in memory already: libtiff reads strips and tiles in place.
int Map(thandle_t handle, tdata_t* base, toff_t* size) {
    auto* input = static_cast<Input*>(handle);
    *base = const_cast<BYTE*>(input->bytes);
    *size = input->size;
    return 1;
}
void Unmap(thandle_t, tdata_t, toff_t) {}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// A failure of libtiff's: it names running out of memory only in its words,
// but the C library leaves ENOMEM in errno, which is cleared before each call.
std::nullptr_t Failed() {
    if (errno == ENOMEM) memoryRanOutInDecode = true;
    return nullptr;
}
}  // namespace

std::unique_ptr<DecodedPicture> ReadTiff(const BYTE* bytes, std::size_t size) {
    orvane::codec::TiffWarnings warnings;  // outlives the file
    const orvane::codec::TiffOptions options = orvane::codec::QuietTiffOptions(&warnings);
    if (options == nullptr) {
        memoryRanOutInDecode = true;
        return nullptr;
    }
    Input input{bytes, size, 0};
    errno = 0;
    std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpenExt("picture", "r", &input, ReadInput, RefuseWrite, Seek, Close, Size, Map, Unmap, options.get()));
    if (tiff == nullptr) return Failed();

    std::uint32_t width = 0, height = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1)
        return nullptr;
    if (!SizeAccepted(width, height) || !CostBounded(width, height, size, kDeflatePixelsPerByte)) return nullptr;

    orvane::codec::TiffPixels pixels;
    errno = 0;
    if (!pixels.Begin(tiff.get(), warnings, width, height)) {
        if (pixels.NotAColourPicture()) notAPictureInDecode = true;
        return Failed();
    }
    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(static_cast<int>(width), static_cast<int>(height));
    if (picture == nullptr) return nullptr;
    errno = 0;
    if (!pixels.Read(0, height, picture->MutableRow(0))) return Failed();
    return picture;
}
