// ReadTiff over libtiff, reading from memory: the first directory's size
// judged, then TIFFRGBAImageGet straight into the picture, top row first.
#include "platform/ole/TiffReader.h"

#include "platform/ole/DecodeLimits.h"
#include "platform/ole/PixelPicture.h"
#include "codec/SampleDepth.h"

#include <tiffio.h>

#include <cstring>
#include <new>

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

// libtiff's RGBA interface brings 16-bit grey down by its top byte alone,
// where every other 16-bit sample is rounded; grey of 16 bits in strips, top
// row first, is read here sample by sample instead. Null `picture` and true
// when the file is not of that kind; false when it is and reading fails.
bool ReadGrey16(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::unique_ptr<PixelPicture>& picture) {
    std::uint16_t bits = 0, samples = 0, photometric = 0, planar = 0, orientation = 0, format = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    if (TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric) != 1 || bits != 16 ||
        (photometric != PHOTOMETRIC_MINISBLACK && photometric != PHOTOMETRIC_MINISWHITE) || (samples != 1 && samples != 2) ||
        planar != PLANARCONFIG_CONTIG || orientation != ORIENTATION_TOPLEFT || format != SAMPLEFORMAT_UINT || TIFFIsTiled(tiff))
        return true;
    bool alpha = false, premultiplied = false;
    if (samples == 2) {
        std::uint16_t count = 0;
        std::uint16_t* kinds = nullptr;
        if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) == 1 && count == 1 && kinds != nullptr) {
            alpha = kinds[0] == EXTRASAMPLE_UNASSALPHA || kinds[0] == EXTRASAMPLE_ASSOCALPHA;
            premultiplied = kinds[0] == EXTRASAMPLE_ASSOCALPHA;
        }
    }
    if (TIFFScanlineSize64(tiff) != std::uint64_t(width) * samples * 2) return false;
    picture = PixelPicture::Make(static_cast<int>(width), static_cast<int>(height));
    if (picture == nullptr) return false;
    std::unique_ptr<std::uint16_t[]> line(new (std::nothrow) std::uint16_t[std::size_t(width) * samples]);
    if (line == nullptr) return false;
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, line.get(), y, 0) < 0) return false;
        std::uint32_t* row = picture->MutableRow(static_cast<int>(y));
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t v = line[std::size_t(x) * samples];
            std::uint32_t grey = Sample16To8(photometric == PHOTOMETRIC_MINISWHITE ? 65535 - v : v);
            const std::uint32_t a = alpha ? Sample16To8(line[std::size_t(x) * samples + 1]) : 255;
            if (premultiplied && a != 255) grey = Unpremultiplied(grey, a);
            row[x] = a << 24 | grey * 0x010101u;
        }
    }
    return true;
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

    std::unique_ptr<PixelPicture> grey;
    if (!ReadGrey16(tiff.get(), width, height, grey)) return nullptr;
    if (grey != nullptr) return grey;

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
