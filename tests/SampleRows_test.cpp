// The batch command's readers of samples (codec/SampleRows.h) on files
// written here with libpng and libtiff: every PNG colour type and depth and
// the TIFF layouts of 8, 16 and 32 bits come back sample for sample as they
// were written, in bands of every size; 8-bit pictures agree with the colour
// words; damaged and over-claiming files fail with their reason; signed and
// float TIFFs are no colour picture to the colour-word readers.
#include "codec/SampleRows.h"

#include "codec/AlphaAddedRows.h"
#include "base/SampleDepth.h"

#include "codec/PictureRows.h"
#include "platform/ole/PictureDecoder.h"
#include "raster/PictureIo.h"
#include "raster/PictureMessages.h"

#include "DamagedPictures.h"
#include "PictureFiles.h"
#include "RowReaderTesting.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <png.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <deque>
#include <vector>

namespace {

using orvane::SampleFormat;
using orvane::SampleType;
using orvane::codec::OpenPictureRows;
using orvane::codec::OpenSampleRows;
using orvane::codec::PictureRows;
using orvane::codec::RowsProblem;
using orvane::codec::RowsStatus;
using orvane::codec::SampleRows;
using orvane::test::Bytes;
using orvane::test::Mix;
using orvane::test::Named;
using orvane::test::TempDir;

// Odd sizes, so that bands of 3 end short of strips of 5 and tiles of 16.
constexpr int kWidth = 37, kHeight = 23;

// A picture's samples as the reader gives them: rows side by side, each
// sample in the machine's order.
struct Samples {
    int width = 0, height = 0;
    SampleFormat format;
    Bytes bytes;

    Samples(int w, int h, SampleFormat f) : width(w), height(h), format(f), bytes(f.RowBytes(w) * std::size_t(h)) {}
    std::size_t At(int x, int y, int c) const {
        return (std::size_t(y) * std::size_t(width) + std::size_t(x)) * std::size_t(format.PixelBytes()) +
               std::size_t(c) * std::size_t(format.SampleBytes());
    }
    // Sample (x, y, c) set from its bits: the value for integers (two's
    // complement), a float's bit pattern for F32 and F64.
    void Set(int x, int y, int c, std::uint64_t bits) {
        const std::size_t at = At(x, y, c);
        switch (format.SampleBytes()) {
            case 1: bytes[at] = static_cast<unsigned char>(bits); break;
            case 2: {
                const std::uint16_t v = static_cast<std::uint16_t>(bits);
                std::memcpy(&bytes[at], &v, 2);
                break;
            }
            case 4: {
                const std::uint32_t v = static_cast<std::uint32_t>(bits);
                std::memcpy(&bytes[at], &v, 4);
                break;
            }
            default: std::memcpy(&bytes[at], &bits, 8); break;
        }
    }
    std::uint64_t Bits(int x, int y, int c) const {
        const std::size_t at = At(x, y, c);
        if (format.SampleBytes() == 1) return bytes[at];
        if (format.SampleBytes() == 2) {
            std::uint16_t v;
            std::memcpy(&v, &bytes[at], 2);
            return v;
        }
        if (format.SampleBytes() == 4) {
            std::uint32_t v;
            std::memcpy(&v, &bytes[at], 4);
            return v;
        }
        std::uint64_t v;
        std::memcpy(&v, &bytes[at], 8);
        return v;
    }
};

// A sample as a person reads it: the number of its type (a float with its
// bits, so that NaNs can be told apart).
std::string Shown(SampleType type, std::uint64_t bits) {
    std::ostringstream out;
    switch (type) {
        case SampleType::U8:
        case SampleType::U16:
        case SampleType::U32: out << bits; break;
        case SampleType::I16: out << static_cast<std::int16_t>(bits); break;
        case SampleType::I32: out << static_cast<std::int32_t>(bits); break;
        case SampleType::F32: {
            float f;
            const auto low = static_cast<std::uint32_t>(bits);
            std::memcpy(&f, &low, 4);
            out << f << " (0x" << std::hex << bits << ")";
            break;
        }
        case SampleType::F64: {
            double d;
            std::memcpy(&d, &bits, 8);
            out.precision(17);
            out << d << " (0x" << std::hex << bits << ")";
            break;
        }
    }
    return out.str();
}

// Bit for bit, or the first differing sample with x, y, channel and both values.
::testing::AssertionResult SameSamples(const Samples& expected, const Samples& actual) {
    if (expected.format != actual.format)
        return ::testing::AssertionFailure()
               << "format " << Described(actual.format) << ", expected " << Described(expected.format);
    if (expected.width != actual.width || expected.height != actual.height)
        return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                             << expected.width << " x " << expected.height;
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x)
            for (int c = 0; c < expected.format.channels; ++c)
                if (expected.Bits(x, y, c) != actual.Bits(x, y, c))
                    return ::testing::AssertionFailure()
                           << "first difference at x " << x << ", y " << y << ", channel " << c << ": "
                           << Shown(actual.format.type, actual.Bits(x, y, c)) << ", expected "
                           << Shown(expected.format.type, expected.Bits(x, y, c));
    return ::testing::AssertionSuccess();
}

// The file at `path` read through OpenSampleRows in bands of `band` rows,
// each row `pad` bytes apart from the next beyond its own bytes; those bytes
// must stay untouched.
::testing::AssertionResult ReadSamples(const std::string& path, int band, Samples& out) {
    RowsStatus status;
    const std::unique_ptr<SampleRows> rows = OpenSampleRows(path.c_str(), status);
    if (rows == nullptr) return ::testing::AssertionFailure() << "not opened: " << Named(status.problem);
    // Size and format come from the reader, so what the caller passed in is thrown away. A test
    // has to compare the format itself, as SameSamples does.
    out = Samples(rows->Width(), rows->Height(), rows->Format());
    const std::size_t rowBytes = out.format.RowBytes(out.width);
    constexpr std::size_t kPad = 5;
    // The five spare bytes also shift the rows out of step with the sample size. A row of 16-bit
    // RGB takes 37 * 6 = 222 bytes, the stride is 227, and the second row starts at an odd offset,
    // so a reader cannot count on aligned rows.
    const std::size_t stride = rowBytes + kPad;
    Bytes buffer(stride * std::size_t(band), 0xA5);
    for (int top = 0; top < out.height; top += band) {
        // The last band may be short: 23 rows in bands of 3 leave 2 for the one starting at row
        // 21. Asking for more rows than remain is avoided here, so that case is not tried.
        const int count = out.height - top < band ? out.height - top : band;
        // Refilled for every band, so that a row the reader left unwritten shows up as filler and
        // not as the samples of the band before.
        std::fill(buffer.begin(), buffer.end(), 0xA5);
        status = rows->Read(buffer.data(), static_cast<std::ptrdiff_t>(stride), count);
        if (status.problem != RowsProblem::None)
            return ::testing::AssertionFailure() << "rows from " << top << ": " << Named(status.problem);
        for (int i = 0; i < count; ++i) {
            // Packs the padded rows together. The copy uses the row's own length while the source
            // advances by the stride, so the guard bytes never reach the result.
            std::memcpy(&out.bytes[std::size_t(top + i) * rowBytes], &buffer[std::size_t(i) * stride], rowBytes);
            for (std::size_t p = 0; p < kPad; ++p)
                if (buffer[std::size_t(i) * stride + rowBytes + p] != 0xA5)
                    return ::testing::AssertionFailure() << "a byte between rows written, after row " << top + i;
        }
    }
    return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------- PNG files

void Collect(png_structp png, png_bytep data, std::size_t length) {
    // Called by libpng for each piece of output. The io pointer is the byte buffer WritePng handed
    // to png_set_write_fn, and the pieces are appended in the order they arrive.
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Does nothing, but has to be given: with a null flush function libpng falls back on its own,
// which takes the io pointer for a FILE.
void NoFlush(png_structp) {}

// One PNG to try. WritePng turns it into file bytes and ExpectedPng into the samples due, both
// from PngSample, so the two agree on what the file holds. The table fills the members by
// position, and those after the transparency flag keep their defaults there.
struct PngCase {
    const char* name;
    int colourType;
    int depth;
    bool transparency;  // tRNS: palette alphas, or the colour whose samples are all 1
    int width = kWidth, height = kHeight;
    // The file's sample (x, y, c) below 2^depth; a ramp when set.
    std::function<std::uint32_t(int, int, int)> sample = nullptr;
};

int PngChannels(int colourType) {
    return colourType == PNG_COLOR_TYPE_RGB          ? 3
           : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
           : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                     : 1;
}

std::uint32_t PngSample(const PngCase& c, int x, int y, int channel) {
    if (c.sample) return c.sample(x, y, channel);
    // One less than a power of two has all its low bits set, so it serves as a mask: at depth 4,
    // max is 15 and any mixed value falls within 0 to 15.
    const std::uint32_t max = c.depth == 16 ? 0xFFFF : (1u << c.depth) - 1;
    // Every fourth pixel the transparent colour, all its samples 1.
    return (x + 3 * y) % 4 == 0 ? 1 : Mix(x, y, channel) & max;
}

// The casts wrap at 256, so entry 7 has red 259 - 256 = 3. As 37 is odd, red alone differs between
// all 256 entries, and a wrong index always shows in the colour.
png_color PaletteColour(std::size_t i) {
    return {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 97)};
}
// Half the palette has alphas, the rest are opaque.
std::size_t PaletteAlphas(int depth) { return ((std::size_t(1) << depth) + 1) / 2; }
// Wraps like the colours, starting at 0 for entry 0. It applies below PaletteAlphas only: at depth
// 4 that is (16 + 1) / 2 = 8, so entries 0 to 7 take it and 8 to 15 are opaque.
png_byte PaletteAlpha(std::size_t i) { return static_cast<png_byte>(i * 71); }

// Written row after row, or interlaced (Adam7) when `interlaced`.
Bytes WritePng(const PngCase& c, bool interlaced = false) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Collect, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(c.width), static_cast<png_uint_32>(c.height), c.depth,
                 c.colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (c.colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(std::size_t(1) << c.depth);
        for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = PaletteColour(i);
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (c.transparency) {
            std::vector<png_byte> alphas(PaletteAlphas(c.depth));
            for (std::size_t i = 0; i < alphas.size(); ++i) alphas[i] = PaletteAlpha(i);
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
    } else if (c.transparency) {
        png_color_16 key{};
        key.gray = key.red = key.green = key.blue = 1;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // libpng takes whole rows once for each pass and picks out the pass's pixels.
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    const int channels = PngChannels(c.colourType);
    const std::size_t rowBytes = (static_cast<std::size_t>(c.width) * channels * c.depth + 7) / 8;
    Bytes row(rowBytes);
    for (int written = 0; written < c.height * passes; ++written) {
        const int y = written % c.height;
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < c.width; ++x)
            for (int ch = 0; ch < channels; ++ch) {
                const std::uint32_t v = PngSample(c, x, y, ch);
                const std::size_t bit = (static_cast<std::size_t>(x) * channels + ch) * c.depth;
                if (c.depth == 16) {
                    row[bit / 8] = static_cast<unsigned char>(v >> 8);
                    row[bit / 8 + 1] = static_cast<unsigned char>(v);
                } else {
                    row[bit / 8] |= static_cast<unsigned char>(v << (8 - c.depth - bit % 8));
                }
            }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the reader must give for a PNG, worked out from the file's samples:
// palette to RGB (RGBA with tRNS), grey below 8 bits scaled to 8, the
// transparent colour as alpha 0 and the rest at the depth's full alpha.
Samples ExpectedPng(const PngCase& c) {
    const bool palette = c.colourType == PNG_COLOR_TYPE_PALETTE;
    const int fileChannels = PngChannels(c.colourType);
    // Colour channels the reader gives, not those in the file: a palette index grows to three,
    // grey stays one with or without alpha beside it.
    const int colours = palette ? 3 : (fileChannels <= 2 ? 1 : 3);
    const bool alpha = (c.colourType & PNG_COLOR_MASK_ALPHA) != 0 || c.transparency;
    const SampleFormat format{colours + (alpha ? 1 : 0), c.depth == 16 ? SampleType::U16 : SampleType::U8};
    const std::uint32_t max = c.depth == 16 ? 0xFFFF : (1u << c.depth) - 1;
    Samples s(c.width, c.height, format);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            if (palette) {
                const std::size_t i = PngSample(c, x, y, 0);
                const png_color colour = PaletteColour(i);
                s.Set(x, y, 0, colour.red), s.Set(x, y, 1, colour.green), s.Set(x, y, 2, colour.blue);
                // Entries past the end of the alpha list get 255, matching the shorter list
                // WritePng stores.
                if (alpha) s.Set(x, y, 3, i < PaletteAlphas(c.depth) ? PaletteAlpha(i) : 255);
                continue;
            }
            bool key = true;
            for (int ch = 0; ch < fileChannels; ++ch) {
                const std::uint32_t v = PngSample(c, x, y, ch);
                // Tested on the file's own value before scaling, as 1 at depth 2 becomes 85. It is
                // worked out from the samples and not from the every-fourth-pixel pattern, because
                // a mixed value can also happen to be 1 and is then just as transparent.
                key = key && v == 1;
                // Scaling is exact, as 255 divides by 1, 3 and 15: at depth 2 the value 2 becomes
                // 2 * 255 / 3 = 170. For files with an alpha channel this loop copies the alpha
                // too, as their last channel.
                s.Set(x, y, ch, c.depth < 8 ? v * 255 / max : v);
            }
            // Index `colours` is the channel just after the colours. No case has both a tRNS chunk
            // and an alpha channel, so nothing copied above is overwritten.
            if (c.transparency) s.Set(x, y, colours, key ? 0 : (c.depth == 16 ? 0xFFFF : 0xFF));
        }
    return s;
}

// Transparency is set only for types without an alpha channel, since PNG forbids a tRNS chunk
// beside one. The names double as file names in one directory and so must differ.
const PngCase kPngCases[] = {
    {"grey_1", PNG_COLOR_TYPE_GRAY, 1, false},
    {"grey_2", PNG_COLOR_TYPE_GRAY, 2, false},
    {"grey_4", PNG_COLOR_TYPE_GRAY, 4, false},
    {"grey_8", PNG_COLOR_TYPE_GRAY, 8, false},
    {"grey_16", PNG_COLOR_TYPE_GRAY, 16, false},
    {"grey_2_trns", PNG_COLOR_TYPE_GRAY, 2, true},
    {"grey_8_trns", PNG_COLOR_TYPE_GRAY, 8, true},
    {"grey_16_trns", PNG_COLOR_TYPE_GRAY, 16, true},
    {"grey_alpha_8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false},
    {"grey_alpha_16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false},
    {"rgb_8", PNG_COLOR_TYPE_RGB, 8, false},
    {"rgb_16", PNG_COLOR_TYPE_RGB, 16, false},
    {"rgb_8_trns", PNG_COLOR_TYPE_RGB, 8, true},
    {"rgb_16_trns", PNG_COLOR_TYPE_RGB, 16, true},
    {"rgba_8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
    {"rgba_16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false},
    {"palette_1", PNG_COLOR_TYPE_PALETTE, 1, false},
    {"palette_2", PNG_COLOR_TYPE_PALETTE, 2, false},
    {"palette_4", PNG_COLOR_TYPE_PALETTE, 4, false},
    {"palette_8", PNG_COLOR_TYPE_PALETTE, 8, false},
    {"palette_4_trns", PNG_COLOR_TYPE_PALETTE, 4, true},
    {"palette_8_trns", PNG_COLOR_TYPE_PALETTE, 8, true},
};

// Row by row, in bands that straddle strips and end short (23 = 7 * 3 + 2), and the whole picture
// in one call.
const int kBands[] = {1, 3, kHeight};

// Stored row after row or interlaced: an interlaced file is read whole, at
// its depth, and gives the same samples.
TEST(SampleRows, PngGivesEveryColourTypeAndDepthAsWritten) {
    TempDir dir;
    for (const PngCase& c : kPngCases)
        for (bool interlaced : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (interlaced ? ", interlaced" : ""));
            const std::string path = dir.File(std::string(c.name) + ".png");
            orvane::test::WriteBytes(path, WritePng(c, interlaced));
            const Samples expected = ExpectedPng(c);
            for (int band : kBands) {
                SCOPED_TRACE("bands of " + std::to_string(band));
                Samples got(0, 0, SampleFormat{});
                ASSERT_TRUE(ReadSamples(path, band, got));
                EXPECT_TRUE(SameSamples(expected, got));
            }
        }
}

// The colour words of every colour type and depth, tRNS or not, are the same
// from a file stored row after row (the row reader and the whole-picture
// decoder) and from the same picture interlaced (the whole-picture decoder),
// and are the file's samples brought to 8 bits by the one rounding rule.
TEST(SampleRows, PngColourWordsAreRoundedAlikeInterlacedOrNot) {
    TempDir dir;
    for (const PngCase& c : kPngCases) {
        SCOPED_TRACE(c.name);
        const Samples samples = ExpectedPng(c);
        const bool sixteen = samples.format.type == SampleType::U16;
        const auto to8 = [&](int x, int y, int channel) {
            const std::uint32_t v = samples.Bits(x, y, channel);
            return sixteen ? std::uint32_t{Sample16To8(v)} : v;
        };
        const bool grey = samples.format.channels <= 2;
        const int colours = grey ? 1 : 3;
        const Bytes plain = WritePng(c), interlaced = WritePng(c, true);
        HRESULT result = E_FAIL;
        const std::unique_ptr<DecodedPicture> wholePlain = DecodePicture(plain.data(), plain.size(), &result);
        const std::unique_ptr<DecodedPicture> wholeInterlaced =
            DecodePicture(interlaced.data(), interlaced.size(), &result);
        ASSERT_NE(wholePlain, nullptr);
        ASSERT_NE(wholeInterlaced, nullptr);
        const std::string path = dir.File("plain.png");
        orvane::test::WriteBytes(path, plain);
        RowsStatus status;
        const std::unique_ptr<PictureRows> rows = OpenPictureRows(path.c_str(), status);
        ASSERT_NE(rows, nullptr) << Named(status.problem);
        std::vector<std::uint32_t> words(static_cast<std::size_t>(c.width) * c.height);
        ASSERT_EQ(rows->Read(words.data(), c.width, c.height).problem, RowsProblem::None);
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width && wrong < 3; ++x) {
                const std::uint32_t r = to8(x, y, 0), g = to8(x, y, grey ? 0 : 1), b = to8(x, y, grey ? 0 : 2);
                const std::uint32_t a = samples.format.HasAlpha() ? to8(x, y, colours) : 255;
                const std::uint32_t want = a << 24 | r << 16 | g << 8 | b;
                const std::uint32_t got[] = {words[static_cast<std::size_t>(y) * c.width + x], wholePlain->Row(y)[x],
                                             wholeInterlaced->Row(y)[x]};
                for (const std::uint32_t word : got)
                    if (word != want && wrong++ < 3)
                        ADD_FAILURE() << "pixel (" << x << ", " << y << "): row reader " << orvane::test::Hex(got[0])
                                      << ", whole " << orvane::test::Hex(got[1]) << ", interlaced "
                                      << orvane::test::Hex(got[2]) << ", rounded " << orvane::test::Hex(want);
            }
    }
}

// ---------------------------------------------------------------- TIFF files

struct TiffCase {
    // Members are filled by position in the tables below, so a new one belongs at the end with a
    // default.
    const char* name;
    SampleType type;
    int channels;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    bool tiles = false;
    bool planes = false;  // separate planes
    // Ignored for tiles. With 5, the 23 rows make four full strips and a last one of 3 rows.
    int rowsPerStrip = 5;
    bool minIsWhite = false;  // grey stored with 0 for white
    // Concerns the file only. Samples are kept with the top row first, and WriteTiff turns the
    // rows round when it writes them.
    bool bottomUp = false;    // stored from the bottom-left corner
};

int Bits(SampleType type) { return orvane::FactsOf(type).Bits(); }

// The bits of the sample written at (x, y, c): spread over the type's range,
// negatives for the signed types, and for floats negatives, fractions, NaN
// and infinities (64-bit ones finer than single precision holds).
std::uint64_t TiffSample(SampleType type, int x, int y, int c) {
    const std::uint32_t h = Mix(x, y, c + 10);
    switch (type) {
        case SampleType::U8: return h & 0xFF;
        case SampleType::U16:
        case SampleType::I16: return h & 0xFFFF;
        case SampleType::I32:
        case SampleType::U32: return h;
        case SampleType::F64: {
            double d = static_cast<double>(static_cast<std::int32_t>(h)) / 4096.0 + Mix(x, y, c + 20) * 1e-13;
            if ((x + y + c) % 11 == 0) d = std::numeric_limits<double>::quiet_NaN();
            if ((x * 3 + y + c) % 17 == 0) d = -std::numeric_limits<double>::infinity();
            if ((x + 2 * y + c) % 13 == 0) d = -0.0;
            std::uint64_t bits;
            std::memcpy(&bits, &d, 8);
            return bits;
        }
        case SampleType::F32: {
            float f = static_cast<float>(static_cast<std::int32_t>(h)) / 4096.0f;
            if ((x + y + c) % 11 == 0) f = std::numeric_limits<float>::quiet_NaN();
            if ((x * 3 + y + c) % 17 == 0) f = -std::numeric_limits<float>::infinity();
            if ((x + 2 * y + c) % 13 == 0) f = -0.0f;
            std::uint32_t bits;
            std::memcpy(&bits, &f, 4);
            return bits;
        }
    }
    return 0;
}

// The case's samples in the machine's order, a pixel's side by side.
Samples TiffSamples(const TiffCase& c, int width = kWidth, int height = kHeight) {
    // These are the numbers as stored. Whether grey is stored with 0 for white makes no difference
    // here, so a test of that has to turn its expected values round itself.
    Samples s(width, height, SampleFormat{c.channels, c.type});
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int ch = 0; ch < c.channels; ++ch) s.Set(x, y, ch, TiffSample(c.type, x, y, ch));
    return s;
}

// TIFF numbers the kinds as the table does: 1 unsigned, 2 signed, 3 float.
std::uint16_t TiffSampleFormat(SampleType type) { return static_cast<std::uint16_t>(orvane::FactsOf(type).kind); }

// The samples written with libtiff, deflated, in strips or tiles, contiguous
// or in separate planes; alpha as unassociated extra sample.
bool WriteTiff(const TiffCase& c, const Samples& s, const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return false;
    const int bytes = s.format.SampleBytes();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, c.channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, Bits(c.type));
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, TiffSampleFormat(c.type));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC,
                 c.channels > 2 ? PHOTOMETRIC_RGB
                 : c.minIsWhite ? PHOTOMETRIC_MINISWHITE
                                : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, c.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    if (c.bottomUp) TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
    if (c.channels == 2 || c.channels == 4) {
        const std::uint16_t kinds[] = {EXTRASAMPLE_UNASSALPHA};
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, kinds);
    }
    const int planes = c.planes ? c.channels : 1;
    const int perPixel = c.planes ? 1 : c.channels;
    // The samples of plane p (or all), of the pixels from (x0, y0) of the
    // file's rows, `w` x `h`, rows `rowWidth` pixels apart, into `out`.
    auto gather = [&](int p, int x0, int y0, int w, int h, int rowWidth, Bytes& out) {
        out.assign(std::size_t(rowWidth) * std::size_t(h) * std::size_t(perPixel * bytes), 0);
        for (int y = 0; y < h && y0 + y < s.height; ++y)
            for (int x = 0; x < w && x0 + x < s.width; ++x)
                for (int k = 0; k < perPixel; ++k)
                    std::memcpy(&out[((std::size_t(y) * rowWidth + x) * perPixel + k) * bytes],
                                &s.bytes[s.At(x0 + x, c.bottomUp ? s.height - 1 - (y0 + y) : y0 + y, c.planes ? p : k)],
                                std::size_t(bytes));
    };
    bool written = true;
    Bytes chunk;
    if (c.tiles) {
        constexpr int kTile = 16;
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, kTile);
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < s.height; y += kTile)
                for (int x = 0; x < s.width; x += kTile) {
                    gather(p, x, y, kTile, kTile, kTile, chunk);
                    written = written && TIFFWriteTile(tiff, chunk.data(), std::uint32_t(x), std::uint32_t(y), 0,
                                                       std::uint16_t(p)) > 0;
                }
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, c.rowsPerStrip);
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < s.height; ++y) {
                gather(p, 0, y, s.width, 1, s.width, chunk);
                written = written && TIFFWriteScanline(tiff, chunk.data(), std::uint32_t(y), std::uint16_t(p)) == 1;
            }
    }
    TIFFClose(tiff);
    return written;
}

std::vector<TiffCase> TiffCases() {
    std::vector<TiffCase> cases;
    static const std::string kTypeNames[] = {"u8", "u16", "i16", "f32", "i32", "u32", "f64"};
    static const std::string kChannelNames[] = {"grey", "grey_alpha", "rgb", "rgba"};
    // The cases point into it, call after call: a deque never moves what it holds.
    static std::deque<std::string> names;
    static_assert(std::size(kTypeNames) == std::size(orvane::kSampleTypes));
    for (const orvane::SampleTypeFacts& facts : orvane::kSampleTypes)
        for (int channels = 1; channels <= 4; ++channels)
            for (int layout = 0; layout < 3; ++layout) {
                const SampleType type = facts.type;
                const bool tiles = layout == 1, planes = layout == 2 || (layout == 1 && channels % 2 == 0);
                names.push_back(kTypeNames[int(type)] + "_" + kChannelNames[channels - 1] +
                                (tiles ? "_tiles" : "_strips") + (planes ? "_planes" : ""));
                cases.push_back(TiffCase{names.back().c_str(), type, channels, tiles, planes});
            }
    // One strip for the whole picture: read too, as no other road keeps the depth.
    names.push_back("u16_grey_one_strip");
    cases.push_back(TiffCase{names.back().c_str(), SampleType::U16, 1, false, false, kHeight});
    names.push_back("f32_rgb_one_strip");
    cases.push_back(TiffCase{names.back().c_str(), SampleType::F32, 3, false, false, kHeight});
    // Stored bottom row first.
    names.push_back("u16_grey_bottom_up");
    cases.push_back(TiffCase{names.back().c_str(), SampleType::U16, 1});
    cases.back().bottomUp = true;
    names.push_back("f32_rgba_tiles_planes_bottom_up");
    cases.push_back(TiffCase{names.back().c_str(), SampleType::F32, 4, true, true});
    cases.back().bottomUp = true;
    names.push_back("f64_grey_one_strip_bottom_up");
    cases.push_back(TiffCase{names.back().c_str(), SampleType::F64, 1, false, false, kHeight});
    cases.back().bottomUp = true;
    return cases;
}

TEST(SampleRows, TiffGivesEachTypeAndLayoutAsWritten) {
    TempDir dir;
    for (const TiffCase& c : TiffCases()) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".tif");
        // The same samples are written and expected. That holds for the bottom-up cases too, as
        // the reader must hand their rows back with the top one first.
        const Samples expected = TiffSamples(c);
        ASSERT_TRUE(WriteTiff(c, expected, path));
        for (int band : kBands) {
            SCOPED_TRACE("bands of " + std::to_string(band));
            Samples got(0, 0, SampleFormat{});
            ASSERT_TRUE(ReadSamples(path, band, got));
            EXPECT_TRUE(SameSamples(expected, got));
        }
    }
}

// Contiguous strips are decoded straight into the band; every other layout
// is gathered sample by sample from a strip or tile, the plain way. Both
// give the same bytes, in one strip and in several.
TEST(SampleRows, StripsDecodedStraightIntoTheBandMatchTheGatheredWay) {
    TempDir dir;
    for (const orvane::SampleTypeFacts& facts : orvane::kSampleTypes)
        for (int rowsPerStrip : {5, kHeight}) {
            const SampleType type = facts.type;
            const TiffCase direct{"direct", type, 4, false, false, rowsPerStrip};
            const TiffCase gathered{"gathered", type, 4, false, true, rowsPerStrip};
            SCOPED_TRACE(Described(SampleFormat{4, type}) + " in strips of " + std::to_string(rowsPerStrip));
            const Samples written = TiffSamples(direct);
            const std::string directPath = dir.File("direct.tif"), gatheredPath = dir.File("gathered.tif");
            ASSERT_TRUE(WriteTiff(direct, written, directPath));
            ASSERT_TRUE(WriteTiff(gathered, written, gatheredPath));
            Samples fast(0, 0, SampleFormat{}), plain(0, 0, SampleFormat{});
            ASSERT_TRUE(ReadSamples(directPath, 3, fast));
            ASSERT_TRUE(ReadSamples(gatheredPath, 3, plain));
            EXPECT_TRUE(SameSamples(plain, fast));
        }
}

// The float cases above hold NaN, infinities, negative zero and negatives;
// here it is checked that they do, so that the comparison above means it.
TEST(SampleRows, FloatAndSignedCasesHoldNaNAndNegatives) {
    bool nan = false, negativeFloat = false, negativeShort = false;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float f;
            const auto bits = static_cast<std::uint32_t>(TiffSample(SampleType::F32, x, y, 0));
            std::memcpy(&f, &bits, 4);
            nan = nan || std::isnan(f);
            negativeFloat = negativeFloat || f < 0;
            negativeShort = negativeShort || static_cast<std::int16_t>(TiffSample(SampleType::I16, x, y, 0)) < 0;
        }
    EXPECT_TRUE(nan);
    EXPECT_TRUE(negativeFloat);
    EXPECT_TRUE(negativeShort);
}

// Every one of the 65,536 levels of a 16-bit grey ramp comes back, through
// PNG and through TIFF.
TEST(SampleRows, EveryLevelOfASixteenBitRampSurvives) {
    TempDir dir;
    // One pixel for each level: (0, 0) is 0, (255, 0) is 255, (0, 1) is 256 and (255, 255) is
    // 65535.
    const auto ramp = [](int x, int y, int) { return std::uint32_t(y * 256 + x); };
    PngCase png{"ramp", PNG_COLOR_TYPE_GRAY, 16, false, 256, 256, ramp};
    const std::string pngPath = dir.File("ramp.png");
    orvane::test::WriteBytes(pngPath, WritePng(png));

    // The case carries no size of its own. WriteTiff takes 256 x 256 from the samples it is given,
    // not from the usual width and height.
    TiffCase tiff{"ramp", SampleType::U16, 1, false, false, 16};
    Samples expected(256, 256, SampleFormat{1, SampleType::U16});
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) expected.Set(x, y, 0, ramp(x, y, 0));
    const std::string tiffPath = dir.File("ramp.tif");
    ASSERT_TRUE(WriteTiff(tiff, expected, tiffPath));

    for (const std::string& path : {pngPath, tiffPath}) {
        SCOPED_TRACE(path);
        Samples got(0, 0, SampleFormat{});
        // 7 divides neither 256 nor the strips of 16, so bands cross strips and the last one has 4
        // rows.
        ASSERT_TRUE(ReadSamples(path, 7, got));
        ASSERT_TRUE(SameSamples(expected, got));
        // Counts the distinct levels in what was read, which also shows that the ramp itself skips
        // none; equality alone would pass a ramp with gaps.
        std::vector<bool> seen(65536, false);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) seen[got.Bits(x, y, 0)] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 65536);
    }
}

// ------------------------------------------------ 8 bits and the colour words

// The colour word of an 8-bit pixel: grey repeated, opaque without alpha.
std::uint32_t WordOf(const Samples& s, int x, int y) {
    const SampleFormat f = s.format;
    const std::uint32_t a = f.HasAlpha() ? s.Bits(x, y, f.alphaBand) : 255;
    if (f.IsGrey()) return a << 24 | s.Bits(x, y, 0) * 0x010101u;
    return a << 24 | s.Bits(x, y, 0) << 16 | s.Bits(x, y, 1) << 8 | s.Bits(x, y, 2);
}

::testing::AssertionResult AgreesWithTheWords(const std::string& path, const Samples& samples) {
    RowsStatus status;
    const std::unique_ptr<PictureRows> words = OpenPictureRows(path.c_str(), status);
    if (words == nullptr) return ::testing::AssertionFailure() << "no word reader: " << Named(status.problem);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(words->Width()));
    for (int y = 0; y < words->Height(); ++y) {
        // The row stride is given in words here, whereas the sample readers take theirs in bytes.
        // The loop reads one row per call, so the samples, which were read in larger bands, are
        // met by a different split.
        status = words->Read(row.data(), words->Width(), 1);
        if (status.problem != RowsProblem::None) return ::testing::AssertionFailure() << Named(status.problem);
        // The samples are indexed by the word reader's coordinates, so they must be of the same
        // picture and 8 bits deep.
        for (int x = 0; x < words->Width(); ++x)
            if (row[std::size_t(x)] != WordOf(samples, x, y))
                return ::testing::AssertionFailure() << "first difference at x " << x << ", y " << y << ": samples "
                                                     << orvane::test::Hex(WordOf(samples, x, y)) << ", word "
                                                     << orvane::test::Hex(row[std::size_t(x)]);
    }
    return ::testing::AssertionSuccess();
}

TEST(SampleRows, EightBitPicturesAgreeWithTheColourWords) {
    TempDir dir;
    struct Case {
        std::string name;
        Bytes file;
        SampleFormat format;
    };
    std::vector<Case> cases;
    for (const PngCase& c : kPngCases)
        if (c.depth <= 8) cases.push_back({std::string(c.name) + ".png", WritePng(c), ExpectedPng(c).format});
    for (const TiffCase& c : TiffCases())
        if (c.type == SampleType::U8 && c.rowsPerStrip < kHeight) {
            const std::string path = dir.File(std::string(c.name) + ".tif");
            EXPECT_TRUE(WriteTiff(c, TiffSamples(c), path));
            cases.push_back({std::string(c.name) + ".tif", orvane::test::ReadBytes(path),
                             SampleFormat{c.channels, SampleType::U8}});
        }
    orvane::test::BmpSpec bmp;
    bmp.width = kWidth, bmp.height = kHeight, bmp.bitCount = 24;
    cases.push_back({"rgb.bmp", orvane::test::BmpFile(bmp, [](int x, int y) { return Mix(x, y, 4) & 0xFFFFFF; }),
                     SampleFormat{3, SampleType::U8}});
    cases.push_back({"rgb.jpg",
                     orvane::test::LibjpegWritten(
                         kWidth, kHeight, 3, [](jpeg_compress_struct&) {},
                         [](int x, int y, int c) { return static_cast<unsigned char>(x * 6 + y * 3 + c * 40); }),
                     SampleFormat{3, SampleType::U8}});
    cases.push_back({"grey.jpg",
                     orvane::test::LibjpegWritten(
                         kWidth, kHeight, 1, [](jpeg_compress_struct&) {},
                         [](int x, int y, int) { return static_cast<unsigned char>(x * 6 + y * 3); }),
                     SampleFormat{3, SampleType::U8}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        orvane::test::WriteBytes(path, c.file);
        Samples got(0, 0, SampleFormat{});
        ASSERT_TRUE(ReadSamples(path, 3, got));
        EXPECT_EQ(Described(got.format), Described(c.format));
        EXPECT_TRUE(AgreesWithTheWords(path, got));
    }
}

// Rows of the colour words' formats read into rows with room for the words
// (split where they were read) are the rows read through the reader's own
// buffer, sample for sample, with alpha added or without.
TEST(SampleRows, WordsSplitInPlaceGiveTheSameSamples) {
    TempDir dir;
    orvane::test::BmpSpec bmp;
    bmp.width = kWidth, bmp.height = kHeight, bmp.bitCount = 24;
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"rgb.bmp", orvane::test::BmpFile(bmp, [](int x, int y) { return Mix(x, y, 4) & 0xFFFFFF; })},
        {"rgb.jpg", orvane::test::LibjpegWritten(
                        kWidth, kHeight, 3, [](jpeg_compress_struct&) {},
                        [](int x, int y, int c) { return static_cast<unsigned char>(x * 6 + y * 3 + c * 40); })},
    };
    for (const auto& c : cases)
        for (const bool addAlpha : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (addAlpha ? ", alpha added" : ""));
            const std::string path = dir.File(c.name);
            orvane::test::WriteBytes(path, c.file);
            RowsStatus status;
            // Rows 5 bytes apart beyond their own: no room for the words.
            const auto opened = [&] {
                std::unique_ptr<SampleRows> rows = OpenSampleRows(path.c_str(), status);
                return addAlpha && rows != nullptr ? orvane::codec::AlphaAddedRows(std::move(rows)) : std::move(rows);
            };
            const std::unique_ptr<SampleRows> narrow = opened();
            ASSERT_NE(narrow, nullptr);
            const std::size_t rowBytes = narrow->Format().RowBytes(kWidth);
            const std::size_t narrowStride = rowBytes + 5;
            Bytes buffered(narrowStride * kHeight);
            ASSERT_EQ(narrow->Read(buffered.data(), static_cast<std::ptrdiff_t>(narrowStride), kHeight).problem,
                      RowsProblem::None);
            const std::unique_ptr<SampleRows> rows = opened();
            ASSERT_NE(rows, nullptr);
            const std::size_t stride = std::size_t{kWidth} * 4 + 8;  // room for a row of words
            Bytes band(stride * kHeight);
            ASSERT_EQ(rows->Read(band.data(), static_cast<std::ptrdiff_t>(stride), kHeight).problem, RowsProblem::None);
            for (int y = 0; y < kHeight; ++y)
                ASSERT_EQ(std::memcmp(&band[std::size_t(y) * stride], &buffered[std::size_t(y) * narrowStride],
                                      rowBytes),
                          0)
                    << "row " << y;
        }
}

// A picture without alpha read with alpha added: the same samples, and an
// opaque alpha after them, whether its reader gives it (the colour words'
// formats) or the samples are spread out to make room for it (PNG).
TEST(SampleRows, AlphaAddedIsOpaqueAndKeepsTheSamples) {
    TempDir dir;
    orvane::test::BmpSpec bmp;
    bmp.width = kWidth, bmp.height = kHeight, bmp.bitCount = 24;
    struct Case {
        std::string name;
        Bytes file;
    };
    std::vector<Case> cases = {
        {"rgb.bmp", orvane::test::BmpFile(bmp, [](int x, int y) { return Mix(x, y, 4) & 0xFFFFFF; })},
        {"rgb.jpg", orvane::test::LibjpegWritten(
                        kWidth, kHeight, 3, [](jpeg_compress_struct&) {},
                        [](int x, int y, int c) { return static_cast<unsigned char>(x * 6 + y * 3 + c * 40); })},
    };
    for (const PngCase& c : kPngCases)
        if (!c.transparency && (c.colourType == PNG_COLOR_TYPE_RGB || c.colourType == PNG_COLOR_TYPE_GRAY) &&
            c.depth >= 8)
            cases.push_back({std::string(c.name) + ".png", WritePng(c)});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        orvane::test::WriteBytes(path, c.file);
        Samples plain(0, 0, SampleFormat{});
        ASSERT_TRUE(ReadSamples(path, 3, plain));
        RowsStatus status;
        std::unique_ptr<SampleRows> rows = orvane::codec::AlphaAddedRows(OpenSampleRows(path.c_str(), status));
        const SampleFormat format = rows->Format();
        ASSERT_EQ(format.channels, plain.format.channels + 1);
        ASSERT_EQ(format.type, plain.format.type);
        Bytes band(format.RowBytes(kWidth) * kHeight);
        ASSERT_EQ(rows->Read(band.data(), static_cast<std::ptrdiff_t>(format.RowBytes(kWidth)), kHeight).problem,
                  RowsProblem::None);
        const std::size_t sample = std::size_t(format.SampleBytes());
        const Bytes opaque(sample, 0xFF);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const unsigned char* pixel = &band[(std::size_t(y) * kWidth + x) * std::size_t(format.PixelBytes())];
                ASSERT_EQ(std::memcmp(pixel, &plain.bytes[plain.At(x, y, 0)], std::size_t(plain.format.PixelBytes())),
                          0)
                    << "x " << x << ", y " << y;
                ASSERT_EQ(std::memcmp(pixel + plain.format.PixelBytes(), opaque.data(), sample), 0)
                    << "x " << x << ", y " << y;
            }
    }
}

// Layouts only libtiff's RGBA interface reads come as 8-bit RGB or RGBA from
// the colour words; associated alpha comes back straight on both roads.
TEST(SampleRows, TiffLayoutsOfColourWordsOnlyComeAsEightBitColour) {
    TempDir dir;
    struct Case {
        const char* name;
        std::function<bool(TIFF*)> write;
        SampleFormat format;
    };
    const auto rows = [](TIFF* t, int samples, const std::function<unsigned char(int, int, int)>& value) {
        Bytes row(std::size_t(kWidth) * std::size_t(samples));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < samples; ++c) row[std::size_t(x * samples + c)] = value(x, y, c);
            if (TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0) != 1) return false;
        }
        return true;
    };
    const auto header = [](TIFF* t, int samples, int bits, int photometric) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 5);
    };
    const Case cases[] = {
        {"palette",
         [&](TIFF* t) {
             header(t, 1, 8, PHOTOMETRIC_PALETTE);
             std::vector<std::uint16_t> r(256), g(256), b(256);
             for (int i = 0; i < 256; ++i)
                 r[i] = std::uint16_t(i * 257), g[i] = std::uint16_t((255 - i) * 257),
                 b[i] = std::uint16_t((i * 7 % 256) * 257);
             TIFFSetField(t, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
             return rows(t, 1, [](int x, int y, int) { return static_cast<unsigned char>(Mix(x, y, 1)); });
         },
         SampleFormat{3, SampleType::U8}},
        {"cmyk",
         [&](TIFF* t) {
             header(t, 4, 8, PHOTOMETRIC_SEPARATED);
             return rows(t, 4, [](int x, int y, int c) { return static_cast<unsigned char>(Mix(x, y, c)); });
         },
         SampleFormat{3, SampleType::U8}},
        {"bottom_left_rgb",
         [&](TIFF* t) {
             header(t, 3, 8, PHOTOMETRIC_RGB);
             TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
             return rows(t, 3, [](int x, int y, int c) { return static_cast<unsigned char>(Mix(x, y, c)); });
         },
         SampleFormat{3, SampleType::U8}},
        {"premultiplied_rgba",
         [&](TIFF* t) {
             header(t, 4, 8, PHOTOMETRIC_RGB);
             const std::uint16_t kinds[] = {EXTRASAMPLE_ASSOCALPHA};
             TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kinds);
             return rows(t, 4, [](int x, int y, int c) {
                 const unsigned a = Mix(x, y, 3) & 0xFF;
                 return static_cast<unsigned char>(c == 3 ? a : (Mix(x, y, c) & 0xFF) * a / 255);
             });
         },
         SampleFormat{4, SampleType::U8}},
        {"premultiplied_grey_alpha",
         [&](TIFF* t) {
             header(t, 2, 8, PHOTOMETRIC_MINISBLACK);
             const std::uint16_t kinds[] = {EXTRASAMPLE_ASSOCALPHA};
             TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, kinds);
             return rows(t, 2, [](int x, int y, int c) {
                 const unsigned a = Mix(x, y, 3) & 0xFF;
                 return static_cast<unsigned char>(c == 1 ? a : (Mix(x, y, c) & 0xFF) * a / 255);
             });
         },
         SampleFormat{2, SampleType::U8}},
        {"min_is_white_grey",
         [&](TIFF* t) {
             header(t, 1, 8, PHOTOMETRIC_MINISWHITE);
             return rows(t, 1, [](int x, int y, int) { return static_cast<unsigned char>(Mix(x, y, 0)); });
         },
         SampleFormat{1, SampleType::U8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".tif");
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        const bool written = c.write(tiff);
        TIFFClose(tiff);
        ASSERT_TRUE(written);
        Samples got(0, 0, SampleFormat{});
        ASSERT_TRUE(ReadSamples(path, 3, got));
        EXPECT_EQ(Described(got.format), Described(c.format));
        EXPECT_TRUE(AgreesWithTheWords(path, got));
    }
}

// Every band of a TIFF comes back, each the role the file names: alpha only
// where ExtraSamples says associated or unassociated; an unspecified extra
// sample, or one beyond the colours with no ExtraSamples at all, is data,
// whatever libtiff's RGBA interface makes of it. Contiguous and in planes;
// the colour words show the colours and the alpha, no data band.
TEST(SampleRows, ExtraSamplesAreTheRolesTheFileNames) {
    TempDir dir;
    constexpr std::uint16_t kData = EXTRASAMPLE_UNSPECIFIED, kStraight = EXTRASAMPLE_UNASSALPHA,
                            kAssociated = EXTRASAMPLE_ASSOCALPHA;
    struct Case {
        const char* name;
        SampleType type;
        int photometric;
        int samples;
        bool tagged;  // an ExtraSamples tag, of `extras`
        std::vector<std::uint16_t> extras;
        bool planes;
        SampleFormat format;
    };
    const Case cases[] = {
        {"rgb_nir8",
         SampleType::U8,
         PHOTOMETRIC_RGB,
         4,
         true,
         {kData},
         false,
         SampleFormat::Bands(3, 4, -1, SampleType::U8)},
        {"rgb_nir8_planes",
         SampleType::U8,
         PHOTOMETRIC_RGB,
         4,
         true,
         {kData},
         true,
         SampleFormat::Bands(3, 4, -1, SampleType::U8)},
        {"rgb_untagged8",
         SampleType::U8,
         PHOTOMETRIC_RGB,
         4,
         false,
         {},
         false,
         SampleFormat::Bands(3, 4, -1, SampleType::U8)},
        {"rgb_straight8",
         SampleType::U8,
         PHOTOMETRIC_RGB,
         4,
         true,
         {kStraight},
         false,
         SampleFormat{4, SampleType::U8}},
        {"rgb_associated8",
         SampleType::U8,
         PHOTOMETRIC_RGB,
         4,
         true,
         {kAssociated},
         true,
         SampleFormat{4, SampleType::U8}},
        {"grey_data8",
         SampleType::U8,
         PHOTOMETRIC_MINISBLACK,
         2,
         true,
         {kData},
         false,
         SampleFormat::Bands(1, 2, -1, SampleType::U8)},
        {"grey_data16_planes",
         SampleType::U16,
         PHOTOMETRIC_MINISBLACK,
         3,
         true,
         {kData, kData},
         true,
         SampleFormat::Bands(1, 3, -1, SampleType::U16)},
        {"five16",
         SampleType::U16,
         PHOTOMETRIC_RGB,
         5,
         true,
         {kData, kData},
         false,
         SampleFormat::Bands(3, 5, -1, SampleType::U16)},
        {"five16_planes",
         SampleType::U16,
         PHOTOMETRIC_RGB,
         5,
         true,
         {kData, kData},
         true,
         SampleFormat::Bands(3, 5, -1, SampleType::U16)},
        {"rgba_nir8",
         SampleType::U8,
         PHOTOMETRIC_RGB,
         5,
         true,
         {kStraight, kData},
         false,
         SampleFormat::Bands(3, 5, 3, SampleType::U8)},
        {"rgb_nir_alpha16_planes",
         SampleType::U16,
         PHOTOMETRIC_RGB,
         5,
         true,
         {kData, kStraight},
         true,
         SampleFormat::Bands(3, 5, 4, SampleType::U16)},
        {"seven8",
         SampleType::U8,
         PHOTOMETRIC_RGB,
         7,
         true,
         {kData, kData, kData, kData},
         false,
         SampleFormat::Bands(3, 7, -1, SampleType::U8)},
        {"seven8_alpha_planes",
         SampleType::U8,
         PHOTOMETRIC_RGB,
         7,
         true,
         {kStraight, kData, kData, kData},
         true,
         SampleFormat::Bands(3, 7, 3, SampleType::U8)},
        {"seven_float",
         SampleType::F32,
         PHOTOMETRIC_RGB,
         7,
         true,
         {kData, kData, kData, kData},
         false,
         SampleFormat::Bands(3, 7, -1, SampleType::F32)},
        {"grey_data_signed_planes",
         SampleType::I16,
         PHOTOMETRIC_MINISBLACK,
         2,
         true,
         {kData},
         true,
         SampleFormat::Bands(1, 2, -1, SampleType::I16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SampleFormat file{1, c.type};
        const int bits = 8 * file.SampleBytes();
        const bool premultiplied = !c.extras.empty() && c.extras[0] == kAssociated;
        const int colours = c.photometric == PHOTOMETRIC_RGB ? 3 : 1;
        // Every sample from Mix (floats of small whole numbers); a
        // premultiplied colour kept at or under its alpha.
        Samples stored(kWidth * c.samples, kHeight, file);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int k = 0; k < c.samples; ++k) {
                    std::uint32_t v = Mix(x, y, k + 20) & (bits == 8 ? 0xFF : 0xFFFF);
                    if (premultiplied && k < colours) v = v * (Mix(x, y, colours + 20) & 0xFF) / 255;
                    if (c.type == SampleType::F32) {
                        const float f = static_cast<float>(v % 1000) - 500.0f;
                        std::memcpy(&v, &f, 4);
                    }
                    stored.Set(x * c.samples + k, y, 0, v);
                }
        const std::string path = dir.File(std::string(c.name) + ".tif");
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, c.samples);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
        TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, static_cast<int>(FactsOf(c.type).kind));
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, c.photometric);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, c.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
        if (c.tagged)
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(c.extras.size()), c.extras.data());
        const std::size_t rowBytes = stored.format.RowBytes(stored.width);
        if (!c.planes) {
            for (int y = 0; y < kHeight; ++y)
                ASSERT_EQ(TIFFWriteScanline(tiff, &stored.bytes[std::size_t(y) * rowBytes], std::uint32_t(y), 0), 1);
        } else {
            for (int k = 0; k < c.samples; ++k)
                for (int y = 0; y < kHeight; ++y) {
                    Samples row(kWidth, 1, file);
                    for (int x = 0; x < kWidth; ++x) row.Set(x, 0, 0, stored.Bits(x * c.samples + k, y, 0));
                    ASSERT_EQ(TIFFWriteScanline(tiff, row.bytes.data(), std::uint32_t(y), std::uint16_t(k)), 1);
                }
        }
        TIFFClose(tiff);

        Samples got(0, 0, SampleFormat{});
        ASSERT_TRUE(ReadSamples(path, 3, got));
        ASSERT_EQ(Described(got.format), Described(c.format));
        ASSERT_EQ(got.format, c.format);
        if (c.type == SampleType::U8) {
            EXPECT_TRUE(AgreesWithTheWords(path, got));
        }
        if (premultiplied) continue;  // (made straight: the words agree)
        // Every band as stored.
        Samples expected(kWidth, kHeight, c.format);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int k = 0; k < c.samples; ++k) expected.Set(x, y, k, stored.Bits(x * c.samples + k, y, 0));
        EXPECT_TRUE(SameSamples(expected, got));
    }
}

// A 16-bit grey TIFF with associated alpha comes back straight, at 16 bits.
TEST(SampleRows, AssociatedSixteenBitAlphaComesBackStraight) {
    TempDir dir;
    const std::string path = dir.File("premultiplied16.tif");
    TiffCase c{"premultiplied16", SampleType::U16, 2};
    // Two copies of one picture: `stored` becomes what the file holds, `straight` what the reader
    // should make of it.
    Samples straight = TiffSamples(c), stored = TiffSamples(c);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Setting the top bit keeps the alpha at 32768 or above, so the division below never
            // meets a zero.
            const std::uint64_t a = straight.Bits(x, y, 1) | 0x8000;  // alphas from half to full
            const std::uint64_t colour = straight.Bits(x, y, 0);
            stored.Set(x, y, 1, std::uint32_t(a));
            // Adding half the divisor rounds to the nearest value. A colour of 40000 under an
            // alpha of 32768 gives 20000.
            stored.Set(x, y, 0, std::uint32_t((colour * a + 32767) / 65535));
            // The stored colour back to straight by the nearest value.
            const std::uint64_t back = (std::uint64_t(stored.Bits(x, y, 0)) * 65535 + a / 2) / a;
            // The first colour cannot be expected, because storing it has rounded it. In the same
            // example 20000 goes back to 39999, not 40000, and that is what the file can still
            // tell.
            straight.Set(x, y, 0, std::uint32_t(back > 65535 ? 65535 : back));
            straight.Set(x, y, 1, std::uint32_t(a));
        }
    ASSERT_TRUE(WriteTiff(c, stored, path));
    // Relabel the alpha as associated.
    TIFF* tiff = TIFFOpen(path.c_str(), "r+");
    ASSERT_NE(tiff, nullptr);
    const std::uint16_t kinds[] = {EXTRASAMPLE_ASSOCALPHA};
    // WriteTiff labels alpha as unassociated. Only the directory is written anew here; the samples
    // were multiplied beforehand and stay as they are.
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, kinds);
    TIFFRewriteDirectory(tiff);
    TIFFClose(tiff);
    Samples got(0, 0, SampleFormat{});
    ASSERT_TRUE(ReadSamples(path, 3, got));
    EXPECT_TRUE(SameSamples(straight, got));
}

// 16- and 32-bit grey stored min-is-white comes back turned round, alpha as it was.
TEST(SampleRows, WideMinIsWhiteTurnsRound) {
    TempDir dir;
    for (const SampleType type : {SampleType::U16, SampleType::U32})
        for (int channels : {1, 2}) {
            SCOPED_TRACE(Described(SampleFormat{channels, type}));
            const std::string path = dir.File("white" + std::to_string(channels) + ".tif");
            TiffCase c{"white", type, channels};
            c.minIsWhite = true;
            const Samples stored = TiffSamples(c);
            Samples expected = stored;
            const auto full = static_cast<std::uint64_t>(orvane::FactsOf(type).highest);
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x) expected.Set(x, y, 0, full - stored.Bits(x, y, 0));
            ASSERT_TRUE(WriteTiff(c, stored, path));
            Samples got(0, 0, SampleFormat{});
            ASSERT_TRUE(ReadSamples(path, 3, got));
            EXPECT_TRUE(SameSamples(expected, got));
        }
}

// ------------------------------------------------------------ refused files

// Cut to half its length, every file fails as damaged: when opened or at the
// rows its bytes no longer hold.
TEST(SampleRows, CutShortIsDamaged) {
    TempDir dir;
    struct Case {
        std::string name;
        Bytes file;
        bool halved = true;
    };
    std::vector<Case> cases;
    for (const PngCase& c : kPngCases) cases.push_back({std::string(c.name) + ".png", WritePng(c)});
    for (const TiffCase& c : TiffCases()) {
        const std::string path = dir.File(std::string(c.name) + ".tif");
        EXPECT_TRUE(WriteTiff(c, TiffSamples(c), path));
        cases.push_back({std::string(c.name) + "_cut.tif", orvane::test::ReadBytes(path)});
    }
    // Its directory whole, one late strip cut: libtiff only warns of it.
    cases.push_back({"jpeg_tiff_strip_cut.tif", orvane::test::JpegTiffWithAStripCutInHalf(), false});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.halved) c.file.resize(c.file.size() / 2);
        const std::string path = dir.File(c.name);
        orvane::test::WriteBytes(path, c.file);
        RowsStatus status;
        const std::unique_ptr<SampleRows> rows = OpenSampleRows(path.c_str(), status);
        if (rows != nullptr) {
            Bytes all(rows->Format().RowBytes(rows->Width()) * std::size_t(rows->Height()));
            status = rows->Read(all.data(), static_cast<std::ptrdiff_t>(rows->Format().RowBytes(rows->Width())),
                                rows->Height());
            // Once failed, the reader stays failed.
            EXPECT_STREQ(Named(rows->Read(all.data(), 0, 1).problem), Named(status.problem));
        }
        EXPECT_STREQ(Named(status.problem), Named(RowsProblem::Damaged));
    }
}

// A header claiming more pixels than the file's bytes can describe is
// refused when the file is opened, before anything is set aside for rows.
TEST(SampleRows, AHeaderClaimingMoreThanTheFileHoldsIsRefusedBeforeItsRows) {
    TempDir dir;
    const auto tiffClaiming = [&](const std::string& path, std::uint32_t width, std::uint32_t height, bool tiles) {
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        if (tiff == nullptr) return false;
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 32);
        TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
        TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        unsigned char junk[16] = {0x78, 0x9C, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
        bool written = true;
        if (tiles) {
            TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 1u << 13);
            TIFFSetField(tiff, TIFFTAG_TILELENGTH, 1u << 13);
            for (std::uint32_t i = 0; i < TIFFNumberOfTiles(tiff); ++i)
                written = written && TIFFWriteRawTile(tiff, i, junk, sizeof junk) > 0;
        } else {
            TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 1u << 10);
            for (std::uint32_t i = 0; i < TIFFNumberOfStrips(tiff); ++i)
                written = written && TIFFWriteRawStrip(tiff, i, junk, sizeof junk) > 0;
        }
        TIFFClose(tiff);
        return written;
    };
    struct Case {
        const char* name;
        std::function<bool(const std::string&)> write;
    };
    const Case cases[] = {
        {"png_16bit_100000000_by_2",
         [](const std::string& p) {
             orvane::test::WriteBytes(p, orvane::test::PngClaiming(100000000, 2, 16));
             return true;
         }},
        {"png_8bit_100000000_by_2",
         [](const std::string& p) {
             orvane::test::WriteBytes(p, orvane::test::PngClaiming(100000000, 2, 8));
             return true;
         }},
        {"float_tiff_2_31_pixels_in_strips",
         [&](const std::string& p) { return tiffClaiming(p, 1u << 20, 1u << 11, false); }},
        {"float_tiff_tile_beyond_its_file", [&](const std::string& p) { return tiffClaiming(p, 37, 23, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(c.name);
        ASSERT_TRUE(c.write(path));
        RowsStatus status;
        EXPECT_EQ(OpenSampleRows(path.c_str(), status), nullptr);
        EXPECT_STREQ(Named(status.problem), Named(RowsProblem::Damaged));
    }
}

// A TIFF of `samples` samples of `bits` bits of `sampleFormat` a pixel, in
// strips of 5 rows; false when libtiff could not write it.
bool WriteSamplesTiff(const std::string& path, int bits, std::uint16_t sampleFormat, int samples = 1,
                      std::uint16_t photometric = PHOTOMETRIC_MINISBLACK) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return false;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
    Bytes row((std::size_t(kWidth) * std::size_t(samples) * std::size_t(bits) + 7) / 8, 7);
    bool written = true;
    for (int y = 0; y < kHeight; ++y)
        written = written && TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0) == 1;
    TIFFClose(tiff);
    return written;
}

// TIFF sample layouts no reader here takes are no picture, and the
// whole-picture formats are left to the whole-picture way.
TEST(SampleRows, NumbersOfOtherSizesAreNoPictureAndWholeFormatsAreLeftWhole) {
    TempDir dir;
    struct Case {
        const char* name;
        int bits;
        std::uint16_t sampleFormat;
        const char* holds;  // what the refusal says the file holds
    };
    const Case cases[] = {
        {"signed_8", 8, SAMPLEFORMAT_INT, "8-bit signed samples"},
        {"signed_64", 64, SAMPLEFORMAT_INT, "64-bit signed samples"},
        {"unsigned_12", 12, SAMPLEFORMAT_UINT, "12-bit unsigned samples"},
        {"unsigned_24", 24, SAMPLEFORMAT_UINT, "24-bit unsigned samples"},
        {"unsigned_64", 64, SAMPLEFORMAT_UINT, "64-bit unsigned samples"},
        {"float_16", 16, SAMPLEFORMAT_IEEEFP, "16-bit floating-point samples"},
        {"float_24", 24, SAMPLEFORMAT_IEEEFP, "24-bit floating-point samples"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".tif");
        ASSERT_TRUE(WriteSamplesTiff(path, c.bits, c.sampleFormat));
        RowsStatus status;
        EXPECT_EQ(OpenSampleRows(path.c_str(), status), nullptr);
        EXPECT_STREQ(Named(status.problem), Named(RowsProblem::NotAPicture));
        EXPECT_STREQ(status.holds, c.holds);
        // The colour-word reader says the same, never that the file is damaged.
        EXPECT_EQ(OpenPictureRows(path.c_str(), status), nullptr);
        EXPECT_STREQ(Named(status.problem), Named(RowsProblem::NotAPicture));
        EXPECT_STREQ(status.holds, c.holds);
    }
    const std::string gif = dir.File("picture.gif");
    orvane::test::WriteBytes(gif, orvane::test::GifFile(kWidth, kHeight, {0xFF000000u, 0xFFFFFFFFu},
                                                        [](int x, int y) { return std::uint32_t(x + y) % 2; }));
    RowsStatus status;
    EXPECT_EQ(OpenSampleRows(gif.c_str(), status), nullptr);
    EXPECT_STREQ(Named(status.problem), Named(RowsProblem::Whole));
    const std::string text = dir.File("text.txt");
    orvane::test::WriteBytes(text, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    EXPECT_EQ(OpenSampleRows(text.c_str(), status), nullptr);
    EXPECT_STREQ(Named(status.problem), Named(RowsProblem::NotAPicture));
}

// The picture at `path` is no picture to the colour-word row reader, the
// whole-picture decoder and the loader, which say so.
void ExpectNoPictureToTheColourReaders(const std::string& path) {
    RowsStatus status;
    EXPECT_EQ(OpenPictureRows(path.c_str(), status), nullptr);
    EXPECT_STREQ(Named(status.problem), Named(RowsProblem::NotAPicture));

    const Bytes file = orvane::test::ReadBytes(path);
    HRESULT result = S_OK;
    EXPECT_EQ(DecodePicture(file.data(), file.size(), &result), nullptr);
    EXPECT_EQ(result, CTL_E_INVALIDPICTURE);

    VideoBuffer buffer;
    const orvane::ReadError error = orvane::ReadPictureFile(buffer, path.c_str(), FILE_SHARE_READ);
    EXPECT_EQ(error.problem, orvane::ReadProblem::NotAPicture);
    EXPECT_EQ(orvane::DescribeReadError(error), "not a picture this program reads");
}

// Unsigned samples wider than 16 bits hold no colours either road reads: no
// picture to the colour-word row reader, the whole-picture decoder and the
// loader alike; the sample reader reads 32-bit grey and RGB at their depth.
TEST(SampleRows, WideUnsignedTiffsAreNoPictureToEveryReader) {
    TempDir dir;
    struct Case {
        const char* name;
        int bits;
        int samples;
        std::uint16_t photometric;
    };
    const Case cases[] = {
        {"grey_32", 32, 1, PHOTOMETRIC_MINISBLACK}, {"rgb_32", 32, 3, PHOTOMETRIC_RGB},
        {"rgb_24", 24, 3, PHOTOMETRIC_RGB},         {"cmyk_32", 32, 4, PHOTOMETRIC_SEPARATED},
        {"grey_12", 12, 1, PHOTOMETRIC_MINISBLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".tif");
        ASSERT_TRUE(WriteSamplesTiff(path, c.bits, SAMPLEFORMAT_UINT, c.samples, c.photometric));
        RowsStatus status;
        const std::unique_ptr<SampleRows> samples = OpenSampleRows(path.c_str(), status);
        if (c.bits == 32 && c.photometric != PHOTOMETRIC_SEPARATED) {
            ASSERT_NE(samples, nullptr) << Named(status.problem);
            EXPECT_EQ(samples->Format(), (SampleFormat{c.samples, SampleType::U32}));
        } else {
            EXPECT_EQ(samples, nullptr);
            EXPECT_STREQ(Named(status.problem), Named(RowsProblem::NotAPicture));
            EXPECT_EQ(std::string(status.holds), std::to_string(c.bits) + "-bit unsigned samples");
        }
        ExpectNoPictureToTheColourReaders(path);
        // The colour-word reader says what the file holds.
        EXPECT_EQ(OpenPictureRows(path.c_str(), status), nullptr);
        EXPECT_EQ(std::string(status.holds), std::to_string(c.bits) + "-bit unsigned samples");
    }
}

// A height map through the colour-word readers: the row reader, the
// whole-picture decoder and the loader all call it no picture they read.
TEST(SampleRows, SignedAndFloatTiffsAreNoPictureToTheColourReaders) {
    TempDir dir;
    const TiffCase cases[] = {
        {"i16_grey", SampleType::I16, 1},
        {"i16_grey_one_strip", SampleType::I16, 1, false, false, kHeight},
        {"f32_grey", SampleType::F32, 1},
        {"f32_rgb_tiles", SampleType::F32, 3, true},
        {"f32_grey_one_strip", SampleType::F32, 1, false, false, kHeight},
        {"i32_grey", SampleType::I32, 1},
        {"f64_rgb_tiles", SampleType::F64, 3, true},
        {"f64_grey_one_strip", SampleType::F64, 1, false, false, kHeight},
    };
    for (const TiffCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".tif");
        ASSERT_TRUE(WriteTiff(c, TiffSamples(c), path));

        ExpectNoPictureToTheColourReaders(path);
    }
}

}  // namespace
