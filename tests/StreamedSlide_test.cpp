// orvane-slide's streaming road against the dialog: for every picture both
// read, the .bmp written a band at a time is byte for byte the one the dialog
// writes, across the latitude table, bands of 1 and 7 rows, odd heights and
// 1-3 threads; the pictures that only decode whole are left to the whole road.
#include "app/OrvaneDlg.h"
#include "cli/StreamedSlide.h"

#include "PictureFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <tiffio.h>

namespace {
using namespace orvane::test;

// Colour, partial and no alpha, so that the loaded picture's rule is crossed.
Argb Pixel(int x, int y) {
    const Argb alpha = (x + 2 * y) % 9 == 0 ? 0 : (x * y) % 7 == 3 ? 0x40 : 0xFF;
    return alpha << 24 | Argb((x * 29 + y * 7) & 0xFF) << 16 | Argb((x * 3 + y * 13) & 0xFF) << 8 | Argb(y * 5 & 0xFF);
}
Argb Opaque(int x, int y) { return Pixel(x, y) | 0xFF000000u; }

struct Picture {
    const char* name;
    bool streams;  // stored row by row, so read in bands
    std::function<Bytes()> bytes;
};

std::vector<Argb> Palette() {
    std::vector<Argb> palette;
    for (int i = 0; i < 256; ++i) palette.push_back(Opaque(i, 255 - i));
    return palette;
}
Bytes Bmp(int bitCount, bool topDown, std::uint32_t compression = kBiRgb) {
    BmpSpec spec;
    spec.width = 37;
    spec.height = 23;
    spec.bitCount = bitCount;
    spec.topDown = topDown;
    spec.compression = compression;
    if (bitCount <= 8) spec.palette = Palette();
    if (compression == kBiBitfields) {
        spec.masks[0] = bitCount == 16 ? 0xF800 : 0x00FF0000;
        spec.masks[1] = bitCount == 16 ? 0x07E0 : 0x0000FF00;
        spec.masks[2] = bitCount == 16 ? 0x001F : 0x000000FF;
    }
    const int colours = 1 << std::min(bitCount, 8);
    return BmpFile(spec, [=](int x, int y) {
        if (bitCount <= 8) return std::uint32_t((x + y) % colours);
        if (bitCount == 16) return std::uint32_t((x * 2113 + y * 97) & 0xFFFF);
        return Opaque(x, y) & 0xFFFFFF;
    });
}

// An RGBA TIFF with unassociated alpha, in strips of 5 rows or in 16 x 16
// tiles, written through libtiff to a file and read back as bytes.
Bytes Tiff(int width, int height, bool tiled) {
    TempDir dir;
    const std::string path = dir.File("made.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return {};
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, extra);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Argb p = Pixel(x, y);
            unsigned char* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = p >> 16 & 0xFF;
            out[1] = p >> 8 & 0xFF;
            out[2] = p & 0xFF;
            out[3] = p >> 24;
        }
    if (tiled) {
        constexpr int kTile = 16;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile);
        std::vector<unsigned char> tile(kTile * kTile * 4);
        for (int ty = 0; ty < height; ty += kTile)
            for (int tx = 0; tx < width; tx += kTile) {
                std::fill(tile.begin(), tile.end(), 0);
                for (int y = ty; y < std::min(height, ty + kTile); ++y)
                    for (int x = tx; x < std::min(width, tx + kTile); ++x)
                        std::copy_n(&rgba[(static_cast<std::size_t>(y) * width + x) * 4], 4,
                                    &tile[((y - ty) * kTile + (x - tx)) * 4]);
                TIFFWriteTile(tiff, tile.data(), tx, ty, 0, 0);
            }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
        for (int y = 0; y < height; ++y) TIFFWriteScanline(tiff, &rgba[static_cast<std::size_t>(y) * width * 4], y, 0);
    }
    TIFFClose(tiff);
    return ReadBytes(path);
}

const Picture kPictures[] = {
    {"png_rgba", true, [] { return Encoded("png", 37, 23, Pixel); }},
    {"png_opaque", true, [] { return Encoded("png", 41, 17, Opaque); }},
    {"jpeg", true, [] { return Encoded("jpg", 45, 29, Opaque); }},
    {"jpeg_best", true, [] { return Encoded("jpg", 33, 31, Opaque, 100); }},
    {"bmp_1", true, [] { return Bmp(1, false); }},
    {"bmp_4", true, [] { return Bmp(4, false); }},
    {"bmp_8", true, [] { return Bmp(8, false); }},
    {"bmp_8_top_down", true, [] { return Bmp(8, true); }},
    {"bmp_16", true, [] { return Bmp(16, false); }},
    {"bmp_16_bitfields", true, [] { return Bmp(16, false, kBiBitfields); }},
    {"bmp_24", true, [] { return Bmp(24, false); }},
    {"bmp_24_top_down", true, [] { return Bmp(24, true); }},
    {"bmp_32_bitfields", true, [] { return Bmp(32, false, kBiBitfields); }},
    {"tiff_strips", true, [] { return Tiff(39, 27, false); }},
    {"tiff_tiles", true, [] { return Tiff(43, 37, true); }},
    {"tiff_one_strip", false, [] { return Encoded("tiff", 39, 27, Pixel); }},
    {"gif", false, [] {
         return GifFile(35, 21, Palette(), [](int x, int y) { return std::uint32_t((x * y) & 0xFF); }, 3);
     }},
    {"tga", false, [] { return TgaFile(31, 19, 32, Pixel); }},
    {"webp", false, [] { return Encoded("webp", 29, 25, Pixel, 100); }},
};

void PrintTo(const Picture& picture, std::ostream* out) { *out << picture.name; }

struct LatitudeSet {
    double top, bottom, outTop;
};
const LatitudeSet kLatitudeSets[] = {{30, -35, 10}, {60, -60, 70}, {80, 10, -20}, {-5, -85, 40}};

class StreamedSlide : public ::testing::TestWithParam<Picture> {};

TEST_P(StreamedSlide, WritesTheDialogsBmpByteForByte) {
    const Picture& picture = GetParam();
    const Bytes bytes = picture.bytes();
    if (bytes.empty()) GTEST_SKIP() << "no writer for this format here";
    TempDir dir;
    const std::string input = dir.File(std::string("in.") + picture.name);
    WriteBytes(input, bytes);

    for (const LatitudeSet& set : kLatitudeSets) {
        OrvaneDlg dlg;
        ASSERT_EQ(dlg.m_input.LoadPicture(input.c_str()), 0);
        dlg.m_latTop = set.top;
        dlg.m_latBottom = set.bottom;
        dlg.m_outLatTop = set.outTop;
        dlg.ComputeSlide();
        const std::string dialogs = dir.File("dialog.bmp");
        ASSERT_EQ(dlg.m_output.WriteBmp(dialogs.c_str()), 0);
        const Bytes expected = ReadBytes(dialogs);

        for (int bandRows : {1, 7})
            for (int threads : {1, 2, 3}) {
                SCOPED_TRACE(::testing::Message() << set.top << "/" << set.bottom << "/" << set.outTop << ", "
                                                  << bandRows << "-row bands, " << threads << " threads");
                SlideOptions options;
                options.input = input;
                options.output = dir.File("streamed.bmp");
                SlideJob job;
                job.latitudes = {set.top, set.bottom, set.outTop};
                job.threads = threads;
                const std::optional<SlideOutcome> outcome = SlideStreamed(options, job, bandRows);
                ASSERT_EQ(outcome.has_value(), picture.streams);
                if (!outcome) continue;
                ASSERT_EQ(outcome->code, kExitSuccess) << outcome->message;
                EXPECT_TRUE(ReadBytes(options.output) == expected);
            }
    }
}
INSTANTIATE_TEST_SUITE_P(Formats, StreamedSlide, ::testing::ValuesIn(kPictures),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
