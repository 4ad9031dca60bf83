// Every layout of a TIFF page, written here with libtiff: sample kind and
// bits, grey either way round or RGB or palette, no alpha or straight or
// premultiplied, samples together or in planes, strips or tiles, and each of
// the eight corners and turns. Each is read by the sample reader, sample for
// sample as the picture holds it, and by the colour-word readers (the batch
// command's rows and the dialog's whole picture), which give the same words
// whatever the storage order: 16-bit samples brought to 8 bits by the one
// rounding, the picture turned as the file's orientation says.
#include "codec/SampleRows.h"
#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffRows.h"
#include "platform/ole/PictureDecoder.h"

#include "base/SampleDepth.h"

#include "RowReaderTesting.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvane::SampleType;
using orvane::codec::RowsProblem;
using orvane::codec::RowsStatus;
using orvane::test::Mix;
using orvane::test::Named;

// The picture's size; a page turned a quarter stores it the other way.
constexpr int kWidth = 37, kHeight = 23;

enum class Alpha { None, Straight, Premultiplied };

struct Layout {
    std::uint16_t sampleFormat = SAMPLEFORMAT_UINT;
    int bits = 8;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    Alpha alpha = Alpha::None;
    bool planes = false;
    bool tiles = false;
    int orientation = ORIENTATION_TOPLEFT;

    std::string Name() const {
        static const char* const kAlpha[] = {"", "+straight", "+premultiplied"};
        const char* kind = sampleFormat == SAMPLEFORMAT_INT ? "i" : sampleFormat == SAMPLEFORMAT_IEEEFP ? "f" : "u";
        const char* colour = photometric == PHOTOMETRIC_RGB          ? "rgb"
                             : photometric == PHOTOMETRIC_PALETTE    ? "palette"
                             : photometric == PHOTOMETRIC_MINISWHITE ? "white0"
                                                                     : "grey";
        return std::string(kind) + std::to_string(bits) + " " + colour + kAlpha[static_cast<int>(alpha)] +
               (planes ? " planes" : " contig") + (tiles ? " tiles" : " strips") + " orientation " +
               std::to_string(orientation);
    }
    int Colours() const { return photometric == PHOTOMETRIC_RGB ? 3 : 1; }
    int Samples() const { return Colours() + (alpha != Alpha::None ? 1 : 0); }
    bool Unsigned() const { return sampleFormat == SAMPLEFORMAT_UINT; }
    std::uint64_t Most() const { return bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1; }
};

// The picture's sample `c` at (x, y): the raw bits of an integer sample of
// the layout's size (an index, for a palette), or a float's (64-bit ones
// finer than single precision holds).
std::uint64_t PictureSample(const Layout& l, int x, int y, int c) {
    if (l.alpha != Alpha::None && c == l.Colours()) return Mix(x, y, 7) & l.Most();
    if (l.sampleFormat == SAMPLEFORMAT_IEEEFP && l.bits == 64) {
        const double v = static_cast<double>(Mix(x, y, c) % 2000) * 0.25 - 100.0 + Mix(x, y, c + 3) * 1e-12;
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return bits;
    }
    if (l.sampleFormat == SAMPLEFORMAT_IEEEFP) {
        const float v = static_cast<float>(Mix(x, y, c) % 2000) * 0.25f - 100.0f;
        std::uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return bits;
    }
    return Mix(x, y, c) & l.Most();
}

// What the file stores for the picture's sample: turned round for
// min-is-white, multiplied by alpha when it is associated.
std::uint64_t StoredSample(const Layout& l, int x, int y, int c) {
    std::uint64_t v = PictureSample(l, x, y, c);
    if (c == l.Colours()) return v;
    if (l.alpha == Alpha::Premultiplied) {
        // Of integers up to 32 bits: the product fits 64.
        const std::uint64_t a = PictureSample(l, x, y, l.Colours());
        v = (v * a + l.Most() / 2) / l.Most();
    }
    if (l.photometric == PHOTOMETRIC_MINISWHITE) v = l.Most() - v;
    return v;
}

// The picture's pixel that the file holds at its row `row`, column `column`,
// stored from the orientation's corner.
void PictureAt(const Layout& l, int row, int column, int& x, int& y) {
    const int o = l.orientation;
    const bool rowsReversed = o == 3 || o == 4 || o == 6 || o == 7,
               columnsReversed = o == 2 || o == 3 || o == 7 || o == 8;
    if (o >= ORIENTATION_LEFTTOP) {
        x = rowsReversed ? kWidth - 1 - row : row;
        y = columnsReversed ? kHeight - 1 - column : column;
    } else {
        y = rowsReversed ? kHeight - 1 - row : row;
        x = columnsReversed ? kWidth - 1 - column : column;
    }
}

// `value` of `bits` bits at sample index `i` of a row of packed or whole samples.
void PutSample(unsigned char* row, std::size_t i, int bits, std::uint64_t value) {
    if (bits < 8) {
        const std::size_t bit = i * static_cast<std::size_t>(bits);
        row[bit / 8] |= static_cast<unsigned char>(value << (8 - bits - bit % 8));
        return;
    }
    const std::size_t bytes = static_cast<std::size_t>(bits) / 8;
    if (bytes == 1) row[i] = static_cast<unsigned char>(value);
    if (bytes == 2) {
        const auto v = static_cast<std::uint16_t>(value);
        std::memcpy(row + 2 * i, &v, 2);
    }
    if (bytes == 4) {
        const auto v = static_cast<std::uint32_t>(value);
        std::memcpy(row + 4 * i, &v, 4);
    }
    if (bytes == 8) std::memcpy(row + 8 * i, &value, 8);
}

bool Write(const Layout& l, const std::string& path) {
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return false;
    const bool turned = l.orientation >= ORIENTATION_LEFTTOP;
    const int width = turned ? kHeight : kWidth, height = turned ? kWidth : kHeight;
    const int samples = l.Samples();
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, l.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, l.sampleFormat);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, l.photometric);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, l.orientation);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, l.planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
    // Uncompressed tiles of 16 x 16, whose size libtiff's RGBA interface
    // would not read from a stream; deflated strips of 5 rows.
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, l.tiles ? COMPRESSION_NONE : COMPRESSION_ADOBE_DEFLATE);
    if (l.alpha != Alpha::None) {
        const std::uint16_t extra = l.alpha == Alpha::Straight ? EXTRASAMPLE_UNASSALPHA : EXTRASAMPLE_ASSOCALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        const std::size_t entries = std::size_t(1) << l.bits;
        std::vector<std::uint16_t> r(entries), g(entries), b(entries);
        for (std::size_t i = 0; i < entries; ++i) {
            r[i] = static_cast<std::uint16_t>(Mix(static_cast<int>(i), 0, 11) & 0xFF) * 257;
            g[i] = static_cast<std::uint16_t>(Mix(static_cast<int>(i), 0, 12) & 0xFF) * 257;
            b[i] = static_cast<std::uint16_t>(Mix(static_cast<int>(i), 0, 13) & 0xFF) * 257;
        }
        TIFFSetField(tiff, TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    }
    const int chunkWidth = l.tiles ? 16 : width, chunkRows = l.tiles ? 16 : 5;
    if (l.tiles) {
        TIFFSetField(tiff, TIFFTAG_TILEWIDTH, chunkWidth);
        TIFFSetField(tiff, TIFFTAG_TILELENGTH, chunkRows);
    } else {
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, chunkRows);
    }
    const int perChunk = l.planes ? 1 : samples;
    const std::size_t rowBytes = (static_cast<std::size_t>(chunkWidth) * perChunk * l.bits + 7) / 8;
    bool written = true;
    for (int plane = 0; plane < (l.planes ? samples : 1); ++plane)
        for (int top = 0; top < height; top += chunkRows)
            for (int left = 0; left < width; left += chunkWidth) {
                const int rows = l.tiles ? chunkRows : std::min(chunkRows, height - top);
                std::vector<unsigned char> chunk(rowBytes * static_cast<std::size_t>(rows), 0);
                for (int r = 0; r < rows; ++r)
                    for (int column = 0; column < chunkWidth; ++column)
                        for (int c = 0; c < perChunk; ++c) {
                            const int row = top + r, col = left + column;
                            if (row >= height || col >= width) continue;
                            int x = 0, y = 0;
                            PictureAt(l, row, col, x, y);
                            PutSample(chunk.data() + rowBytes * static_cast<std::size_t>(r),
                                      static_cast<std::size_t>(column) * perChunk + c, l.bits,
                                      StoredSample(l, x, y, l.planes ? plane : c));
                        }
                const tmsize_t size = static_cast<tmsize_t>(chunk.size());
                written =
                    written && (l.tiles ? TIFFWriteEncodedTile(tiff,
                                                               TIFFComputeTile(tiff, static_cast<std::uint32_t>(left),
                                                                               static_cast<std::uint32_t>(top), 0,
                                                                               static_cast<std::uint16_t>(plane)),
                                                               chunk.data(), size)
                                        : TIFFWriteEncodedStrip(tiff,
                                                                TIFFComputeStrip(tiff, static_cast<std::uint32_t>(top),
                                                                                 static_cast<std::uint16_t>(plane)),
                                                                chunk.data(), size)) == size;
            }
    TIFFClose(tiff);
    return written;
}

// What the sample reader gives for the picture's sample: the type's own
// value, samples of fewer than 8 bits scaled to 0..255, associated alpha
// brought back to straight by the nearest value.
std::uint64_t ReadSample(const Layout& l, int x, int y, int c) {
    std::uint64_t v = PictureSample(l, x, y, c);
    if (l.alpha == Alpha::Premultiplied && c < l.Colours()) {
        const std::uint64_t a = PictureSample(l, x, y, l.Colours());
        const std::uint64_t stored = (v * a + l.Most() / 2) / l.Most();
        v = a == 0 ? 0 : std::min<std::uint64_t>((stored * l.Most() + a / 2) / a, l.Most());
    }
    if (l.bits < 8) v *= 255 / l.Most();
    return v;
}

// A sample of the picture brought to 8 bits, as the colour words hold it.
std::uint32_t To8(const Layout& l, std::uint64_t v) {
    const auto word = static_cast<std::uint32_t>(v);
    if (l.bits == 16) return Sample16To8(word);
    return l.bits < 8 ? word * static_cast<std::uint32_t>(255 / l.Most()) : word;
}

// The colour word of the picture's pixel.
std::uint32_t Word(const Layout& l, int x, int y) {
    if (l.photometric == PHOTOMETRIC_PALETTE) {
        const int i = static_cast<int>(PictureSample(l, x, y, 0));
        return 0xFF000000u | (Mix(i, 0, 11) & 0xFF) << 16 | (Mix(i, 0, 12) & 0xFF) << 8 | (Mix(i, 0, 13) & 0xFF);
    }
    const int colours = l.Colours();
    const std::uint32_t a = l.alpha != Alpha::None ? To8(l, PictureSample(l, x, y, colours)) : 255;
    std::uint32_t c[3];
    for (int i = 0; i < colours; ++i) {
        if (l.alpha == Alpha::Premultiplied) {
            // Undone once at 8 bits, as for every premultiplied page.
            const std::uint64_t alpha = PictureSample(l, x, y, colours);
            const std::uint64_t stored = (PictureSample(l, x, y, i) * alpha + l.Most() / 2) / l.Most();
            c[i] = Unpremultiplied(To8(l, stored), a);
        } else {
            c[i] = To8(l, PictureSample(l, x, y, i));
        }
    }
    if (colours == 1) c[1] = c[2] = c[0];
    return a << 24 | c[0] << 16 | c[1] << 8 | c[2];
}

std::vector<Layout> AllLayouts() {
    std::vector<Layout> layouts;
    struct Kind {
        std::uint16_t format;
        int bits;
    };
    const Kind kKinds[] = {{SAMPLEFORMAT_UINT, 1},    {SAMPLEFORMAT_UINT, 2},  {SAMPLEFORMAT_UINT, 4},
                           {SAMPLEFORMAT_UINT, 8},    {SAMPLEFORMAT_UINT, 16}, {SAMPLEFORMAT_INT, 16},
                           {SAMPLEFORMAT_IEEEFP, 32}, {SAMPLEFORMAT_UINT, 32}, {SAMPLEFORMAT_INT, 32},
                           {SAMPLEFORMAT_IEEEFP, 64}};
    for (const Kind& kind : kKinds)
        for (const std::uint16_t photometric : {PHOTOMETRIC_MINISBLACK, PHOTOMETRIC_MINISWHITE, PHOTOMETRIC_RGB})
            for (const Alpha alpha : {Alpha::None, Alpha::Straight, Alpha::Premultiplied})
                for (const bool planes : {false, true})
                    for (const bool tiles : {false, true})
                        for (int orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation) {
                            Layout l{kind.format, kind.bits, photometric, alpha, planes, tiles, orientation};
                            const bool integer = kind.format != SAMPLEFORMAT_IEEEFP;
                            // Min-is-white only of unsigned samples; samples of
                            // fewer than 8 bits only grey, alone; premultiplied
                            // alpha only of unsigned samples.
                            if (photometric == PHOTOMETRIC_MINISWHITE && !l.Unsigned()) continue;
                            if (kind.bits < 8 && (photometric == PHOTOMETRIC_RGB || alpha != Alpha::None)) continue;
                            if (alpha == Alpha::Premultiplied && (!l.Unsigned() || !integer)) continue;
                            layouts.push_back(l);
                        }
    // Palettes from every corner: of 4 and 8 bits, which only the RGBA
    // interface reads, and of 16, which it does not.
    for (const int bits : {4, 8, 16})
        for (const bool tiles : {false, true})
            for (int orientation = ORIENTATION_TOPLEFT; orientation <= ORIENTATION_LEFTBOT; ++orientation)
                layouts.push_back(
                    Layout{SAMPLEFORMAT_UINT, bits, PHOTOMETRIC_PALETTE, Alpha::None, false, tiles, orientation});
    return layouts;
}

// The picture's samples as the sample reader gives them, each as its raw bits.
std::uint64_t Got(const unsigned char* row, SampleType type, int i) {
    switch (type) {
        case SampleType::U8: return row[i];
        case SampleType::U16:
        case SampleType::I16: {
            std::uint16_t v;
            std::memcpy(&v, row + 2 * i, 2);
            return v;
        }
        case SampleType::F32:
        case SampleType::I32:
        case SampleType::U32: {
            std::uint32_t v;
            std::memcpy(&v, row + 4 * i, 4);
            return v;
        }
        case SampleType::F64: {
            std::uint64_t v;
            std::memcpy(&v, row + 8 * i, 8);
            return v;
        }
    }
    return 0;
}

TEST(TiffLayouts, EveryLayoutReadAsThePictureHoldsItOnBothRoads) {
    orvane::test::TempDir dir;
    const std::string path = dir.File("layout.tif");
    int checked = 0;
    for (const Layout& l : AllLayouts()) {
        SCOPED_TRACE(l.Name());
        ASSERT_TRUE(Write(l, path));
        // Unsigned samples wider than 16 bits are counts, no colours either.
        const bool words = l.sampleFormat == SAMPLEFORMAT_UINT && l.bits <= 16;

        // The samples, at the file's depth (8 bits for fewer), the picture
        // turned; a palette as 8-bit RGB from its colour words.
        RowsStatus status;
        const std::unique_ptr<orvane::codec::SampleRows> samples = orvane::codec::OpenSampleRows(path.c_str(), status);
        ASSERT_NE(samples, nullptr) << Named(status.problem);
        ASSERT_EQ(samples->Width(), kWidth);
        ASSERT_EQ(samples->Height(), kHeight);
        const orvane::SampleFormat format = samples->Format();
        const bool palette = l.photometric == PHOTOMETRIC_PALETTE;
        ASSERT_EQ(format.channels, palette ? 3 : l.Samples());
        ASSERT_EQ(format.SampleBytes() * 8, l.bits < 8 || palette ? 8 : l.bits);
        std::vector<unsigned char> rows(format.RowBytes(kWidth) * kHeight);
        ASSERT_STREQ(
            Named(samples->Read(rows.data(), static_cast<std::ptrdiff_t>(format.RowBytes(kWidth)), kHeight).problem),
            Named(RowsProblem::None));
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                for (int c = 0; c < format.channels; ++c) {
                    const unsigned char* row = rows.data() + format.RowBytes(kWidth) * static_cast<std::size_t>(y);
                    const std::uint64_t got = Got(row, format.type, x * format.channels + c);
                    const std::uint64_t want = palette ? Word(l, x, y) >> (16 - 8 * c) & 0xFF : ReadSample(l, x, y, c);
                    if (got != want && wrong++ < 3)
                        ADD_FAILURE() << "sample " << c << " of (" << x << ", " << y << "): " << got << ", expected "
                                      << want;
                }
        ASSERT_EQ(wrong, 0);

        // The colour words, through the row reader and the whole reader:
        // the same words for every storage order. Heights are no colours.
        const std::unique_ptr<orvane::codec::PictureRows> wordRows = orvane::codec::OpenTiffRows(path.c_str(), status);
        const std::vector<unsigned char> file = orvane::test::ReadBytes(path);
        HRESULT result = S_OK;
        const std::unique_ptr<DecodedPicture> whole = DecodePicture(file.data(), file.size(), &result);
        if (!words) {
            EXPECT_EQ(wordRows, nullptr);
            EXPECT_STREQ(Named(status.problem), Named(RowsProblem::NotAPicture));
            EXPECT_EQ(std::string(status.holds),
                      std::to_string(l.bits) + (l.sampleFormat == SAMPLEFORMAT_INT    ? "-bit signed samples"
                                                : l.sampleFormat == SAMPLEFORMAT_UINT ? "-bit unsigned samples"
                                                                                      : "-bit floating-point samples"));
            EXPECT_EQ(whole, nullptr);
            continue;
        }
        ASSERT_NE(wordRows, nullptr) << Named(status.problem);
        ASSERT_NE(whole, nullptr);
        ASSERT_EQ(wordRows->Width(), kWidth);
        ASSERT_EQ(wordRows->Height(), kHeight);
        ASSERT_EQ(whole->Width(), kWidth);
        ASSERT_EQ(whole->Height(), kHeight);
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(kWidth) * kHeight);
        // In bands of 7 rows, across the strips' and tiles' bounds.
        for (int y = 0; y < kHeight; y += 7)
            ASSERT_STREQ(Named(wordRows->Read(picture.data() + y * kWidth, kWidth, std::min(7, kHeight - y)).problem),
                         Named(RowsProblem::None));
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::uint32_t want = Word(l, x, y), got = picture[static_cast<std::size_t>(y * kWidth + x)];
                if ((got != want || whole->Row(y)[x] != want) && wrong++ < 3)
                    ADD_FAILURE() << "(" << x << ", " << y << "): rows " << orvane::test::Hex(got) << ", whole "
                                  << orvane::test::Hex(whole->Row(y)[x]) << ", expected " << orvane::test::Hex(want);
            }
        ASSERT_EQ(wrong, 0);
        ++checked;
    }
    // Every unsigned layout reached the colour words.
    EXPECT_GT(checked, 400);
}

// The judgement of extra samples: alpha only where ExtraSamples says so, any
// other extra sample a data band, whichever road reads the page; more bands
// than a pixel holds here, or two alphas, no picture read here. The colour
// words of a page only libtiff's RGBA interface reads are opaque where the
// file names no alpha, though the interface takes an unspecified first extra
// sample for one.
TEST(TiffLayouts, ExtraSamplesJudgedByTheirTags) {
    using orvane::SampleFormat;
    using orvane::codec::TiffRoad;
    orvane::test::TempDir dir;
    struct Case {
        const char* name;
        std::uint16_t photometric;
        int samples;
        bool tagged;
        std::vector<std::uint16_t> extras;
        TiffRoad road;
        SampleFormat format;
        int hidden;
        const char* holds;  // for no picture
    };
    const std::uint16_t kData = EXTRASAMPLE_UNSPECIFIED, kStraight = EXTRASAMPLE_UNASSALPHA,
                        kAssociated = EXTRASAMPLE_ASSOCALPHA;
    const Case cases[] = {
        {"rgb_nir",
         PHOTOMETRIC_RGB,
         4,
         true,
         {kData},
         TiffRoad::Samples,
         SampleFormat::Bands(3, 4, -1, SampleType::U8),
         1,
         ""},
        {"rgb_untagged",
         PHOTOMETRIC_RGB,
         4,
         false,
         {},
         TiffRoad::Samples,
         SampleFormat::Bands(3, 4, -1, SampleType::U8),
         1,
         ""},
        {"rgb_straight",
         PHOTOMETRIC_RGB,
         4,
         true,
         {kStraight},
         TiffRoad::Samples,
         SampleFormat{4, SampleType::U8},
         0,
         ""},
        {"rgb_associated",
         PHOTOMETRIC_RGB,
         4,
         true,
         {kAssociated},
         TiffRoad::Samples,
         SampleFormat{4, SampleType::U8},
         0,
         ""},
        {"grey_data",
         PHOTOMETRIC_MINISBLACK,
         2,
         true,
         {kData},
         TiffRoad::Samples,
         SampleFormat::Bands(1, 2, -1, SampleType::U8),
         1,
         ""},
        {"rgb_data_alpha",
         PHOTOMETRIC_RGB,
         5,
         true,
         {kData, kStraight},
         TiffRoad::Samples,
         SampleFormat::Bands(3, 5, 4, SampleType::U8),
         1,
         ""},
        {"two_alphas",
         PHOTOMETRIC_RGB,
         5,
         true,
         {kStraight, kAssociated},
         TiffRoad::NotAPicture,
         SampleFormat{},
         0,
         "2 alpha samples a pixel"},
        {"too_many_bands", PHOTOMETRIC_MINISBLACK, orvane::kMostBands + 1, true,
         std::vector<std::uint16_t>(orvane::kMostBands, kData), TiffRoad::NotAPicture, SampleFormat{}, 0,
         "65 samples a pixel (at most 64 are read)"},
        {"most_bands", PHOTOMETRIC_MINISBLACK, orvane::kMostBands, true,
         std::vector<std::uint16_t>(orvane::kMostBands - 1, kData), TiffRoad::Samples,
         SampleFormat::Bands(1, orvane::kMostBands, -1, SampleType::U8), orvane::kMostBands - 1, ""},
        {"cmyk_data", PHOTOMETRIC_SEPARATED, 5, true, {kData}, TiffRoad::Words, SampleFormat{3, SampleType::U8}, 1, ""},
        {"cmyk_alpha",
         PHOTOMETRIC_SEPARATED,
         5,
         true,
         {kStraight},
         TiffRoad::Words,
         SampleFormat{4, SampleType::U8},
         0,
         ""},
        {"cmyk_data_alpha",
         PHOTOMETRIC_SEPARATED,
         6,
         true,
         {kData, kStraight},
         TiffRoad::Words,
         SampleFormat{3, SampleType::U8},
         2,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File(std::string(c.name) + ".tif");
        TIFF* tiff = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, c.samples);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, c.photometric);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
        if (c.tagged)
            TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(c.extras.size()), c.extras.data());
        std::vector<unsigned char> row(static_cast<std::size_t>(kWidth) * c.samples);
        for (int y = 0; y < kHeight; ++y) {
            for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<unsigned char>(Mix(int(i), y, 3));
            ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), std::uint32_t(y), 0), 1);
        }
        TIFFClose(tiff);

        tiff = TIFFOpen(path.c_str(), "r");
        ASSERT_NE(tiff, nullptr);
        const orvane::codec::TiffLayout layout = orvane::codec::TiffLayoutOf(tiff);
        TIFFClose(tiff);
        EXPECT_EQ(static_cast<int>(layout.road), static_cast<int>(c.road));
        if (c.road == TiffRoad::NotAPicture) {
            EXPECT_STREQ(layout.holds, c.holds);
            continue;
        }
        EXPECT_EQ(orvane::Described(layout.format), orvane::Described(c.format));
        EXPECT_TRUE(layout.format == c.format);
        EXPECT_EQ(layout.hiddenBands, c.hidden);
        if (c.road != TiffRoad::Words || c.format.HasAlpha()) continue;
        // No alpha in the file: none in the words.
        RowsStatus status;
        const std::unique_ptr<orvane::codec::PictureRows> words = orvane::codec::OpenPictureRows(path.c_str(), status);
        ASSERT_NE(words, nullptr) << Named(status.problem);
        std::vector<std::uint32_t> got(static_cast<std::size_t>(kWidth) * kHeight);
        ASSERT_EQ(words->Read(got.data(), kWidth, kHeight).problem, RowsProblem::None);
        for (const std::uint32_t word : got) ASSERT_EQ(word >> 24, 0xFFu);
    }
}

}  // namespace
