// The batch command's row readers (codec/PictureRows.h) on files written to
// disk: every layout that streams gives, band by band, exactly the rows the
// dialog's whole-picture decoder gives; the others are sent the whole way;
// damaged, cut short, missing and over-large files fail with their reason.
#include "codec/jpeg/JpegWarnings.h"
#include "codec/PictureRows.h"
#include "platform/ole/PictureDecoder.h"

#include "DamagedPictures.h"
#include "PictureFiles.h"
#include "RowReaderTesting.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <png.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using orvane::codec::OpenPictureRows;
using orvane::codec::PictureRows;
using orvane::codec::RowsProblem;
using orvane::codec::RowsStatus;
using orvane::test::Argb;
using orvane::test::BmpSpec;
using orvane::test::Bytes;
using orvane::test::Hex;
using orvane::test::Mix;
using orvane::test::TempDir;

// Odd sizes, so that a band of 7 ends short and BMP rows need padding.
constexpr int kWidth = 37, kHeight = 23;

Argb Colour(int x, int y) { return 0xFF000000u | (Mix(x, y, 0) & 0xFFFFFF); }
// Smooth, so that JPEG's blocks differ from row to row but stay close to it.
Argb Smooth(int x, int y) {
    return 0xFF000000u | std::uint32_t(x * 6) << 16 | std::uint32_t(y * 10) << 8 | std::uint32_t((x + y) * 4);
}
// A third of the pixels transparent.
Argb WithAlpha(int x, int y) { return (x + y) % 3 == 0 ? (Mix(x, y, 1) & 0x00FFFFFFu) : Colour(x, y); }

BmpSpec Bmp(int bitCount, bool topDown = false, std::uint32_t compression = orvane::test::kBiRgb, int width = kWidth,
            int height = kHeight) {
    BmpSpec spec;
    spec.width = width;
    spec.height = height;
    spec.bitCount = bitCount;
    spec.topDown = topDown;
    spec.compression = compression;
    if (bitCount <= 8)
        for (int i = 0; i < (1 << bitCount); ++i) spec.palette.push_back(Colour(i, 99));
    return spec;
}

Bytes BmpOf(const BmpSpec& spec) {
    return orvane::test::BmpFile(spec, [&](int x, int y) {
        const std::uint32_t v = Mix(x, y, 2);
        return spec.bitCount <= 8 ? v % (1u << spec.bitCount) : spec.bitCount == 16 ? v & 0xFFFF : v & 0xFFFFFF;
    });
}

Bytes Bitfields565() {
    BmpSpec spec = Bmp(16, false, orvane::test::kBiBitfields);
    spec.masks[0] = 0xF800, spec.masks[1] = 0x07E0, spec.masks[2] = 0x001F;
    return BmpOf(spec);
}

Bytes RleBmp(int bitCount) {
    const BmpSpec spec = Bmp(bitCount, false, bitCount == 8 ? orvane::test::kBiRle8 : orvane::test::kBiRle4);
    return orvane::test::BmpWithPixelData(spec, orvane::test::RleRuns(spec, [&](int x, int y) {
                                              return Mix(x, y, 3) % (1u << bitCount);
                                          }));
}

void Collect(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
void NoFlush(png_structp) {}

// A PNG written with libpng, samples from Mix; a palette or transparent
// colour (sample value 1) when asked for.
Bytes LibPng(int colourType, int depth, bool transparency, bool interlaced) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, Collect, NoFlush);
    png_set_IHDR(png, info, kWidth, kHeight, depth, colourType, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette(std::size_t(1) << depth);
        for (std::size_t i = 0; i < palette.size(); ++i)
            palette[i] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                          static_cast<png_byte>(i * 97)};
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (transparency) {
            std::vector<png_byte> alphas((palette.size() + 1) / 2);
            for (std::size_t i = 0; i < alphas.size(); ++i) alphas[i] = static_cast<png_byte>(i * 71);
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
    } else if (transparency) {
        png_color_16 key{};
        key.gray = key.red = key.green = key.blue = 1;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    const int channels = colourType == PNG_COLOR_TYPE_RGB          ? 3
                         : colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                         : colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                   : 1;
    const std::size_t rowBytes = (static_cast<std::size_t>(kWidth) * channels * depth + 7) / 8;
    std::vector<Bytes> rows(kHeight, Bytes(rowBytes, 0));
    std::vector<png_bytep> pointers;
    const std::uint32_t max = depth == 16 ? 0xFFFF : (1u << depth) - 1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < channels; ++c) {
                const std::uint32_t v = (x + 3 * y) % 4 == 0 ? 1 : Mix(x, y, c) & max;
                const std::size_t bit = (static_cast<std::size_t>(x) * channels + c) * depth;
                if (depth == 16) {
                    rows[y][bit / 8] = static_cast<unsigned char>(v >> 8);
                    rows[y][bit / 8 + 1] = static_cast<unsigned char>(v);
                } else {
                    rows[y][bit / 8] |= static_cast<unsigned char>(v << (8 - depth - bit % 8));
                }
            }
        pointers.push_back(rows[y].data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// A JPEG written with libjpeg: grey (1 component), YCbCr from RGB (3) or
// CMYK (4, with the Adobe marker libjpeg writes), baseline or progressive.
Bytes LibJpeg(int components, bool progressive, int width = kWidth, int height = kHeight) {
    return orvane::test::LibjpegWritten(
        width, height, components,
        [&](jpeg_compress_struct& c) {
            jpeg_set_quality(&c, 90, TRUE);
            if (progressive) jpeg_simple_progression(&c);
        },
        [](int x, int y, int k) { return static_cast<unsigned char>(Smooth(x, y) >> (8 * (k % 3))); });
}

struct PictureCase {
    std::string name;
    std::function<Bytes()> make;
};
void PrintTo(const PictureCase& c, std::ostream* out) { *out << c.name; }
std::string CaseName(const ::testing::TestParamInfo<PictureCase>& info) { return info.param.name; }

// Every layout the row readers read.
std::vector<PictureCase> Streaming() {
    return {
        {"bmp_1bit", [] { return BmpOf(Bmp(1)); }},
        {"bmp_4bit", [] { return BmpOf(Bmp(4)); }},
        {"bmp_8bit", [] { return BmpOf(Bmp(8)); }},
        {"bmp_8bit_top_down", [] { return BmpOf(Bmp(8, true)); }},
        {"bmp_16bit", [] { return BmpOf(Bmp(16)); }},
        {"bmp_565", Bitfields565},
        {"bmp_24bit", [] { return BmpOf(Bmp(24)); }},
        {"bmp_24bit_top_down", [] { return BmpOf(Bmp(24, true)); }},
        {"bmp_32bit", [] { return BmpOf(Bmp(32)); }},
        // Rows beyond one read of the reader (1 MiB), bottom-up and top-down.
        {"bmp_24bit_large", [] { return BmpOf(Bmp(24, false, orvane::test::kBiRgb, 1001, 400)); }},
        {"bmp_24bit_large_top_down", [] { return BmpOf(Bmp(24, true, orvane::test::kBiRgb, 1001, 400)); }},
        {"bmp_by_qt", [] { return orvane::test::Encoded("bmp", kWidth, kHeight, Colour); }},
        {"png_by_qt", [] { return orvane::test::Encoded("png", kWidth, kHeight, WithAlpha); }},
        {"png_grey1", [] { return LibPng(PNG_COLOR_TYPE_GRAY, 1, false, false); }},
        {"png_grey16_trns", [] { return LibPng(PNG_COLOR_TYPE_GRAY, 16, true, false); }},
        {"png_palette4_trns", [] { return LibPng(PNG_COLOR_TYPE_PALETTE, 4, true, false); }},
        {"png_rgb8_trns", [] { return LibPng(PNG_COLOR_TYPE_RGB, 8, true, false); }},
        {"png_rgb16", [] { return LibPng(PNG_COLOR_TYPE_RGB, 16, false, false); }},
        {"png_grey_alpha8", [] { return LibPng(PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false); }},
        {"png_rgba16", [] { return LibPng(PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false); }},
        {"jpeg_by_qt_50", [] { return orvane::test::Encoded("jpg", kWidth, kHeight, Smooth, 50); }},
        {"jpeg_by_qt_100", [] { return orvane::test::Encoded("jpg", kWidth, kHeight, Colour, 100); }},
        {"jpeg_grey", [] { return LibJpeg(1, false); }},
        {"jpeg_colour", [] { return LibJpeg(3, false); }},
        {"jpeg_cmyk", [] { return LibJpeg(4, false); }},
    };
}

// Readable, but only whole.
std::vector<PictureCase> OnlyWhole() {
    return {
        {"bmp_rle8", [] { return RleBmp(8); }},
        {"bmp_rle4", [] { return RleBmp(4); }},
        {"png_interlaced", [] { return LibPng(PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true); }},
        {"jpeg_progressive", [] { return LibJpeg(3, true); }},
        {"gif",
         [] {
             return orvane::test::GifFile(kWidth, kHeight, {0xFF000000, 0xFFFFFFFF, 0xFFFF0000},
                                          [](int x, int y) { return std::uint32_t(x + y) % 3; });
         }},
        {"ico", [] { return orvane::test::Encoded("ico", 16, 16, WithAlpha); }},
        {"tiff", [] { return orvane::test::Encoded("tiff", kWidth, kHeight, Colour); }},
        {"webp", [] { return orvane::test::Encoded("webp", kWidth, kHeight, Colour, 100); }},
        {"tga", [] { return orvane::test::TgaFile(kWidth, kHeight, 32, WithAlpha); }},
    };
}

std::string Written(const TempDir& folder, const std::string& name, const Bytes& bytes) {
    const std::string path = folder.File(name);
    orvane::test::WriteBytes(path, bytes);
    return path;
}

const char* NameOf(RowsProblem problem) {
    switch (problem) {
        case RowsProblem::None: return "None";
        case RowsProblem::Whole: return "Whole";
        case RowsProblem::System: return "System";
        case RowsProblem::NotAPicture: return "NotAPicture";
        case RowsProblem::Damaged: return "Damaged";
        case RowsProblem::TooLarge: return "TooLarge";
        case RowsProblem::OutOfMemory: return "OutOfMemory";
    }
    return "?";
}

// Every row of the file at `path`, read `band` rows a call into rows wider
// than the picture (a stride of width + 3 words); the first problem met.
struct AllRows {
    RowsProblem problem = RowsProblem::None;
    int width = 0, height = 0;
    std::vector<std::uint32_t> words;  // row y at y * (width + 3)
};
AllRows ReadAll(const std::string& path, int band) {
    AllRows all;
    RowsStatus status;
    std::unique_ptr<PictureRows> rows = OpenPictureRows(path.c_str(), status);
    if (rows == nullptr) {
        all.problem = status.problem;
        return all;
    }
    all.width = rows->Width();
    all.height = rows->Height();
    const std::ptrdiff_t stride = all.width + 3;
    all.words.assign(static_cast<std::size_t>(stride) * all.height, 0xDEADBEEF);
    for (int y = 0; y < all.height; y += band) {
        const int count = std::min(band, all.height - y);
        const RowsStatus read = rows->Read(all.words.data() + y * stride, stride, count);
        if (read.problem != RowsProblem::None) {
            all.problem = read.problem;
            return all;
        }
    }
    return all;
}

// The rows equal the whole-picture decoder's, word for word.
::testing::AssertionResult SameAsWhole(const AllRows& rows, const Bytes& file) {
    HRESULT result = E_FAIL;
    const std::unique_ptr<DecodedPicture> whole = DecodePicture(file.data(), file.size(), &result);
    if (whole == nullptr)
        return ::testing::AssertionFailure() << "the whole-picture decoder refused it: " << Hex(result);
    if (rows.problem != RowsProblem::None)
        return ::testing::AssertionFailure() << "rows failed: " << NameOf(rows.problem);
    if (rows.width != whole->Width() || rows.height != whole->Height())
        return ::testing::AssertionFailure() << "size " << rows.width << " x " << rows.height << ", whole "
                                             << whole->Width() << " x " << whole->Height();
    for (int y = 0; y < rows.height; ++y)
        for (int x = 0; x < rows.width; ++x) {
            const std::uint32_t got = rows.words[static_cast<std::size_t>(y) * (rows.width + 3) + x];
            if (got != whole->Row(y)[x])
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << "): " << Hex(got) << ", whole " << Hex(whole->Row(y)[x]);
        }
    return ::testing::AssertionSuccess();
}

class StreamingFile : public ::testing::TestWithParam<PictureCase> {};

TEST_P(StreamingFile, GivesTheWholeDecodersRowsInEveryBandSize) {
    const Bytes file = GetParam().make();
    ASSERT_FALSE(file.empty());
    TempDir folder;
    const std::string path = Written(folder, "picture", file);
    for (int band : {1, 7, 1 << 20}) {
        const AllRows rows = ReadAll(path, band);
        EXPECT_TRUE(SameAsWhole(rows, file)) << "bands of " << band;
        // Nothing written beside the rows, where the stride leaves room.
        for (int y = 0; y < rows.height; ++y)
            for (int x = rows.width; x < rows.width + 3; ++x)
                ASSERT_EQ(rows.words[static_cast<std::size_t>(y) * (rows.width + 3) + x], 0xDEADBEEFu);
    }
}

// A call for no rows reads nothing, before the first row and after the last.
TEST_P(StreamingFile, NoRowsAskedForIsNoFailure) {
    TempDir folder;
    const std::string path = Written(folder, "picture", GetParam().make());
    RowsStatus status;
    std::unique_ptr<PictureRows> rows = OpenPictureRows(path.c_str(), status);
    ASSERT_NE(rows, nullptr) << NameOf(status.problem);
    std::vector<std::uint32_t> all(static_cast<std::size_t>(rows->Width()) * rows->Height());
    EXPECT_STREQ(NameOf(rows->Read(all.data(), rows->Width(), 0).problem), "None");
    EXPECT_STREQ(NameOf(rows->Read(all.data(), rows->Width(), rows->Height()).problem), "None");
    EXPECT_STREQ(NameOf(rows->Read(all.data(), rows->Width(), 0).problem), "None");
}

// Cut at several places, and each cut file fails as damaged, opening or
// reading, where the whole-picture decoder fails too.
TEST_P(StreamingFile, CutShortIsDamaged) {
    const Bytes file = GetParam().make();
    TempDir folder;
    for (std::size_t keep : {std::size_t(20), file.size() / 3, file.size() * 2 / 3}) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(keep));
        const std::string path = Written(folder, "cut", cut);
        HRESULT result = S_OK;
        EXPECT_EQ(DecodePicture(cut.data(), cut.size(), &result), nullptr) << "kept " << keep;
        for (int band : {1, 7})
            EXPECT_STREQ(NameOf(ReadAll(path, band).problem), "Damaged") << "kept " << keep << ", bands of " << band;
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, StreamingFile, ::testing::ValuesIn(Streaming()), CaseName);

class WholeOnlyFile : public ::testing::TestWithParam<PictureCase> {};

TEST_P(WholeOnlyFile, IsLeftToTheWholeDecoder) {
    const Bytes file = GetParam().make();
    ASSERT_FALSE(file.empty());
    HRESULT result = E_FAIL;
    ASSERT_NE(DecodePicture(file.data(), file.size(), &result), nullptr) << Hex(result);
    TempDir folder;
    RowsStatus status;
    EXPECT_EQ(OpenPictureRows(Written(folder, "picture", file).c_str(), status), nullptr);
    EXPECT_STREQ(NameOf(status.problem), "Whole");
}

INSTANTIATE_TEST_SUITE_P(Corpus, WholeOnlyFile, ::testing::ValuesIn(OnlyWhole()), CaseName);

// Files that hold their size but whose data is broken.
Bytes PngWithBrokenData() {
    Bytes png = LibPng(PNG_COLOR_TYPE_RGB, 8, false, false);
    // The byte in the middle of the file lies in the image data: its checksum fails.
    png[png.size() / 2] ^= 0x55;
    return png;
}
Bytes JpegEndingEarlyWithItsEndMarker() {
    Bytes jpeg = LibJpeg(3, false, 64, 64);
    jpeg.resize(jpeg.size() * 2 / 3);
    jpeg.push_back(0xFF);
    jpeg.push_back(0xD9);
    return jpeg;
}
Bytes BmpWithOddMasks() {
    BmpSpec spec = Bmp(16, false, orvane::test::kBiBitfields);
    spec.masks[0] = 0xF00F, spec.masks[1] = 0x07E0, spec.masks[2] = 0x001F;  // red's bits apart
    return BmpOf(spec);
}

// Damaged data that libjpeg and libtiff decode anyway, warning and making up
// rows, is damaged on both roads as well.
TEST(PictureRows, DamagedDataIsDamaged) {
    const PictureCase cases[] = {
        {"png_checksum", PngWithBrokenData},
        {"jpeg_short_data", JpegEndingEarlyWithItsEndMarker},
        {"bmp_masks", BmpWithOddMasks},
        {"jpeg_arithmetic_byte_flipped", orvane::test::ArithmeticJpegWithAFlippedByte},
        {"jpeg_restart_interval_zeroed", orvane::test::JpegWithZeroedBytesInARestartInterval},
        {"tiff_jpeg_strip_cut_in_half", orvane::test::JpegTiffWithAStripCutInHalf},
    };
    TempDir folder;
    for (const PictureCase& c : cases) {
        const Bytes file = c.make();
        HRESULT result = S_OK;
        EXPECT_EQ(DecodePicture(file.data(), file.size(), &result), nullptr) << c.name;
        EXPECT_STREQ(NameOf(ReadAll(Written(folder, c.name, file), 7).problem), "Damaged") << c.name;
    }
}

TEST(PictureRows, OtherBytesAreNoPicture) {
    const Bytes cases[] = {{}, {'h', 'e', 'l', 'l', 'o', '\n'}, Bytes(100, 0xAB), {'B'}};
    TempDir folder;
    for (const Bytes& file : cases) {
        RowsStatus status;
        EXPECT_EQ(OpenPictureRows(Written(folder, "other", file).c_str(), status), nullptr);
        EXPECT_STREQ(NameOf(status.problem), "NotAPicture") << file.size() << " bytes";
    }
}

TEST(PictureRows, AFileThatCannotBeOpenedGivesTheSystemsReason) {
    TempDir folder;
    RowsStatus status;
    EXPECT_EQ(OpenPictureRows(folder.File("missing.png").c_str(), status), nullptr);
    EXPECT_STREQ(NameOf(status.problem), "System");
    EXPECT_EQ(status.systemError, ENOENT);
    status = RowsStatus{};
    EXPECT_EQ(OpenPictureRows(folder.Path().c_str(), status), nullptr);
    EXPECT_STREQ(NameOf(status.problem), "System");
    EXPECT_EQ(status.systemError, EISDIR);
}

// A JPEG whose frame header claims another size.
Bytes JpegWithHeaderSize(Bytes jpeg, int width, int height) {
    for (std::size_t at = 2; at + 9 < jpeg.size(); at += 2u + (jpeg[at + 2] << 8 | jpeg[at + 3])) {
        if (jpeg[at + 1] == 0xC0 || jpeg[at + 1] == 0xC2) {
            jpeg[at + 5] = static_cast<unsigned char>(height >> 8), jpeg[at + 6] = static_cast<unsigned char>(height);
            jpeg[at + 7] = static_cast<unsigned char>(width >> 8), jpeg[at + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return jpeg;
}

// Headers that claim far more than the file holds: the reader refuses them
// from the header, or opens with memory for a band at most and fails as
// damaged where the data ends, never asking for the whole picture's memory
// (tens of gigabytes here).
TEST(PictureRows, AHeaderClaimingAHugePictureFailsAtItsData) {
    const PictureCase cases[] = {
        {"png",
         [] { return orvane::test::PngWithHeaderSize(LibPng(PNG_COLOR_TYPE_RGB, 8, false, false), 100000, 100000); }},
        {"jpeg", [] { return JpegWithHeaderSize(LibJpeg(3, false), 60000, 60000); }},
        {"bmp",
         [] {
             Bytes bmp = BmpOf(Bmp(24));
             const Bytes size = {0xA0, 0x86, 0x01, 0x00};  // 100000
             std::copy(size.begin(), size.end(), bmp.begin() + 18);
             std::copy(size.begin(), size.end(), bmp.begin() + 22);
             return bmp;
         }},
    };
    TempDir folder;
    for (const PictureCase& c : cases) {
        const std::string path = Written(folder, c.name, c.make());
        RowsStatus status;
        std::unique_ptr<PictureRows> rows = OpenPictureRows(path.c_str(), status);
        if (rows == nullptr) {
            EXPECT_STREQ(NameOf(status.problem), "Damaged") << c.name;
            continue;
        }
        std::vector<std::uint32_t> band(static_cast<std::size_t>(rows->Width()) * 7);
        RowsStatus read;
        for (int y = 0; y < rows->Height() && read.problem == RowsProblem::None; y += 7)
            read = rows->Read(band.data(), rows->Width(), std::min(7, rows->Height() - y));
        EXPECT_STREQ(NameOf(read.problem), "Damaged") << c.name;
        // No further rows after a failure.
        EXPECT_STREQ(NameOf(rows->Read(band.data(), rows->Width(), 1).problem), "Damaged") << c.name;
    }
}

// libjpeg's warnings known only by their text, as libtiff's JPEG codec
// passes them on, judged as the JPEG reader judges their codes.
TEST(PictureRows, LibjpegWarningsByTheirTextAreJudgedAsByTheirCode) {
    const struct {
        const char* text;
        bool damage;
    } cases[] = {
        {"Premature end of JPEG file", true},
        {"Corrupt JPEG data: bad arithmetic code", true},
        {"Corrupt JPEG data: bad Huffman code", true},
        {"Corrupt JPEG data: premature end of data segment", true},
        {"Corrupt JPEG data: found marker 0xd9 instead of RST3", true},
        {"Corrupt JPEG data: 4 extraneous bytes before marker 0xd5", true},
        {"Corrupt JPEG data: 4 extraneous bytes before marker 0xd9", false},
        {"Warning: unknown JFIF revision number 3.01", false},
        {"Unknown Adobe color transform code 7", false},
        {"Corrupt JPEG data: bad ICC marker", false},
        {"Corrupt JPEG data: bad ICC marker, and more", true},  // not libjpeg's words: damage
        {"", true},
    };
    for (const auto& c : cases) EXPECT_EQ(orvane::codec::JpegWarningTextMeansDamage(c.text), c.damage) << c.text;
}

// Headers claiming more pixels than the file's bytes can describe are refused
// as damaged before anything is set aside for their rows (libpng's two rows
// of 100,000,000 pixels alone are 1.6 GB), as the whole-picture decoder
// refuses them; so is a chunk claiming more than the file holds.
TEST(PictureRows, AHeaderClaimingMoreThanTheFileHoldsIsRefusedBeforeItsRows) {
    const PictureCase cases[] = {
        {"png_8bit_100000000_by_2", [] { return orvane::test::PngClaiming(100000000, 2, 8); }},
        {"png_16bit_100000000_by_2", [] { return orvane::test::PngClaiming(100000000, 2, 16); }},
        {"png_text_chunk_of_2_gib", [] { return orvane::test::PngWithATextChunkClaiming(0x7FFFFFF0u); }},
        {"jpeg_30000_by_20000", [] { return JpegWithHeaderSize(LibJpeg(3, false), 30000, 20000); }},
    };
    TempDir folder;
    for (const PictureCase& c : cases) {
        const Bytes file = c.make();
        RowsStatus status;
        EXPECT_EQ(OpenPictureRows(Written(folder, c.name, file).c_str(), status), nullptr) << c.name;
        EXPECT_STREQ(NameOf(status.problem), "Damaged") << c.name;
        HRESULT result = S_OK;
        EXPECT_EQ(DecodePicture(file.data(), file.size(), &result), nullptr) << c.name;
    }
}

// The same inks come out as the same colours from files libjpeg writes with
// the Adobe marker (inks stored inverted) and without it (stored as they
// are), through the row reader and the whole-picture decoder alike.
TEST(PictureRows, CmykInksBecomeTheirColoursWithAndWithoutTheAdobeMarker) {
    struct Expected {
        orvane::test::Inks inks;
        Argb colour;
    };
    const Expected blocks[] = {
        {{0, 0, 0, 0}, 0xFFFFFFFF},       // no ink: white
        {{0, 0, 0, 255}, 0xFF000000},     // black
        {{255, 0, 0, 0}, 0xFF00FFFF},     // cyan
        {{0, 255, 0, 0}, 0xFFFF00FF},     // magenta
        {{0, 0, 255, 0}, 0xFFFFFF00},     // yellow
        {{0, 128, 255, 64}, 0xFFBF5F00},  // 191 = 255 * 191 / 255, 95 = 127 * 191 / 255
        {{200, 30, 100, 0}, 0xFF37E19B},  // 55, 225, 155
    };
    std::vector<orvane::test::Inks> inks;
    for (const Expected& e : blocks) inks.push_back(e.inks);
    TempDir folder;
    for (bool adobe : {true, false}) {
        SCOPED_TRACE(adobe ? "with the Adobe marker" : "without the Adobe marker");
        const Bytes file = orvane::test::CmykJpeg(inks, adobe);
        const AllRows rows = ReadAll(Written(folder, "cmyk.jpg", file), 7);
        ASSERT_STREQ(NameOf(rows.problem), "None");
        HRESULT result = E_FAIL;
        const std::unique_ptr<DecodedPicture> whole = DecodePicture(file.data(), file.size(), &result);
        ASSERT_NE(whole, nullptr) << Hex(result);
        for (std::size_t i = 0; i < std::size(blocks); ++i) {
            const int x = 16 * static_cast<int>(i) + 8, y = 8;
            for (const std::uint32_t got :
                 {rows.words[static_cast<std::size_t>(y) * (rows.width + 3) + x], whole->Row(y)[x]})
                for (int shift : {0, 8, 16, 24}) {
                    const int want = static_cast<int>(blocks[i].colour >> shift & 0xFF);
                    const int have = static_cast<int>(got >> shift & 0xFF);
                    // Quality 100 on flat blocks: within a step or two of rounding.
                    EXPECT_NEAR(have, want, 2)
                        << "block " << i << ": " << Hex(got) << ", expected " << Hex(blocks[i].colour);
                }
        }
    }
}

// A sparse BMP of more than 2 GiB whose pixels, as 32-bit words, are more
// than the whole-picture decoder takes: the row reader opens it and reads its
// top rows, which a bottom-up file stores at its end, beyond 2^31.
TEST(PictureRows, ReadsAFileBeyond2GiBWithMorePixelsThanAWholePictureMayHave) {
    constexpr int kWide = 16384, kTall = 45000;
    BmpSpec spec = Bmp(24, false, orvane::test::kBiRgb, 1, 1);
    Bytes head = orvane::test::BmpFile(spec, [](int, int) { return 0u; });
    head.resize(54);
    const std::uint32_t stride = kWide * 3;
    const Bytes width = {0x00, 0x40, 0x00, 0x00}, height = {0xC8, 0xAF, 0x00, 0x00};  // 16384, 45000
    std::copy(width.begin(), width.end(), head.begin() + 18);
    std::copy(height.begin(), height.end(), head.begin() + 22);
    const std::uint64_t size = 54 + std::uint64_t(stride) * kTall;
    ASSERT_GT(size, std::uint64_t(1) << 31);

    TempDir folder;
    const std::string path = folder.File("sparse.bmp");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const unsigned char topLeft[3] = {0x01, 0x02, 0x03};  // blue, green, red
    const bool made = ::ftruncate(fd, static_cast<off_t>(size)) == 0 &&
                      ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size()) &&
                      ::pwrite(fd, topLeft, 3, static_cast<off_t>(size - stride)) == 3;
    ::close(fd);
    if (!made) GTEST_SKIP() << "the temporary folder takes no sparse file of " << size << " bytes";

    RowsStatus status;
    std::unique_ptr<PictureRows> rows = OpenPictureRows(path.c_str(), status);
    ASSERT_NE(rows, nullptr) << NameOf(status.problem);
    EXPECT_EQ(rows->Width(), kWide);
    EXPECT_EQ(rows->Height(), kTall);
    std::vector<std::uint32_t> band(static_cast<std::size_t>(kWide) * 7);
    ASSERT_EQ(rows->Read(band.data(), kWide, 7).problem, RowsProblem::None);
    EXPECT_EQ(Hex(band[0]), Hex(0xFF030201u));
    EXPECT_EQ(Hex(band[1]), Hex(0xFF000000u));
}

}  // namespace
