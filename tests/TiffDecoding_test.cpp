// The TIFF reader on files written here with libtiff: strips and tiles, 8 and
// 16 bits, straight and premultiplied alpha, palette, fax coding, a corner
// other than the top left, and several pages. Each file's expected pixels are
// worked out here from the samples it was written with.
#include "platform/ole/PictureDecoder.h"

#include "DecodedPictures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Argb = std::uint32_t;

constexpr int kWidth = 37, kHeight = 23;

struct TiffCase {
    const char* name;
    // Writes the file's pages into `tiff`; returns false on a failure.
    std::function<bool(TIFF* tiff)> write;
    // The pixel the reader must give at (x, y from the top).
    std::function<Argb(int x, int y)> expected;
};
void PrintTo(const TiffCase& c, std::ostream* out) { *out << c.name; }

std::uint32_t Mix(int x, int y, int c) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(c + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995;
    return h ^ (h >> 15);
}
std::uint32_t To8(std::uint32_t v) { return (v * 255 + 32767) / 65535; }

void Header(TIFF* tiff, int samples, int bits, int photometric, std::uint16_t compression = COMPRESSION_ADOBE_DEFLATE,
            bool strips = true) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    if (strips) TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
}

// Rows of `samples` samples of `bits` (8 or 16) bits, sample(x, y, c).
bool WriteRows(TIFF* tiff, int samples, int bits, const std::function<std::uint32_t(int, int, int)>& sample) {
    std::vector<unsigned char> row(static_cast<std::size_t>(kWidth) * samples * bits / 8);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < samples; ++c) {
                const std::uint32_t v = sample(x, y, c);
                const std::size_t i = static_cast<std::size_t>(x) * samples + c;
                if (bits == 16)
                    reinterpret_cast<std::uint16_t*>(row.data())[i] = static_cast<std::uint16_t>(v);
                else
                    row[i] = static_cast<unsigned char>(v);
            }
        if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
    }
    return true;
}

std::uint32_t Alpha(int x, int y) { return (x + y) % 5 == 0 ? 0 : (x * 7 + y) % 4 == 0 ? 3 : Mix(x, y, 9) & 0xFF; }
std::uint32_t Premultiplied(std::uint32_t c, std::uint32_t a) { return (c * a + 127) / 255; }
std::uint32_t Straightened(std::uint32_t p, std::uint32_t a) {
    if (a == 0) return 0;
    const std::uint32_t v = (p * 255 + a / 2) / a;
    return v > 255 ? 255 : v;
}

const TiffCase kCases[] = {
    {"rgb8_strips",
     [](TIFF* t) { Header(t, 3, 8, PHOTOMETRIC_RGB); return WriteRows(t, 3, 8, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; }); },
     [](int x, int y) { return 0xFF000000u | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF); }},
    {"rgba8_straight_alpha_keeps_its_colours",
     [](TIFF* t) {
         Header(t, 4, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW);
         const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteRows(t, 4, 8, [](int x, int y, int c) { return c == 3 ? Alpha(x, y) : Mix(x, y, c) & 0xFF; });
     },
     [](int x, int y) {
         return Alpha(x, y) << 24 | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF);
     }},
    {"rgba8_premultiplied_alpha_undone",
     [](TIFF* t) {
         Header(t, 4, 8, PHOTOMETRIC_RGB);
         const std::uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteRows(t, 4, 8, [](int x, int y, int c) {
             return c == 3 ? Alpha(x, y) : Premultiplied(Mix(x, y, c) & 0xFF, Alpha(x, y));
         });
     },
     [](int x, int y) {
         const std::uint32_t a = Alpha(x, y);
         return a << 24 | Straightened(Premultiplied(Mix(x, y, 0) & 0xFF, a), a) << 16 |
                Straightened(Premultiplied(Mix(x, y, 1) & 0xFF, a), a) << 8 | Straightened(Premultiplied(Mix(x, y, 2) & 0xFF, a), a);
     }},
    {"rgb16_rounded",
     [](TIFF* t) { Header(t, 3, 16, PHOTOMETRIC_RGB); return WriteRows(t, 3, 16, [](int x, int y, int c) { return Mix(x, y, c) & 0xFFFF; }); },
     [](int x, int y) {
         return 0xFF000000u | To8(Mix(x, y, 0) & 0xFFFF) << 16 | To8(Mix(x, y, 1) & 0xFFFF) << 8 | To8(Mix(x, y, 2) & 0xFFFF);
     }},
    {"rgba16_straight_alpha_rounded",
     [](TIFF* t) {
         Header(t, 4, 16, PHOTOMETRIC_RGB);
         const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteRows(t, 4, 16, [](int x, int y, int c) { return c == 3 ? Alpha(x, y) * 257 : Mix(x, y, c) & 0xFFFF; });
     },
     [](int x, int y) {
         return Alpha(x, y) << 24 | To8(Mix(x, y, 0) & 0xFFFF) << 16 | To8(Mix(x, y, 1) & 0xFFFF) << 8 | To8(Mix(x, y, 2) & 0xFFFF);
     }},
    {"grey16_rounded",
     [](TIFF* t) { Header(t, 1, 16, PHOTOMETRIC_MINISBLACK); return WriteRows(t, 1, 16, [](int x, int y, int) { return Mix(x, y, 0) & 0xFFFF; }); },
     [](int x, int y) { return 0xFF000000u | To8(Mix(x, y, 0) & 0xFFFF) * 0x010101u; }},
    {"rgb8_tiles",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false);
         TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
         TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
         std::vector<unsigned char> tile(16 * 16 * 3);
         for (int ty = 0; ty < kHeight; ty += 16)
             for (int tx = 0; tx < kWidth; tx += 16) {
                 for (int y = 0; y < 16; ++y)
                     for (int x = 0; x < 16; ++x)
                         for (int c = 0; c < 3; ++c) tile[(y * 16 + x) * 3 + c] = static_cast<unsigned char>(Mix(tx + x, ty + y, c));
                 if (TIFFWriteTile(t, tile.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 0, 0) < 0) return false;
             }
         return true;
     },
     [](int x, int y) { return 0xFF000000u | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF); }},
    {"bottom_left_corner_first",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB);
         TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
         return WriteRows(t, 3, 8, [](int x, int y, int c) { return Mix(x, kHeight - 1 - y, c) & 0xFF; });
     },
     [](int x, int y) { return 0xFF000000u | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF); }},
    {"palette8",
     [](TIFF* t) {
         Header(t, 1, 8, PHOTOMETRIC_PALETTE);
         std::vector<std::uint16_t> r(256), g(256), b(256);
         for (int i = 0; i < 256; ++i) r[i] = static_cast<std::uint16_t>(i * 257), g[i] = static_cast<std::uint16_t>((255 - i) * 257), b[i] = 0x8080;
         TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
         return WriteRows(t, 1, 8, [](int x, int y, int) { return Mix(x, y, 0) & 0xFF; });
     },
     [](int x, int y) { const std::uint32_t i = Mix(x, y, 0) & 0xFF; return 0xFF000080u | i << 16 | (255 - i) << 8; }},
    {"fax_group4",
     [](TIFF* t) {
         Header(t, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4);
         TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kHeight);
         std::vector<unsigned char> row((kWidth + 7) / 8);
         for (int y = 0; y < kHeight; ++y) {
             std::fill(row.begin(), row.end(), 0);
             for (int x = 0; x < kWidth; ++x)
                 if ((x / 3 + y / 2) % 2) row[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));  // black
             if (TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
         }
         return true;
     },
     [](int x, int y) { return (x / 3 + y / 2) % 2 ? 0xFF000000u : 0xFFFFFFFFu; }},
    {"first_of_two_pages",
     [](TIFF* t) {
         for (int page = 0; page < 2; ++page) {
             Header(t, 3, 8, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
             TIFFSetField(t, TIFFTAG_PAGENUMBER, page, 2);
             if (!WriteRows(t, 3, 8, [page](int x, int y, int c) { return (Mix(x, y, c) + static_cast<std::uint32_t>(page) * 99) & 0xFF; }) ||
                 TIFFWriteDirectory(t) != 1)
                 return false;
         }
         return true;
     },
     [](int x, int y) { return 0xFF000000u | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF); }},
};

class TiffDecoding : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffDecoding, GivesTheWrittenPixelsWithStraightAlpha) {
    const TiffCase& c = GetParam();
    orvane::test::TempDir dir;
    const std::string path = dir.File(std::string(c.name) + ".tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    const bool written = c.write(tiff);
    TIFFClose(tiff);
    ASSERT_TRUE(written);
    const Bytes file = orvane::test::ReadBytes(path);

    EXPECT_TRUE(orvane::test::DecodesTo(file, kWidth, kHeight, c.expected));
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffDecoding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
