// ReadTiff over libtiff, reading from memory: the first directory's size
// judged, then TIFFRGBAImageGet straight into the picture, top row first.
#include "platform/ole/TiffReader.h"

#include "platform/ole/DecodeLimits.h"
#include "platform/ole/PixelPicture.h"
#include "platform/ole/SampleDepth.h"

#include <tiffio.h>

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

// libtiff tells of a bad file on standard error unless told otherwise; the
// loader tells by its result alone.
int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }
void QuietGlobally() {
    static const bool done = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)done;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
struct OptionsFree {
    void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};

// libtiff's RGBA interface premultiplies straight alpha as it reads, which
// would lose colour under small alphas; told the alpha is associated it
// leaves the samples as they are. True when the file's alpha is straight.
bool KeepStraightAlpha(TIFF* tiff) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) != 1 || count == 0 || kinds == nullptr ||
        kinds[0] != EXTRASAMPLE_UNASSALPHA)
        return false;
    std::uint16_t relabelled[16] = {};
    if (count > 16) return false;
    std::memcpy(relabelled, kinds, count * sizeof(std::uint16_t));
    relabelled[0] = EXTRASAMPLE_ASSOCALPHA;
    return TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, count, relabelled) == 1;
}
}  // namespace

std::unique_ptr<DecodedPicture> ReadTiff(const BYTE* bytes, std::size_t size) {
    QuietGlobally();
    std::unique_ptr<TIFFOpenOptions, OptionsFree> options(TIFFOpenOptionsAlloc());
    if (options == nullptr) return nullptr;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    Input input{bytes, size, 0};
    std::unique_ptr<TIFF, TiffCloser> tiff(
        TIFFClientOpenExt("picture", "r", &input, ReadInput, RefuseWrite, Seek, Close, Size, Map, Unmap, options.get()));
    if (tiff == nullptr) return nullptr;

    std::uint32_t width = 0, height = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1)
        return nullptr;
    if (!SizeAccepted(width, height) || !CostBounded(width, height, size, kDeflatePixelsPerByte)) return nullptr;

    const bool straight = KeepStraightAlpha(tiff.get());
    char message[1024] = {};
    TIFFRGBAImage image;
    if (TIFFRGBAImageOK(tiff.get(), message) != 1 || TIFFRGBAImageBegin(&image, tiff.get(), 1, message) != 1)
        return nullptr;
    const bool premultiplied = image.alpha == EXTRASAMPLE_ASSOCALPHA && !straight;
    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(static_cast<int>(width), static_cast<int>(height));
    image.req_orientation = ORIENTATION_TOPLEFT;
    const bool read = picture != nullptr && image.width == width && image.height == height &&
                      TIFFRGBAImageGet(&image, picture->MutableRow(0), width, height) == 1;
    TIFFRGBAImageEnd(&image);
    if (!read) return nullptr;

    // libtiff's words hold red in the low byte: turned round to 0xAARRGGBB,
    // premultiplied colours brought back to straight.
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint32_t* row = picture->MutableRow(static_cast<int>(y));
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t v = row[x];
            std::uint32_t a = v >> 24, r = v & 0xFF, g = v >> 8 & 0xFF, b = v >> 16 & 0xFF;
            if (premultiplied && a != 255) r = Unpremultiplied(r, a), g = Unpremultiplied(g, a), b = Unpremultiplied(b, a);
            row[x] = a << 24 | r << 16 | g << 8 | b;
        }
    }
    return picture;
}
