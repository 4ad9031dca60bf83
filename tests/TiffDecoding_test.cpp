// The TIFF readers on files written here with libtiff: the whole-picture
// reader and the batch command's row reader, which must give the same rows.
// Strips and tiles, 1 to 16 bits and LogLuv floats, straight and premultiplied
// alpha, palette, grey either way round, CMYK, separate planes, JPEG and fax
// coding, EXIF and GPS directories, corners other than the top left, several
// pages and BigTIFF. Each file's expected pixels are worked out here from the
// samples it was written with. libtiff writes no old-style JPEG, so only the
// new style is here.
#include "codec/tiff/TiffRows.h"
#include "platform/ole/PictureDecoder.h"

#include "DecodedPictures.h"
#include "RowReaderTesting.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using orvane::test::Mix;
using orvane::test::Named;
using Bytes = std::vector<unsigned char>;
using Argb = std::uint32_t;

// Neither side is a multiple of the 5-row strips or the 16-pixel tiles used below, so the last
// strip is short (23 = 4 x 5 + 3) and the edge tiles are partly padding (37 = 2 x 16 + 5, 23 = 16
// + 7). A row of 1-bit pixels also ends inside a byte: 37 bits take 5 bytes.
constexpr int kWidth = 37, kHeight = 23;

// One row of the table. The table fills the fields by position, so a new field belongs at the end
// with a default. `write` gets a handle that WriteCase opened and will close, so it must not close
// it.
struct TiffCase {
    const char* name;
    // Writes the file's pages into `tiff`; returns false on a failure.
    std::function<bool(TIFF* tiff)> write;
    // The pixel the reader must give at (x, y from the top).
    std::function<Argb(int x, int y)> expected;
    // One strip or row of tiles for the whole picture: no row reader.
    bool whole = false;
    // TIFFOpen's mode: "w8" for BigTIFF.
    const char* mode = "w";
    // How far each byte of a lossy file's pixels may stray.
    int tolerance = 0;
};
void PrintTo(const TiffCase& c, std::ostream* out) { *out << c.name; }

// Scales 0..65535 to 0..255 to the nearest value: 128 gives (32640 + 32767) / 65535 = 0, and 129
// gives 65662 / 65535 = 1. A byte widened by 257 comes back unchanged, which the 16-bit alpha
// cases rely on. The largest product is under 2^24, so 32 bits hold it.
std::uint32_t To8(std::uint32_t v) { return (v * 255 + 32767) / 65535; }

// Sets the tags the cases share and must run before any row or tile is written. A case that needs
// another value sets that tag again after this call, since the later setting wins. With `strips`
// false no strip height is set, so that the caller can lay the file out in tiles.
void Header(TIFF* tiff, int samples, int bits, int photometric, std::uint16_t compression = COMPRESSION_ADOBE_DEFLATE,
            bool strips = true) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    // The plain default. WritePlanes and WriteTiles replace it when each sample gets its own
    // plane.
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Choosing the compression also brings in the tags that belong to that codec. The predictor,
    // JPEG quality, fax option and LogLuv data format can therefore be set only after this call,
    // which is why the cases set them after Header.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
    // The 23 rows fall into five strips, the last holding rows 20 to 22. The damaged-strip test
    // counts on this height when it picks strip 2 as rows 10 to 14.
    if (strips) TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
}

// Rows of `samples` samples of `bits` (8 or 16) bits, sample(x, y, c).
bool WriteRows(TIFF* tiff, int samples, int bits, const std::function<std::uint32_t(int, int, int)>& sample) {
    // Bytes in a row, multiplied out before the division: four 16-bit samples give 37 x 4 x 16 / 8
    // = 296.
    std::vector<unsigned char> row(static_cast<std::size_t>(kWidth) * samples * bits / 8);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < samples; ++c) {
                const std::uint32_t v = sample(x, y, c);
                // This index counts samples, not bytes, so it suits both branches below. For x = 2
                // and c = 1 of three samples it is 7, which in the 16-bit branch is bytes 14 and
                // 15.
                const std::size_t i = static_cast<std::size_t>(x) * samples + c;
                if (bits == 16)
                    reinterpret_cast<std::uint16_t*>(row.data())[i] = static_cast<std::uint16_t>(v);
                else
                    row[i] = static_cast<unsigned char>(v);
            }
        // Rows go in from 0 upwards because a compressed strip is built in sequence. The buffer is
        // filled again in full for each row, so nothing depends on what the encoder leaves in it.
        if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
    }
    return true;
}

// Mixes in the alphas that are hardest to undo: 0 on the diagonals where x + y divides by 5, and 3
// on a second pattern. The first test wins, so (1, 4) gives 0, while (1, 1) gives 3 because 7 + 1
// divides by 4.
std::uint32_t Alpha(int x, int y) { return (x + y) % 5 == 0 ? 0 : (x * 7 + y) % 4 == 0 ? 3 : Mix(x, y, 9) & 0xFF; }
// Rounds c x a / 255 to the nearest: 200 at alpha 3 becomes (600 + 127) / 255 = 2. For c up to 255
// the result never exceeds a.
std::uint32_t Premultiplied(std::uint32_t c, std::uint32_t a) { return (c * a + 127) / 255; }
// The inverse of Premultiplied, as far as the rounding leaves one: 2 at alpha 3 gives (510 + 1) /
// 3 = 170.
std::uint32_t Straightened(std::uint32_t p, std::uint32_t a) {
    // Alpha 0 keeps no colour to recover, so the expected pixel is all zeros; the test also avoids
    // a division by zero.
    if (a == 0) return 0;
    const std::uint32_t v = (p * 255 + a / 2) / a;
    // The cap acts when p is larger than a. The premultiplying helpers here give p no larger than
    // a, and p = a already lands on exactly 255.
    return v > 255 ? 255 : v;
}

Argb Rgb8(int x, int y) {
    return 0xFF000000u | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF);
}

// The picture's pixel that a file stored from `orientation`'s corner holds at
// its (x, y): the sample a writer puts there.
std::function<std::uint32_t(int, int, int)> StoredFrom(int orientation) {
    // The orientation is captured by value, because the returned function is called after
    // StoredFrom has returned.
    return [orientation](int x, int y, int c) {
        // These two flags cover the four corners that mirror the picture. The orientations that
        // swap rows and columns set neither flag, so they would be written as if from the top
        // left.
        const bool right = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT;
        const bool bottom = orientation == ORIENTATION_BOTLEFT || orientation == ORIENTATION_BOTRIGHT;
        // Mirrors the place before asking for the sample. From the top right, stored column 0
        // holds picture column 36; from the bottom left, stored row 0 holds picture row 22.
        return Mix(right ? kWidth - 1 - x : x, bottom ? kHeight - 1 - y : y, c) & 0xFF;
    };
}

// Each sample its own plane, one plane's rows after another's.
bool WritePlanes(TIFF* tiff, int samples, int bits, const std::function<std::uint32_t(int, int, int)>& sample) {
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    std::vector<unsigned char> row(static_cast<std::size_t>(kWidth) * bits / 8);
    for (int c = 0; c < samples; ++c)
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (bits == 16)
                    reinterpret_cast<std::uint16_t*>(row.data())[x] = static_cast<std::uint16_t>(sample(x, y, c));
                else
                    row[static_cast<std::size_t>(x)] = static_cast<unsigned char>(sample(x, y, c));
            }
            if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), static_cast<std::uint16_t>(c)) < 0)
                return false;
        }
    return true;
}

// One sample of 1, 2 or 4 bits a pixel, packed from the high bits down.
bool WritePacked(TIFF* tiff, int bits, const std::function<std::uint32_t(int, int)>& value) {
    // Rounded up to whole bytes: 37 pixels take 5 bytes at 1 bit and 19 bytes at 4 bits.
    std::vector<unsigned char> row((static_cast<std::size_t>(kWidth) * bits + 7) / 8);
    for (int y = 0; y < kHeight; ++y) {
        // The pixels are or-ed in below, so bits left from the row above would show through.
        // Clearing also zeroes the spare bits at the row's end.
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < kWidth; ++x) {
            const int bit = x * bits;
            // Moves the value to its place counted from the byte's top bit. With 4 bits, x = 2
            // starts at bit 8 and is shifted by 4 into the high half of byte 1, and x = 3 is
            // shifted by 0 into the low half. The value must fit in `bits`, or it would spill over
            // its neighbours.
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<unsigned char>(value(x, y) << (8 - bits - bit % 8));
        }
        if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
    }
    return true;
}

// Square tiles of `size`, samples together or each in its own plane; the
// tiles' parts beyond the picture hold zeros.
bool WriteTiles(TIFF* tiff, int size, int samples, int bits, bool planes,
                const std::function<std::uint32_t(int, int, int)>& sample) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, size);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, size);
    if (planes) TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_SEPARATE);
    const int perTile = planes ? 1 : samples;
    std::vector<unsigned char> tile(static_cast<std::size_t>(size) * size * perTile * bits / 8);
    for (int plane = 0; plane < (planes ? samples : 1); ++plane)
        for (int ty = 0; ty < kHeight; ty += size)
            for (int tx = 0; tx < kWidth; tx += size) {
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                        for (int c = 0; c < perTile; ++c) {
                            const int px = tx + x, py = ty + y;
                            const std::uint32_t v =
                                px < kWidth && py < kHeight ? sample(px, py, planes ? plane : c) : 0;
                            const std::size_t i = (static_cast<std::size_t>(y) * size + x) * perTile + c;
                            if (bits == 16)
                                reinterpret_cast<std::uint16_t*>(tile.data())[i] = static_cast<std::uint16_t>(v);
                            else
                                tile[i] = static_cast<unsigned char>(v);
                        }
                if (TIFFWriteTile(tiff, tile.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 0,
                                  static_cast<std::uint16_t>(plane)) < 0)
                    return false;
            }
    return true;
}

// Colours that JPEG keeps close: smooth ramps.
std::uint32_t Ramp(int x, int y, int c) {
    // The slopes are chosen to stay within a byte over 37 x 23: red runs from 20 to 236, green
    // from 30 to 228 and blue from 82 to 220. A larger picture would need gentler ones.
    return static_cast<std::uint32_t>(c == 0 ? 20 + x * 6 : c == 1 ? 30 + y * 9 : 220 - x * 2 - y * 3);
}
// No masks are needed, because Ramp stays within 0..255 at every pixel of the picture.
Argb RampArgb(int x, int y) { return 0xFF000000u | Ramp(x, y, 0) << 16 | Ramp(x, y, 1) << 8 | Ramp(x, y, 2); }

// libtiff turns LogLuv into 8-bit colours through CCIR-709 primaries from
// XYZ and a gamma of 2 (256 * sqrt, cut down); the files are written with the
// XYZ that this turn brings to chosen 8-bit colours, each in the middle of
// its step.
std::uint32_t LogLuvTarget(int x, int y, int c) { return 96 + Mix(x, y, c) % 104; }
Argb LogLuvArgb(int x, int y) {
    return 0xFF000000u | LogLuvTarget(x, y, 0) << 16 | LogLuvTarget(x, y, 1) << 8 | LogLuvTarget(x, y, 2);
}
bool WriteLogLuv(TIFF* tiff, std::uint16_t compression) {
    const double m[3][3] = {{2.690, -1.276, -0.414}, {-1.022, 1.978, 0.044}, {0.061, -0.224, 1.163}};
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    double inverse[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inverse[i][j] = (m[(j + 1) % 3][(i + 1) % 3] * m[(j + 2) % 3][(i + 2) % 3] -
                             m[(j + 1) % 3][(i + 2) % 3] * m[(j + 2) % 3][(i + 1) % 3]) /
                            det;
    Header(tiff, 3, 32, PHOTOMETRIC_LOGLUV, compression);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tiff, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    std::vector<float> row(static_cast<std::size_t>(kWidth) * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            double linear[3];
            for (int c = 0; c < 3; ++c) {
                const double v = (LogLuvTarget(x, y, c) + 0.5) / 256;
                linear[c] = v * v;
            }
            for (int i = 0; i < 3; ++i)
                row[static_cast<std::size_t>(x) * 3 + i] = static_cast<float>(
                    inverse[i][0] * linear[0] + inverse[i][1] * linear[1] + inverse[i][2] * linear[2]);
        }
        if (TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0) < 0) return false;
    }
    return true;
}

// Black where the fax pattern marks.
bool FaxBlack(int x, int y) { return (x / 3 + y / 2) % 2 != 0; }
Argb FaxArgb(int x, int y) { return FaxBlack(x, y) ? 0xFF000000u : 0xFFFFFFFFu; }

// An EXIF and a GPS directory first, then the page that points at them.
// libtiff 4.5 keeps a written custom directory's values when the next
// directory is made, and never frees them: they are freed here.
bool WriteWithExifAndGps(TIFF* tiff) {
    toff_t exif = 0, gps = 0;
    if (TIFFCreateEXIFDirectory(tiff) != 0 ||
        TIFFSetField(tiff, EXIFTAG_DATETIMEORIGINAL, "2026:01:02 03:04:05") != 1 ||
        TIFFWriteCustomDirectory(tiff, &exif) != 1)
        return false;
    TIFFFreeDirectory(tiff);
    if (TIFFCreateGPSDirectory(tiff) != 0 || TIFFSetField(tiff, GPSTAG_LATITUDEREF, "N") != 1 ||
        TIFFSetField(tiff, GPSTAG_LONGITUDEREF, "E") != 1 || TIFFWriteCustomDirectory(tiff, &gps) != 1)
        return false;
    TIFFFreeDirectory(tiff);
    if (TIFFCreateDirectory(tiff) != 0) return false;
    Header(tiff, 3, 8, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, exif);
    TIFFSetField(tiff, TIFFTAG_GPSIFD, gps);
    return WriteRows(tiff, 3, 8, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
}

std::uint32_t Grey(int x, int y) { return Mix(x, y, 5) & 0xFF; }
// The 16-bit counterpart of Premultiplied. Its largest sum, 65535 x 65535 + 32767 = 4294868992,
// still fits in 32 unsigned bits, so the arithmetic must stay unsigned.
std::uint32_t Premultiplied16(std::uint32_t c, std::uint32_t a) { return (c * a + 32767) / 65535; }

const TiffCase kCases[] = {
    {"rgb8_strips",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB);
         return WriteRows(t, 3, 8, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
     },
     [](int x, int y) {
         return 0xFF000000u | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF);
     }},
    {"rgba8_straight_alpha_keeps_its_colours",
     [](TIFF* t) {
         Header(t, 4, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW);
         const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
         // Without this tag the fourth sample would have no stated meaning. libtiff copies the
         // array, so the local may go out of scope before the file is closed.
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         // Where alpha is 0 the colours are still written, and they are still expected below:
         // straight alpha must reach the caller without the colours being multiplied or cleared.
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
                Straightened(Premultiplied(Mix(x, y, 1) & 0xFF, a), a) << 8 |
                Straightened(Premultiplied(Mix(x, y, 2) & 0xFF, a), a);
     }},
    {"rgb16_rounded",
     [](TIFF* t) {
         Header(t, 3, 16, PHOTOMETRIC_RGB);
         return WriteRows(t, 3, 16, [](int x, int y, int c) { return Mix(x, y, c) & 0xFFFF; });
     },
     [](int x, int y) {
         return 0xFF000000u | To8(Mix(x, y, 0) & 0xFFFF) << 16 | To8(Mix(x, y, 1) & 0xFFFF) << 8 |
                To8(Mix(x, y, 2) & 0xFFFF);
     }},
    {"rgba16_straight_alpha_rounded",
     [](TIFF* t) {
         Header(t, 4, 16, PHOTOMETRIC_RGB);
         const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteRows(t, 4, 16,
                          [](int x, int y, int c) { return c == 3 ? Alpha(x, y) * 257 : Mix(x, y, c) & 0xFFFF; });
     },
     [](int x, int y) {
         return Alpha(x, y) << 24 | To8(Mix(x, y, 0) & 0xFFFF) << 16 | To8(Mix(x, y, 1) & 0xFFFF) << 8 |
                To8(Mix(x, y, 2) & 0xFFFF);
     }},
    {"grey16_rounded",
     [](TIFF* t) {
         Header(t, 1, 16, PHOTOMETRIC_MINISBLACK);
         return WriteRows(t, 1, 16, [](int x, int y, int) { return Mix(x, y, 0) & 0xFFFF; });
     },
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
                         for (int c = 0; c < 3; ++c)
                             tile[(y * 16 + x) * 3 + c] = static_cast<unsigned char>(Mix(tx + x, ty + y, c));
                 if (TIFFWriteTile(t, tile.data(), static_cast<std::uint32_t>(tx), static_cast<std::uint32_t>(ty), 0,
                                   0) < 0)
                     return false;
             }
         return true;
     },
     [](int x, int y) {
         return 0xFF000000u | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF);
     }},
    {"bottom_left_corner_first",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB);
         TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
         // The first stored row is the picture's last one, y = 22, so that the expected picture is
         // upright.
         return WriteRows(t, 3, 8, [](int x, int y, int c) { return Mix(x, kHeight - 1 - y, c) & 0xFF; });
     },
     [](int x, int y) {
         return 0xFF000000u | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF);
     }},
    {"palette8",
     [](TIFF* t) {
         Header(t, 1, 8, PHOTOMETRIC_PALETTE);
         std::vector<std::uint16_t> r(256), g(256), b(256);
         for (int i = 0; i < 256; ++i)
             r[i] = static_cast<std::uint16_t>(i * 257), g[i] = static_cast<std::uint16_t>((255 - i) * 257),
             b[i] = 0x8080;
         TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
         return WriteRows(t, 1, 8, [](int x, int y, int) { return Mix(x, y, 0) & 0xFF; });
     },
     [](int x, int y) {
         const std::uint32_t i = Mix(x, y, 0) & 0xFF;
         return 0xFF000080u | i << 16 | (255 - i) << 8;
     }},
    {"fax_group4",
     [](TIFF* t) {
         Header(t, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4);
         // Overrides the 5 rows from Header. With the picture in a single strip, the row reader
         // must decline it, hence the `true` that ends this case.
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
     [](int x, int y) { return (x / 3 + y / 2) % 2 ? 0xFF000000u : 0xFFFFFFFFu; }, true},
    {"first_of_two_pages",
     [](TIFF* t) {
         for (int page = 0; page < 2; ++page) {
             Header(t, 3, 8, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
             TIFFSetField(t, TIFFTAG_PAGENUMBER, page, 2);
             if (!WriteRows(t, 3, 8,
                            [page](int x, int y, int c) {
                                return (Mix(x, y, c) + static_cast<std::uint32_t>(page) * 99) & 0xFF;
                            }) ||
                 TIFFWriteDirectory(t) != 1)
                 return false;
         }
         return true;
     },
     [](int x, int y) {
         return 0xFF000000u | (Mix(x, y, 0) & 0xFF) << 16 | (Mix(x, y, 1) & 0xFF) << 8 | (Mix(x, y, 2) & 0xFF);
     }},
    // New-style JPEG; libtiff writes no old-style JPEG.
    {"jpeg_ycbcr_subsampled",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_YCBCR, COMPRESSION_JPEG);
         // JPEG strips must hold whole blocks. With the colour halved in both directions,
         // libtiff's default, a block covers 16 rows, so Header's 5 would not do. The strips here
         // hold 16 and 7 rows.
         TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 16);
         TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
         // Lets the rows be handed over as RGB, with libtiff converting them to YCbCr. Without it
         // the ramps would be taken for YCbCr samples.
         TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
         return WriteRows(t, 3, 8, Ramp);
     },
     RampArgb, false, "w", 10},
    {"jpeg_rgb",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_JPEG);
         // RGB is not subsampled, so 8 rows make a whole block. Full-resolution colour also
         // explains the tighter tolerance of 3 against 10 above.
         TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 8);
         TIFFSetField(t, TIFFTAG_JPEGQUALITY, 95);
         return WriteRows(t, 3, 8, Ramp);
     },
     RampArgb, false, "w", 3},
    {"fax_group3_2d_strips",
     [](TIFF* t) {
         Header(t, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3);
         // Selects coding of lines relative to the one above; the next case leaves the option out
         // and so gets one-dimensional lines. Both keep Header's 5-row strips, so the row reader
         // takes them.
         TIFFSetField(t, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING);
         return WritePacked(t, 1, [](int x, int y) { return FaxBlack(x, y) ? 1u : 0u; });
     },
     FaxArgb},
    {"fax_group3_1d_strips",
     [](TIFF* t) {
         Header(t, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX3);
         return WritePacked(t, 1, [](int x, int y) { return FaxBlack(x, y) ? 1u : 0u; });
     },
     FaxArgb},
    {"fax_group4_strips",
     [](TIFF* t) {
         Header(t, 1, 1, PHOTOMETRIC_MINISWHITE, COMPRESSION_CCITTFAX4);
         return WritePacked(t, 1, [](int x, int y) { return FaxBlack(x, y) ? 1u : 0u; });
     },
     FaxArgb},
    {"bilevel_minisblack",
     [](TIFF* t) {
         Header(t, 1, 1, PHOTOMETRIC_MINISBLACK, COMPRESSION_PACKBITS);
         return WritePacked(t, 1, [](int x, int y) { return FaxBlack(x, y) ? 0u : 1u; });
     },
     FaxArgb},
    {"logluv_float_xyz", [](TIFF* t) { return WriteLogLuv(t, COMPRESSION_SGILOG); }, LogLuvArgb, false, "w", 3},
    // 24 bits a pixel: coarser steps of colour.
    {"logluv24_float_xyz", [](TIFF* t) { return WriteLogLuv(t, COMPRESSION_SGILOG24); }, LogLuvArgb, false, "w", 6},
    {"rgba16_premultiplied_alpha_undone",
     [](TIFF* t) {
         Header(t, 4, 16, PHOTOMETRIC_RGB);
         const std::uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteRows(t, 4, 16, [](int x, int y, int c) {
             return c == 3 ? Alpha(x, y) * 257 : Premultiplied16(Mix(x, y, c) & 0xFFFF, Alpha(x, y) * 257);
         });
     },
     [](int x, int y) {
         const std::uint32_t a = Alpha(x, y);
         Argb pixel = a << 24;
         for (int c = 0; c < 3; ++c)
             pixel |= Straightened(To8(Premultiplied16(Mix(x, y, c) & 0xFFFF, a * 257)), a) << (16 - 8 * c);
         return pixel;
     }},
    {"grey8_minisblack",
     [](TIFF* t) {
         Header(t, 1, 8, PHOTOMETRIC_MINISBLACK);
         return WriteRows(t, 1, 8, [](int x, int y, int) { return Grey(x, y); });
     },
     [](int x, int y) { return 0xFF000000u | Grey(x, y) * 0x010101u; }},
    {"grey8_miniswhite",
     [](TIFF* t) {
         Header(t, 1, 8, PHOTOMETRIC_MINISWHITE);
         return WriteRows(t, 1, 8, [](int x, int y, int) { return Grey(x, y); });
     },
     [](int x, int y) { return 0xFF000000u | (255 - Grey(x, y)) * 0x010101u; }},
    {"grey4_minisblack",
     [](TIFF* t) {
         Header(t, 1, 4, PHOTOMETRIC_MINISBLACK);
         return WritePacked(t, 4, [](int x, int y) { return Grey(x, y) >> 4; });
     },
     [](int x, int y) { return 0xFF000000u | (Grey(x, y) >> 4) * 0x111111u; }},
    {"grey16_miniswhite",
     [](TIFF* t) {
         Header(t, 1, 16, PHOTOMETRIC_MINISWHITE);
         return WriteRows(t, 1, 16, [](int x, int y, int) { return Mix(x, y, 0) & 0xFFFF; });
     },
     [](int x, int y) { return 0xFF000000u | To8(65535 - (Mix(x, y, 0) & 0xFFFF)) * 0x010101u; }},
    {"grey8_straight_alpha",
     [](TIFF* t) {
         Header(t, 2, 8, PHOTOMETRIC_MINISBLACK);
         const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteRows(t, 2, 8, [](int x, int y, int c) { return c == 1 ? Alpha(x, y) : Grey(x, y); });
     },
     [](int x, int y) { return Alpha(x, y) << 24 | Grey(x, y) * 0x010101u; }},
    {"grey8_premultiplied_alpha_undone",
     [](TIFF* t) {
         Header(t, 2, 8, PHOTOMETRIC_MINISBLACK);
         const std::uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteRows(t, 2, 8, [](int x, int y, int c) {
             return c == 1 ? Alpha(x, y) : Premultiplied(Grey(x, y), Alpha(x, y));
         });
     },
     [](int x, int y) {
         return Alpha(x, y) << 24 | Straightened(Premultiplied(Grey(x, y), Alpha(x, y)), Alpha(x, y)) * 0x010101u;
     }},
    {"grey16_premultiplied_alpha_undone",
     [](TIFF* t) {
         Header(t, 2, 16, PHOTOMETRIC_MINISBLACK);
         const std::uint16_t extra = EXTRASAMPLE_ASSOCALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteRows(t, 2, 16, [](int x, int y, int c) {
             return c == 1 ? Alpha(x, y) * 257 : Premultiplied16(Mix(x, y, 0) & 0xFFFF, Alpha(x, y) * 257);
         });
     },
     [](int x, int y) {
         const std::uint32_t a = Alpha(x, y);
         return a << 24 | Straightened(To8(Premultiplied16(Mix(x, y, 0) & 0xFFFF, a * 257)), a) * 0x010101u;
     }},
    {"palette4",
     [](TIFF* t) {
         Header(t, 1, 4, PHOTOMETRIC_PALETTE);
         std::vector<std::uint16_t> r(16), g(16), b(16);
         for (int i = 0; i < 16; ++i)
             r[i] = static_cast<std::uint16_t>(i * 17 * 257), g[i] = 0x4040,
             b[i] = static_cast<std::uint16_t>((15 - i) * 17 * 257);
         TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
         return WritePacked(t, 4, [](int x, int y) { return Mix(x, y, 0) & 0xF; });
     },
     [](int x, int y) {
         const std::uint32_t i = Mix(x, y, 0) & 0xF;
         return 0xFF004000u | i * 17 << 16 | (15 - i) * 17;
     }},
    {"cmyk8",
     [](TIFF* t) {
         Header(t, 4, 8, PHOTOMETRIC_SEPARATED);
         TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
         return WriteRows(t, 4, 8, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
     },
     // libtiff's own turn: each ink taken from white, the black on top, cut down.
     [](int x, int y) {
         const std::uint32_t white = 255 - (Mix(x, y, 3) & 0xFF);
         Argb pixel = 0xFF000000u;
         for (int c = 0; c < 3; ++c) pixel |= white * (255 - (Mix(x, y, c) & 0xFF)) / 255 << (16 - 8 * c);
         return pixel;
     }},
    {"rgb8_lzw_predictor",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW);
         TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
         return WriteRows(t, 3, 8, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
     },
     Rgb8},
    {"rgb8_separate_planes",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB);
         return WritePlanes(t, 3, 8, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
     },
     Rgb8},
    {"rgba8_separate_planes_straight_alpha",
     [](TIFF* t) {
         Header(t, 4, 8, PHOTOMETRIC_RGB);
         const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WritePlanes(t, 4, 8, [](int x, int y, int c) { return c == 3 ? Alpha(x, y) : Mix(x, y, c) & 0xFF; });
     },
     [](int x, int y) { return Alpha(x, y) << 24 | (Rgb8(x, y) & 0xFFFFFF); }},
    {"rgb16_separate_planes",
     [](TIFF* t) {
         Header(t, 3, 16, PHOTOMETRIC_RGB);
         return WritePlanes(t, 3, 16, [](int x, int y, int c) { return Mix(x, y, c) & 0xFFFF; });
     },
     [](int x, int y) {
         return 0xFF000000u | To8(Mix(x, y, 0) & 0xFFFF) << 16 | To8(Mix(x, y, 1) & 0xFFFF) << 8 |
                To8(Mix(x, y, 2) & 0xFFFF);
     }},
    {"top_right_corner_first",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB);
         TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPRIGHT);
         return WriteRows(t, 3, 8, StoredFrom(ORIENTATION_TOPRIGHT));
     },
     Rgb8},
    {"bottom_right_corner_first",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB);
         TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_BOTRIGHT);
         return WriteRows(t, 3, 8, StoredFrom(ORIENTATION_BOTRIGHT));
     },
     Rgb8},
    {"tiles_bottom_left_corner_first",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false);
         TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
         return WriteTiles(t, 16, 3, 8, false, StoredFrom(ORIENTATION_BOTLEFT));
     },
     Rgb8},
    {"tiles_bottom_right_corner_first",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false);
         TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_BOTRIGHT);
         return WriteTiles(t, 16, 3, 8, false, StoredFrom(ORIENTATION_BOTRIGHT));
     },
     Rgb8},
    {"tiles_top_right_corner_first",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false);
         TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPRIGHT);
         return WriteTiles(t, 16, 3, 8, false, StoredFrom(ORIENTATION_TOPRIGHT));
     },
     Rgb8},
    {"tiles_rgba16_straight_alpha",
     [](TIFF* t) {
         Header(t, 4, 16, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false);
         const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteTiles(t, 16, 4, 16, false,
                           [](int x, int y, int c) { return c == 3 ? Alpha(x, y) * 257 : Mix(x, y, c) & 0xFFFF; });
     },
     [](int x, int y) {
         return Alpha(x, y) << 24 | To8(Mix(x, y, 0) & 0xFFFF) << 16 | To8(Mix(x, y, 1) & 0xFFFF) << 8 |
                To8(Mix(x, y, 2) & 0xFFFF);
     }},
    {"tiles_grey16",
     [](TIFF* t) {
         Header(t, 1, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, false);
         return WriteTiles(t, 16, 1, 16, false, [](int x, int y, int) { return Mix(x, y, 0) & 0xFFFF; });
     },
     [](int x, int y) { return 0xFF000000u | To8(Mix(x, y, 0) & 0xFFFF) * 0x010101u; }},
    {"tiles_grey16_straight_alpha",
     [](TIFF* t) {
         Header(t, 2, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_ADOBE_DEFLATE, false);
         const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
         TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
         return WriteTiles(t, 16, 2, 16, false,
                           [](int x, int y, int c) { return c == 1 ? Alpha(x, y) * 257 : Mix(x, y, 0) & 0xFFFF; });
     },
     [](int x, int y) { return Alpha(x, y) << 24 | To8(Mix(x, y, 0) & 0xFFFF) * 0x010101u; }},
    {"tiles_separate_planes",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false);
         return WriteTiles(t, 16, 3, 8, true, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
     },
     Rgb8},
    {"tiles_one_row",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, false);
         return WriteTiles(t, 32, 3, 8, false, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
     },
     Rgb8, true},
    {"rgb8_one_strip",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB);
         TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, kHeight);
         return WriteRows(t, 3, 8, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
     },
     Rgb8, true},
    {"exif_and_gps_directories", WriteWithExifAndGps, Rgb8},
    {"bigtiff_strips",
     [](TIFF* t) {
         Header(t, 3, 8, PHOTOMETRIC_RGB);
         return WriteRows(t, 3, 8, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
     },
     Rgb8, false, "w8"},
};

// The last strip and the directory reach the file when it is closed, so it may be read only after
// this returns.
bool WriteCase(const TiffCase& c, const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), c.mode);
    if (tiff == nullptr) return false;
    // The result is kept rather than returned at once, so that the handle is closed after a failed
    // write too.
    const bool written = c.write(tiff);
    TIFFClose(tiff);
    return written;
}

class TiffDecoding : public ::testing::TestWithParam<TiffCase> {};

TEST_P(TiffDecoding, GivesTheWrittenPixelsWithStraightAlpha) {
    const TiffCase& c = GetParam();
    orvane::test::TempDir dir;
    const std::string path = dir.File(std::string(c.name) + ".tif");
    ASSERT_TRUE(WriteCase(c, path));
    const Bytes file = orvane::test::ReadBytes(path);

    // Tests the whole-picture reader against colours worked out independently. The next test then
    // uses that reader as its reference.
    EXPECT_TRUE(orvane::test::DecodesTo(file, kWidth, kHeight, c.expected, c.tolerance));
}

// The row reader, in bands of one row, of seven (across the strips' and
// tiles' bounds) and of the whole height, gives the whole reader's pixels,
// each row where the stride puts it and nothing between; a picture in one
// strip or row of tiles is left to the whole reader.
TEST_P(TiffDecoding, RowReaderGivesTheWholeReadersRows) {
    using namespace orvane::codec;
    const TiffCase& c = GetParam();
    orvane::test::TempDir dir;
    const std::string path = dir.File(std::string(c.name) + ".tif");
    ASSERT_TRUE(WriteCase(c, path));
    const Bytes file = orvane::test::ReadBytes(path);
    HRESULT result = E_FAIL;
    const std::unique_ptr<DecodedPicture> whole = DecodePicture(file.data(), file.size(), &result);
    ASSERT_EQ(result, S_OK);
    ASSERT_NE(whole, nullptr);

    if (c.whole) {
        RowsStatus status;
        EXPECT_EQ(OpenTiffRows(path.c_str(), status), nullptr);
        EXPECT_STREQ(Named(status.problem), Named(RowsProblem::Whole));
        return;
    }
    for (const int band : {1, 7, kHeight}) {
        SCOPED_TRACE("bands of " + std::to_string(band) + " rows");
        RowsStatus status;
        const std::unique_ptr<PictureRows> rows = OpenTiffRows(path.c_str(), status);
        ASSERT_NE(rows, nullptr) << Named(status.problem);
        ASSERT_EQ(rows->Width(), kWidth);
        ASSERT_EQ(rows->Height(), kHeight);
        constexpr std::ptrdiff_t kStride = kWidth + 3;
        constexpr Argb kUntouched = 0x5A5A5A5Au;
        std::vector<Argb> picture(static_cast<std::size_t>(kStride) * kHeight, kUntouched);
        for (int y = 0; y < kHeight; y += band) {
            const int count = std::min(band, kHeight - y);
            ASSERT_STREQ(Named(rows->Read(picture.data() + y * kStride, kStride, count).problem),
                         Named(RowsProblem::None))
                << "rows from " << y;
        }
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kStride; ++x) {
                const Argb got = picture[static_cast<std::size_t>(y * kStride + x)];
                const Argb want = x < kWidth ? whole->Row(y)[x] : kUntouched;
                if (got != want && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << "): " << orvane::test::Hex(got) << ", expected "
                                  << orvane::test::Hex(want);
            }
        EXPECT_EQ(wrong, 0);
        // Nothing below the last row.
        std::vector<Argb> beyond(kWidth);
        EXPECT_STREQ(Named(rows->Read(beyond.data(), kWidth, 1).problem), Named(RowsProblem::Damaged));
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TiffDecoding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The case of that name in the table.
const TiffCase& CaseNamed(const std::string& name) {
    for (const TiffCase& c : kCases)
        if (name == c.name) return c;
    // A misspelt name ends the test with this message instead of silently running some other case.
    throw std::logic_error("no case " + name);
}

orvane::codec::RowsProblem OpenProblem(const std::string& path, int* systemError = nullptr) {
    orvane::codec::RowsStatus status;
    const std::unique_ptr<orvane::codec::PictureRows> rows = orvane::codec::OpenTiffRows(path.c_str(), status);
    if (systemError != nullptr) *systemError = status.systemError;
    if ((rows != nullptr) != (status.problem == orvane::codec::RowsProblem::None))
        ADD_FAILURE() << "reader and status disagree";
    return status.problem;
}

// The page of the EXIF case points at an EXIF and a GPS directory that hold
// what was written, so that the case is what its name says.
TEST(TiffFiles, ExifCaseCarriesExifAndGpsDirectories) {
    orvane::test::TempDir dir;
    const std::string path = dir.File("exif.tif");
    ASSERT_TRUE(WriteCase(CaseNamed("exif_and_gps_directories"), path));
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    toff_t exif = 0, gps = 0;
    // Both offsets are fetched before either directory is read, because reading one replaces the
    // page as the current directory and its tags are then out of reach.
    EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_EXIFIFD, &exif), 1);
    EXPECT_EQ(TIFFGetField(tiff, TIFFTAG_GPSIFD, &gps), 1);
    char* text = nullptr;
    EXPECT_EQ(TIFFReadEXIFDirectory(tiff, exif), 1);
    EXPECT_EQ(TIFFGetField(tiff, EXIFTAG_DATETIMEORIGINAL, &text), 1);
    // The text belongs to libtiff's current directory, so it is compared before the GPS directory
    // takes that place.
    EXPECT_STREQ(text, "2026:01:02 03:04:05");
    EXPECT_EQ(TIFFReadGPSDirectory(tiff, gps), 1);
    EXPECT_EQ(TIFFGetField(tiff, GPSTAG_LATITUDEREF, &text), 1);
    EXPECT_STREQ(text, "N");
    TIFFClose(tiff);
}

TEST(TiffRows, FileThatCannotBeReadIsASystemError) {
    orvane::test::TempDir dir;
    int error = 0;
    EXPECT_STREQ(Named(OpenProblem(dir.File("missing.tif"), &error)), Named(orvane::codec::RowsProblem::System));
    EXPECT_EQ(error, ENOENT);
    // A folder exists and can be opened for reading on POSIX systems, but reading from it fails.
    // This covers a failure after the open, where the missing file covers the open itself.
    EXPECT_STREQ(Named(OpenProblem(dir.Path(), &error)), Named(orvane::codec::RowsProblem::System));
    EXPECT_EQ(error, EISDIR);
}

TEST(TiffRows, FilesWithoutATiffSignatureAreNoPicture) {
    orvane::test::TempDir dir;
    const Bytes kFiles[] = {
        {}, {'I', 'I', 42}, {'h', 'e', 'l', 'l', 'o'}, {'I', 'I', 0, 42}, {'M', 'M', 42, 0}, {0x89, 'P', 'N', 'G'}};
    for (const Bytes& bytes : kFiles) {
        orvane::test::WriteBytes(dir.File("other.tif"), bytes);
        EXPECT_STREQ(Named(OpenProblem(dir.File("other.tif"))), Named(orvane::codec::RowsProblem::NotAPicture))
            << bytes.size();
    }
}

// A TIFF or BigTIFF signature whose first directory is missing, or a file cut
// anywhere: refused as damaged by the row reader and the whole reader alike.
TEST(TiffRows, CutOrEmptyFilesAreDamaged) {
    orvane::test::TempDir dir;
    const std::string path = dir.File("cut.tif");
    const Bytes kHeaders[] = {{'I', 'I', 42, 0, 0xF0, 0xFF, 0xFF, 0x7F},
                              {'M', 'M', 0, 42, 0, 0, 0, 8},
                              {'I', 'I', 43, 0, 8, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0},
                              {'I', 'I', 43, 0, 4, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}};
    for (const Bytes& bytes : kHeaders) {
        orvane::test::WriteBytes(path, bytes);
        EXPECT_STREQ(Named(OpenProblem(path)), Named(orvane::codec::RowsProblem::Damaged)) << bytes.size();
        HRESULT result = S_OK;
        EXPECT_EQ(DecodePicture(bytes.data(), bytes.size(), &result), nullptr);
    }
    for (const char* name : {"rgb8_strips", "bigtiff_strips"}) {
        ASSERT_TRUE(WriteCase(CaseNamed(name), path));
        const Bytes whole = orvane::test::ReadBytes(path);
        for (std::size_t size = 4; size < whole.size(); size += 97) {
            SCOPED_TRACE(std::string(name) + " cut to " + std::to_string(size) + " bytes");
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
            orvane::test::WriteBytes(path, cut);
            orvane::codec::RowsStatus status;
            const std::unique_ptr<orvane::codec::PictureRows> rows = orvane::codec::OpenTiffRows(path.c_str(), status);
            if (rows == nullptr) {
                EXPECT_STREQ(Named(status.problem), Named(orvane::codec::RowsProblem::Damaged));
            } else {
                std::vector<Argb> all(static_cast<std::size_t>(kWidth) * kHeight);
                EXPECT_STREQ(Named(rows->Read(all.data(), kWidth, kHeight).problem),
                             Named(orvane::codec::RowsProblem::Damaged));
            }
            HRESULT result = S_OK;
            EXPECT_EQ(DecodePicture(cut.data(), cut.size(), &result), nullptr);
        }
    }
}

// Whichever of the eight corners and turns a file names, in strips or in
// tiles, the row reader gives the rows the whole reader gives.
TEST(TiffRows, EveryOrientationAsTheWholeReaderGivesIt) {
    orvane::test::TempDir dir;
    const std::string path = dir.File("turned.tif");
    for (const bool tiles : {false, true})
        for (int orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation) {
            SCOPED_TRACE((tiles ? "tiles, orientation " : "strips, orientation ") + std::to_string(orientation));
            TIFF* tiff = TIFFOpen(path.c_str(), "w");
            ASSERT_NE(tiff, nullptr);
            Header(tiff, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_ADOBE_DEFLATE, !tiles);
            TIFFSetField(tiff, TIFFTAG_ORIENTATION, orientation);
            const auto sample = [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; };
            const bool written = tiles ? WriteTiles(tiff, 16, 3, 8, false, sample) : WriteRows(tiff, 3, 8, sample);
            TIFFClose(tiff);
            ASSERT_TRUE(written);
            const Bytes file = orvane::test::ReadBytes(path);
            HRESULT result = E_FAIL;
            const std::unique_ptr<DecodedPicture> whole = DecodePicture(file.data(), file.size(), &result);
            ASSERT_NE(whole, nullptr);
            orvane::codec::RowsStatus status;
            const std::unique_ptr<orvane::codec::PictureRows> rows = orvane::codec::OpenTiffRows(path.c_str(), status);
            ASSERT_NE(rows, nullptr) << Named(status.problem);
            // Turned a quarter when the file's rows are the picture's columns.
            const bool turned = orientation >= ORIENTATION_LEFTTOP;
            ASSERT_EQ(rows->Width(), turned ? kHeight : kWidth);
            ASSERT_EQ(rows->Height(), turned ? kWidth : kHeight);
            ASSERT_EQ(whole->Width(), rows->Width());
            ASSERT_EQ(whole->Height(), rows->Height());
            std::vector<Argb> row(static_cast<std::size_t>(rows->Width()));
            for (int y = 0; y < rows->Height(); ++y) {
                ASSERT_STREQ(Named(rows->Read(row.data(), rows->Width(), 1).problem),
                             Named(orvane::codec::RowsProblem::None));
                for (int x = 0; x < rows->Width(); ++x)
                    ASSERT_EQ(row[static_cast<std::size_t>(x)], whole->Row(y)[x]) << x << ", " << y;
            }
        }
}

// The reader takes a stream as well as a path: here bytes in memory, tiled
// and bottom row first.
TEST(TiffRows, ReadsAStreamItIsGiven) {
    orvane::test::TempDir dir;
    const std::string path = dir.File("stream.tif");
    ASSERT_TRUE(WriteCase(CaseNamed("tiles_bottom_right_corner_first"), path));
    const Bytes file = orvane::test::ReadBytes(path);
    orvane::codec::RowsStatus status;
    const std::unique_ptr<orvane::codec::PictureRows> rows =
        orvane::codec::OpenTiffRows(orvane::codec::MemoryFile(file.data(), file.size()), file.size(), status);
    ASSERT_NE(rows, nullptr) << Named(status.problem);
    std::vector<Argb> all(static_cast<std::size_t>(kWidth) * kHeight);
    ASSERT_STREQ(Named(rows->Read(all.data(), kWidth, kHeight).problem), Named(orvane::codec::RowsProblem::None));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(all[static_cast<std::size_t>(y * kWidth + x)], Rgb8(x, y)) << x << ", " << y;
    const Bytes text = {'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(orvane::codec::OpenTiffRows(orvane::codec::MemoryFile(text.data(), text.size()), text.size(), status),
              nullptr);
    EXPECT_STREQ(Named(status.problem), Named(orvane::codec::RowsProblem::NotAPicture));
}

// A strip that does not inflate: the rows before it come, then the reader
// says damaged, and goes on saying it.
TEST(TiffRows, DamagedStripEndsTheRows) {
    orvane::test::TempDir dir;
    const std::string path = dir.File("damaged.tif");
    ASSERT_TRUE(WriteCase(CaseNamed("rgb8_strips"), path));
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    std::uint64_t* offsets = nullptr;
    std::uint64_t* counts = nullptr;
    ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets), 1);
    ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_STRIPBYTECOUNTS, &counts), 1);
    const std::uint64_t offset = offsets[2], count = counts[2];  // rows 10 to 14
    TIFFClose(tiff);
    Bytes file = orvane::test::ReadBytes(path);
    std::fill(file.begin() + static_cast<std::ptrdiff_t>(offset),
              file.begin() + static_cast<std::ptrdiff_t>(offset + count), 0xFF);
    orvane::test::WriteBytes(path, file);

    orvane::codec::RowsStatus status;
    const std::unique_ptr<orvane::codec::PictureRows> rows = orvane::codec::OpenTiffRows(path.c_str(), status);
    ASSERT_NE(rows, nullptr);
    std::vector<Argb> band(static_cast<std::size_t>(kWidth) * 10);
    ASSERT_STREQ(Named(rows->Read(band.data(), kWidth, 10).problem), Named(orvane::codec::RowsProblem::None));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(band[static_cast<std::size_t>(y * kWidth + x)], Rgb8(x, y)) << x << ", " << y;
    EXPECT_STREQ(Named(rows->Read(band.data(), kWidth, 1).problem), Named(orvane::codec::RowsProblem::Damaged));
    EXPECT_STREQ(Named(rows->Read(band.data(), kWidth, 1).problem), Named(orvane::codec::RowsProblem::Damaged));
    HRESULT result = S_OK;
    EXPECT_EQ(DecodePicture(file.data(), file.size(), &result), nullptr);
}

// Sizes the headers claim, over a few bytes of data in each strip or tile;
// the file then padded to `fileSize` bytes when that is more.
struct Claim {
    const char* name;
    std::uint32_t width, height;
    std::uint32_t rowsPerStrip;  // or 0, in tiles
    std::uint32_t tile;          // a tile's side
    std::uint64_t fileSize;
    orvane::codec::RowsProblem problem;
};
void PrintTo(const Claim& c, std::ostream* out) { *out << c.name; }

bool WriteClaim(const Claim& c, const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, c.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, c.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    const unsigned char junk[16] = {0x78, 0x9C, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    bool written = true;
    if (c.rowsPerStrip != 0) {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, c.rowsPerStrip);
        for (std::uint32_t i = 0; i < TIFFNumberOfStrips(tiff); ++i)
            written = written && TIFFWriteRawStrip(tiff, i, const_cast<unsigned char*>(junk), sizeof junk) > 0;
    } else {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, c.tile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, c.tile);
        for (std::uint32_t i = 0; i < TIFFNumberOfTiles(tiff); ++i)
            written = written && TIFFWriteRawTile(tiff, i, const_cast<unsigned char*>(junk), sizeof junk) > 0;
    }
    TIFFClose(tiff);
    std::error_code error;
    if (std::filesystem::file_size(path) < c.fileSize) std::filesystem::resize_file(path, c.fileSize, error);
    return written && !error;
}

class TiffClaims : public ::testing::TestWithParam<Claim> {};

// What a strip or tile would cost is judged before any is decoded.
TEST_P(TiffClaims, AreJudgedBeforeDecoding) {
    orvane::test::TempDir dir;
    const std::string path = dir.File("claims.tif");
    ASSERT_TRUE(WriteClaim(GetParam(), path));
    EXPECT_STREQ(Named(OpenProblem(path)), Named(GetParam().problem));
}

// At one bit a pixel, the first two claims are 2^31 pixels or 256 MiB unpacked and differ in file
// size alone. The tile claims are 2^30 and 2^26 pixels for a 37 x 23 picture. The last is a modest
// 2 MiB unpacked, and expects None although its strips hold junk, because opening must not decode
// them.
const Claim kClaims[] = {
    // 2^30 pixels a strip: more than 2^31 - 1 bytes of colour words.
    {"strip_of_a_gigapixel", 1u << 20, 1u << 11, 1u << 10, 0, 300u << 10, orvane::codec::RowsProblem::TooLarge},
    // the same in a file too small for its 2^31 pixels
    {"picture_beyond_its_file", 1u << 20, 1u << 11, 1u << 10, 0, 0, orvane::codec::RowsProblem::Damaged},
    {"side_beyond_2_31", 1u << 31, 2, 1, 0, 0, orvane::codec::RowsProblem::TooLarge},
    {"tile_of_a_gigapixel", 37, 23, 0, 1u << 15, 0, orvane::codec::RowsProblem::TooLarge},
    {"tile_beyond_its_file", 37, 23, 0, 1u << 13, 0, orvane::codec::RowsProblem::Damaged},
    {"strips_read_in_bands", 4096, 4096, 16, 0, 4u << 20, orvane::codec::RowsProblem::None},
};
INSTANTIATE_TEST_SUITE_P(Headers, TiffClaims, ::testing::ValuesIn(kClaims),
                         [](const auto& info) { return std::string(info.param.name); });

// A BigTIFF file past 4 GiB, its strips beyond 3 GiB of nothing (a sparse
// file, on disk a few blocks): read a strip at a time, never whole.
TEST(TiffRows, ReadsPastFourGibibytes) {
    orvane::test::TempDir dir;
    const std::string path = dir.File("big.tif");
    // The "w8" mode matters here: classic TIFF has 32-bit offsets and could not point past 4 GiB.
    TIFF* tiff = TIFFOpen(path.c_str(), "w8");
    ASSERT_NE(tiff, nullptr);
    constexpr std::uint64_t kGap = std::uint64_t(5) << 30;
    // libtiff adds strips at the end of the file, so lengthening it now, after the header and
    // before the first strip, pushes them past the gap.
    ASSERT_EQ(ftruncate(TIFFFileno(tiff), static_cast<off_t>(kGap)), 0) << errno;
    Header(tiff, 3, 8, PHOTOMETRIC_RGB);
    const bool written = WriteRows(tiff, 3, 8, [](int x, int y, int c) { return Mix(x, y, c) & 0xFF; });
    TIFFClose(tiff);
    ASSERT_TRUE(written);
    tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    std::uint64_t* offsets = nullptr;
    ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_STRIPOFFSETS, &offsets), 1);
    // Makes sure the strips really lie beyond 5 GiB; otherwise the reads below would pass without
    // testing large offsets.
    EXPECT_GE(offsets[0], kGap);
    TIFFClose(tiff);

    orvane::codec::RowsStatus status;
    const std::unique_ptr<orvane::codec::PictureRows> rows = orvane::codec::OpenTiffRows(path.c_str(), status);
    ASSERT_NE(rows, nullptr) << Named(status.problem);
    std::vector<Argb> row(kWidth);
    for (int y = 0; y < kHeight; ++y) {
        ASSERT_STREQ(Named(rows->Read(row.data(), kWidth, 1).problem), Named(orvane::codec::RowsProblem::None)) << y;
        for (int x = 0; x < kWidth; ++x) ASSERT_EQ(row[static_cast<std::size_t>(x)], Rgb8(x, y)) << x << ", " << y;
    }
}

}  // namespace
