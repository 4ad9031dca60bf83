// make_same_bytes_maps: the maps on which the Windows build's orvane-slide.exe
// must write the bytes the Linux orvane-slide writes (tests/win32/SameBytes.cmake),
// made with the formats' own libraries into FOLDER: JPEG in 4:2:0 and 4:4:4
// and a progressive one, PNG of 8-bit RGB and 16-bit grey (the latter with a
// world file) and an interlaced one (the progressive and the interlaced read
// whole), a 32-bit float TIFF with the floating-point predictor, a GeoTIFF
// of signed heights in degrees of WGS 84, pictures only read whole with
// transparent and half-transparent pixels (WebP lossy and lossless, TGA, GIF
// with a transparent index, a 32-bit icon), and a JPEG, a TIFF, a WebP, a
// TGA, a GIF and an icon damaged past their headers;
// or one large baseline JPEG, written a row at a time, for the test of the
// Windows command's memory.
//
// Usage: make_same_bytes_maps FOLDER
//        make_same_bytes_maps --large WIDTH HEIGHT FILE
#include "DamagedPictures.h"
#include "GeoTiffFiles.h"
#include "PictureFiles.h"

#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
using orvane::test::Argb;
using orvane::test::Bytes;

constexpr int kWidth = 640;
constexpr int kHeight = 320;

// Smooth colours with fine grain, so that JPEG's blocks and PNG's filters
// have work to do and every column differs.
unsigned char Sample(int x, int y, int component) {
    const double wave = std::sin(x * 0.031 + component * 2.1) * std::cos(y * 0.047 - component);
    const unsigned grain = (static_cast<unsigned>(x) * 2654435761u ^ static_cast<unsigned>(y) * 40503u) >> 28;
    return static_cast<unsigned char>(110 + 100 * wave + grain);
}

bool Saved(const std::string& path, const void* bytes, std::size_t size) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}
bool Saved(const std::string& path, const Bytes& bytes) { return Saved(path, bytes.data(), bytes.size()); }
bool Saved(const std::string& path, const std::string& text) { return Saved(path, text.data(), text.size()); }

// The 16-bit PNG's world file: half-degree pixels from 80 N, 180 W.
constexpr char kWorldFile[] = "0.5\n0\n0\n-0.5\n-179.75\n79.75\n";

// A progressive one is of a size no whole block rows make, as photographs are,
// where decoders' edges differ.
Bytes Jpeg(int horizontalSampling, int verticalSampling, bool progressive = false) {
    return orvane::test::LibjpegWritten(
        progressive ? kWidth - 3 : kWidth, progressive ? kHeight - 5 : kHeight, 3,
        [&](jpeg_compress_struct& c) {
            jpeg_set_quality(&c, 92, TRUE);
            c.comp_info[0].h_samp_factor = horizontalSampling;
            c.comp_info[0].v_samp_factor = verticalSampling;
            if (progressive) jpeg_simple_progression(&c);
        },
        Sample);
}

// RGB at 8 bits or grey at 16, written by libpng; interlaced (Adam7), a
// picture only read whole.
bool WritePng(const std::string& path, bool grey16, bool interlaced = false) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, grey16 ? 16 : 8, grey16 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int passes = png_set_interlace_handling(png);
    std::vector<unsigned char> row(static_cast<std::size_t>(kWidth) * (grey16 ? 2 : 3));
    for (int y = 0; y < kHeight * passes; ++y) {
        const int rowY = y % kHeight;
        for (int x = 0; x < kWidth; ++x) {
            if (grey16) {
                const unsigned value = Sample(x, rowY, 0) * 257u ^ static_cast<unsigned>(x * 7 + rowY) % 251;
                row[2 * x] = static_cast<unsigned char>(value >> 8);  // big-endian, as PNG stores it
                row[2 * x + 1] = static_cast<unsigned char>(value);
            } else {
                for (int k = 0; k < 3; ++k) row[3 * x + k] = Sample(x, rowY, k);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// Heights in metres as 32-bit floats, deflated with the floating-point predictor.
bool WriteFloatTiff(const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_PREDICTOR, PREDICTOR_FLOATINGPOINT);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
    std::vector<float> row(kWidth);
    bool written = true;
    for (int y = 0; y < kHeight && written; ++y) {
        for (int x = 0; x < kWidth; ++x)
            row[x] = static_cast<float>(std::sin(x * 0.02) * 3000.0 + std::cos(y * 0.05) * 1500.0 - 0.001 * x * y);
        written = TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) == 1;
    }
    TIFFClose(tiff);
    return written;
}

// Signed heights in degrees of WGS 84, from 75 N to 45 S.
bool WriteGeoTiff(const std::string& path) {
    orvane::test::GeoTiffSpec spec;
    spec.width = 360;
    spec.height = 240;
    spec.heights = true;
    spec.pixelScale = {0.5, 0.5, 0};
    spec.tiepoints = {0, 0, 0, -180, 75, 0};
    constexpr std::uint16_t kModelType = 1024, kRasterType = 1025, kGeographicType = 2048;
    spec.keyDirectory = orvane::test::GeoKeys({{kModelType, 2}, {kRasterType, 1}, {kGeographicType, 4326}});
    return orvane::test::WriteGeoTiff(path, spec);
}

// A WIDTH x HEIGHT baseline JPEG (4:2:0, quality 90) straight to `path`, a
// row at a time, so that no side is too large for the memory it is made in.
bool WriteLargeJpeg(const std::string& path, int width, int height) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, file);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    // Sample's waves, their columns' factors worked out once rather than for
    // each of the half a billion pixels.
    std::vector<double> across(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < 3; ++k) across[static_cast<std::size_t>(x) * 3 + k] = 100 * std::sin(x * 0.031 + k * 2.1);
    std::vector<unsigned char> row(static_cast<std::size_t>(width) * 3);
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        double down[3];
        for (int k = 0; k < 3; ++k) down[k] = std::cos(y * 0.047 - k);
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<unsigned char>(110 + across[i] * down[i % 3] + (i * 2654435761u >> 28 & 15));
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&c, &pointer, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(file) == 0;
}

// The first half of a sound file: a header that promises what the file lacks.
Bytes Cut(Bytes file) {
    file.resize(file.size() / 2);
    return file;
}

// Sample's colours with alpha: opaque but for a square left transparent and a
// band half transparent, as pictures with a mask or an alpha channel have, so
// that both decoders' transparent pixels are compared too.
Argb Colour(int x, int y) {
    const bool transparent = x >= 40 && x < 72 && y >= 24 && y < 56;
    const Argb alpha = transparent ? 0 : y >= 100 && y < 110 ? 0x80 : 0xFF;
    return alpha << 24 | Argb{Sample(x, y, 0)} << 16 | Argb{Sample(x, y, 1)} << 8 | Sample(x, y, 2);
}

// Colour's pixels as libwebp takes them, red first; lossy at quality 90 or lossless.
Bytes WebP(bool lossless) {
    std::vector<unsigned char> rgba(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const Argb c = Colour(x, y);
            unsigned char* pixel = &rgba[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            for (int k = 0; k < 4; ++k) pixel[k] = static_cast<unsigned char>(c >> (k == 3 ? 24 : 16 - 8 * k));
        }
    std::uint8_t* encoded = nullptr;
    const std::size_t size = lossless ? WebPEncodeLosslessRGBA(rgba.data(), kWidth, kHeight, kWidth * 4, &encoded)
                                      : WebPEncodeRGBA(rgba.data(), kWidth, kHeight, kWidth * 4, 90, &encoded);
    Bytes out(encoded, encoded + size);
    WebPFree(encoded);
    return out;
}

// A GIF of 256 colours, Sample's red and green in 16 levels each, index 0
// transparent where Colour is.
Bytes Gif() {
    std::vector<Argb> palette(256);
    for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | Argb(i >> 4) * 17 << 16 | Argb(i & 15) * 17 << 8 | 0x60;
    return orvane::test::GifFile(
        kWidth, kHeight, palette,
        [](int x, int y) {
            if (Colour(x, y) >> 24 == 0) return 0u;
            return std::uint32_t{Sample(x, y, 0)} >> 4 << 4 | std::uint32_t{Sample(x, y, 1)} >> 4;
        },
        0);
}

// An icon of one 128 x 64 entry: a 32-bit bitmap of Colour's pixels, its AND
// mask clear, as icons with an alpha channel are stored.
Bytes Icon() {
    constexpr int kSide = 128, kHigh = 64;
    constexpr std::uint32_t kMaskRow = kSide / 8;  // 1 bit a pixel, a whole number of 32-bit words
    constexpr std::uint32_t kBitmap = 40 + kSide * kHigh * 4 + kMaskRow * kHigh;
    Bytes out;
    using orvane::test::Put16;
    using orvane::test::Put32;
    Put16(out, 0), Put16(out, 1), Put16(out, 1);  // an icon directory of one entry
    out.insert(out.end(), {static_cast<unsigned char>(kSide), static_cast<unsigned char>(kHigh), 0, 0});
    Put16(out, 1), Put16(out, 32), Put32(out, kBitmap), Put32(out, 22);
    // The bitmap's header counts the mask's rows in its height.
    Put32(out, 40), Put32(out, kSide), Put32(out, 2 * kHigh), Put16(out, 1), Put16(out, 32);
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    for (int y = kHigh - 1; y >= 0; --y)  // bottom-up
        for (int x = 0; x < kSide; ++x) Put32(out, Colour(x, y));
    out.insert(out.end(), kMaskRow * kHigh, 0);
    return out;
}

// The TGA is told by its footer: its cut one keeps it, after half its pixels.
constexpr std::size_t kTgaFooter = 26;
Bytes CutTga(const Bytes& tga) {
    Bytes cut = Cut(Bytes(tga.begin(), tga.end() - kTgaFooter));
    cut.insert(cut.end(), tga.end() - kTgaFooter, tga.end());
    return cut;
}

bool SavedWithCut(const std::string& path, const std::string& cutPath, const Bytes& bytes, Bytes cut) {
    return Saved(path, bytes) && Saved(cutPath, cut);
}
bool SavedWithCut(const std::string& path, const std::string& cutPath, const Bytes& bytes) {
    return SavedWithCut(path, cutPath, bytes, Cut(bytes));
}
}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 5 && std::string(argv[1]) == "--large") {
        if (WriteLargeJpeg(argv[4], std::atoi(argv[2]), std::atoi(argv[3]))) return 0;
        std::fprintf(stderr, "make_same_bytes_maps: cannot write %s\n", argv[4]);
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_same_bytes_maps FOLDER | --large WIDTH HEIGHT FILE\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const Bytes tga = orvane::test::TgaFile(kWidth, kHeight, 32, Colour);
    const bool made = Saved(folder + "jpeg420.jpg", Jpeg(2, 2)) && Saved(folder + "jpeg444.jpg", Jpeg(1, 1)) &&
                      Saved(folder + "progressive.jpg", Jpeg(2, 2, true)) && WritePng(folder + "rgb8.png", false) &&
                      WritePng(folder + "grey16.png", true) && WritePng(folder + "interlaced.png", false, true) &&
                      Saved(folder + "grey16.pgw", std::string(kWorldFile)) && WriteFloatTiff(folder + "float.tif") &&
                      WriteGeoTiff(folder + "geo.tif") && Saved(folder + "cut.jpg", Cut(Jpeg(2, 2))) &&
                      Saved(folder + "cut.tif", orvane::test::JpegTiffWithAStripCutInHalf()) &&
                      SavedWithCut(folder + "lossy.webp", folder + "cut.webp", WebP(false)) &&
                      Saved(folder + "lossless.webp", WebP(true)) &&
                      SavedWithCut(folder + "map.tga", folder + "cut.tga", tga, CutTga(tga)) &&
                      SavedWithCut(folder + "map.gif", folder + "cut.gif", Gif()) &&
                      SavedWithCut(folder + "map.ico", folder + "cut.ico", Icon());
    if (!made) std::fprintf(stderr, "make_same_bytes_maps: cannot write the maps into %s\n", argv[1]);
    return made ? 0 : 1;
}
