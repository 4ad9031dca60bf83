#include "raster/VideoBuffer.h"

#include "PictureFiles.h"
#include "TestSupport.h"
#include "platform/testing/FaultInjection.h"
#include "raster/PictureIo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace orvane::test;
using orvane::ReadProblem;

namespace {
constexpr Argb kRed = 0xFFFF0000;
constexpr Argb kClear = 0x00000000;
const std::vector<Argb> kPalette = {kRed,       0xFF0000FF, 0xFF00FF00, 0xFFFFFFFF,
                                    0xFF000000, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};

// The test picture: 7 x 5, its top row red, the rest a pattern of the
// palette's colours whose channels are all 0 or 255, so that every layout
// can hold them exactly.
constexpr int kWidth = 7;
constexpr int kHeight = 5;
std::uint32_t Index(int x, int y) { return y == 0 ? 0 : 1 + (x + 2 * y) % 7; }
std::uint32_t TwoColourIndex(int x, int y) { return y == 0 ? 0 : (x + y) % 2; }
Argb Colour(int x, int y) { return kPalette[Index(x, y)]; }
Argb TwoColour(int x, int y) { return kPalette[TwoColourIndex(x, y)]; }
// The same with pixel (2, 3) transparent, for the formats that have alpha.
Argb ColourWithHole(int x, int y) { return x == 2 && y == 3 ? kClear : Colour(x, y); }

// 16-bit values of the palette colours: each channel 0 or full.
std::uint32_t Pack555(int x, int y) {
    const Argb c = Colour(x, y);
    return ((c >> 16 & 0xFF) ? 0x7C00u : 0) | ((c >> 8 & 0xFF) ? 0x03E0u : 0) | ((c & 0xFF) ? 0x001Fu : 0);
}
std::uint32_t Pack565(int x, int y) {
    const Argb c = Colour(x, y);
    return ((c >> 16 & 0xFF) ? 0xF800u : 0) | ((c >> 8 & 0xFF) ? 0x07E0u : 0) | ((c & 0xFF) ? 0x001Fu : 0);
}

BmpSpec Bmp(int bitCount, std::uint32_t compression = kBiRgb, bool topDown = false) {
    BmpSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.bitCount = bitCount;
    spec.compression = compression;
    spec.topDown = topDown;
    if (bitCount == 1) spec.palette = {kPalette[0], kPalette[1]};
    if (bitCount == 4 || bitCount == 8) spec.palette = kPalette;
    return spec;
}

Bytes Bitfields565() {
    BmpSpec spec = Bmp(16, kBiBitfields);
    spec.masks[0] = 0xF800;
    spec.masks[1] = 0x07E0;
    spec.masks[2] = 0x001F;
    return BmpFile(spec, Pack565);
}

// A blocky picture for JPEG, whose colour blocks, as large as its coding
// units, survive its compression: the top half red, the bottom half green on
// the left and blue on the right.
Argb Blocks(int x, int y) { return y < 16 ? kRed : x < 16 ? 0xFF00FF00 : 0xFF0000FF; }

struct FormatCase {
    const char* name;
    std::function<Bytes()> file;
    int width, height;
    PixelFunction expected;
    int tolerance;  // per channel, for lossy formats and layouts narrower than 8 bits a channel
    // The pixels compared; JPEG's smoothing of colour across its coding units
    // leaves the rows next to a colour edge out.
    std::function<bool(int x, int yFromTop)> compared = [](int, int) { return true; };
};

// Wine draws a picture with transparent parts over the pixels it leaves clear
// too, their alpha byte set to 0: they no longer hold the key colour word, and
// the pixel pass makes them the key's red, green and blue, opaque.
constexpr std::uint32_t kClearUnderWine = 0xFF7EFFFE;

// The real platform's decoder reads BMP, JPEG, GIF and ICO, and Wine's PNG as
// well; the layer reads the other formats of the table through Qt.
bool ReadOnTheRealPlatform(const std::string& name) {
    if (name == "png") return UnderWine();
    return name.rfind("bmp", 0) == 0 || name == "jpeg" || name == "gif" || name == "ico";
}

::testing::AssertionResult LoadedAs(const VideoBuffer& buffer, const FormatCase& c) {
    if (buffer.m_width != c.width || buffer.m_height != c.height)
        return ::testing::AssertionFailure() << "size " << buffer.m_width << " x " << buffer.m_height;
    for (int yFromTop = 0; yFromTop < c.height; ++yFromTop) {
        for (int x = 0; x < c.width; ++x) {
            if (!c.compared(x, yFromTop)) continue;
            const DWORD actual = buffer.GetPixel(x, c.height - 1 - yFromTop);
            const Argb colour = c.expected(x, yFromTop);
            const std::uint32_t expected = (colour >> 24) == 0 && UnderWine() ? kClearUnderWine : LoadedWord(colour);
            bool withinTolerance = (actual >> 24) == (expected >> 24);
            for (int channel = 0; channel < 3; ++channel) {
                const int a = actual >> (8 * channel) & 0xFF;
                const int e = expected >> (8 * channel) & 0xFF;
                withinTolerance = withinTolerance && std::abs(a - e) <= c.tolerance;
            }
            if (!withinTolerance)
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << yFromTop << " from the top) is "
                                                     << Hex(actual) << ", expected " << Hex(expected);
        }
    }
    return ::testing::AssertionSuccess();
}

void PrintTo(const FormatCase& c, std::ostream* out) { *out << c.name; }

class LoadPictureFormats : public ::testing::TestWithParam<FormatCase> {};

// Our reader widens 5-bit channels by repeating their bits (31 -> 255); the
// real platform's decoder, in the Windows build, is not ours to hold to that.
#ifdef _WIN32
constexpr int kFiveBitShift = 7;
#else
constexpr int kFiveBitShift = 0;
#endif

const FormatCase kFormatCases[] = {
    {"bmp_1bit", [] { return BmpFile(Bmp(1), TwoColourIndex); }, kWidth, kHeight, TwoColour, 0},
    {"bmp_4bit", [] { return BmpFile(Bmp(4), Index); }, kWidth, kHeight, Colour, 0},
    {"bmp_8bit", [] { return BmpFile(Bmp(8), Index); }, kWidth, kHeight, Colour, 0},
    {"bmp_16bit_555", [] { return BmpFile(Bmp(16), Pack555); }, kWidth, kHeight, Colour, kFiveBitShift},
    {"bmp_16bit_565", Bitfields565, kWidth, kHeight, Colour, kFiveBitShift},
    {"bmp_24bit_bottom_up", [] { return BmpFile(Bmp(24), Colour); }, kWidth, kHeight, Colour, 0},
    {"bmp_24bit_top_down", [] { return BmpFile(Bmp(24, kBiRgb, true), Colour); }, kWidth, kHeight, Colour, 0},
    {"bmp_32bit", [] { return BmpFile(Bmp(32), Colour); }, kWidth, kHeight, Colour, 0},
    {"bmp_rle8", [] { return BmpWithPixelData(Bmp(8, kBiRle8), RleRuns(Bmp(8, kBiRle8), Index)); }, kWidth, kHeight,
     Colour, 0},
    {"bmp_rle4", [] { return BmpWithPixelData(Bmp(4, kBiRle4), RleRuns(Bmp(4, kBiRle4), Index)); }, kWidth, kHeight,
     Colour, 0},
    {"png", [] { return Encoded("png", kWidth, kHeight, ColourWithHole); }, kWidth, kHeight, ColourWithHole, 0},
    {"jpeg", [] { return Encoded("jpg", 32, 32, Blocks, 100); }, 32, 32, Blocks, 12,
     [](int x, int y) { return std::abs(2 * y - 31) > 4 && (y < 16 || std::abs(2 * x - 31) > 4); }},
    {"gif",
     [] {
         return GifFile(
             kWidth, kHeight, kPalette, [](int x, int y) { return x == 2 && y == 3 ? 200 : Index(x, y); }, 200);
     },
     kWidth, kHeight, ColourWithHole, 0},
    {"ico", [] { return Encoded("ico", kWidth, kHeight, ColourWithHole); }, kWidth, kHeight, ColourWithHole, 0},
    {"tiff", [] { return Encoded("tiff", kWidth, kHeight, ColourWithHole); }, kWidth, kHeight, ColourWithHole, 0},
    {"webp", [] { return Encoded("webp", kWidth, kHeight, ColourWithHole, 100); }, kWidth, kHeight, ColourWithHole, 0},
    {"tga_24bit", [] { return TgaFile(kWidth, kHeight, 24, Colour); }, kWidth, kHeight, Colour, 0},
    {"tga_32bit", [] { return TgaFile(kWidth, kHeight, 32, ColourWithHole); }, kWidth, kHeight, ColourWithHole, 0},
};

TEST_P(LoadPictureFormats, LoadsUprightAtItsSizeWithAlphaWherePainted) {
    const FormatCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File(std::string("picture.") + c.name);
    const Bytes file = c.file();
    if (file.empty()) GTEST_SKIP() << "the platform here has no writer for this format";
    WriteBytes(path, file);
    VideoBuffer buffer;
    if (kOnRealPlatform && !ReadOnTheRealPlatform(c.name)) {
        EXPECT_EQ(buffer.LoadPicture(path.c_str()), -1) << "the real platform's decoder does not read it";
        return;
    }
    ASSERT_EQ(buffer.LoadPicture(path.c_str()), 0);
    EXPECT_TRUE(LoadedAs(buffer, c));
}

INSTANTIATE_TEST_SUITE_P(EachFormat, LoadPictureFormats, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Loaded a band of rows at a time, a picture a few bands tall, with clear
// pixels in every band, comes out as a small one does: every row in its
// place, painted or clear.
bool ClearInBands(int x, int y) { return x % 97 == 5 && y % 101 == 7; }
Argb ColourWithHolesInBands(int x, int y) { return ClearInBands(x, y) ? kClear : Colour(x, y); }

// A GIF of that kind, written to `path`.
FormatCase GifWithHolesInBands(int width, int height, const std::string& path) {
    const FormatCase c{"gif",
                       [width, height] {
                           return GifFile(
                               width, height, kPalette,
                               [](int x, int y) { return ClearInBands(x, y) ? 200u : Index(x, y); }, 200);
                       },
                       width,
                       height,
                       ColourWithHolesInBands,
                       0};
    WriteBytes(path, c.file());
    return c;
}

TEST(LoadPicture, APictureManyBandsTallLoadsLikeASmallOne) {
    TempDir dir;
    const std::string path = dir.File("tall.gif");
    const FormatCase c = GifWithHolesInBands(700, 900, path);
    VideoBuffer buffer;
    ASSERT_EQ(buffer.LoadPicture(path.c_str()), 0);
    EXPECT_TRUE(LoadedAs(buffer, c));
}

TEST(LoadPicture, AMapSizedPictureShowsNothingOfThePictureItReplaces) {
    // Large pictures may get the memory of the one freed before them without
    // it being cleared; the pixels the drawing leaves must still read 0.
    TempDir dir;
    const std::string path = dir.File("map.gif");
    const FormatCase c = GifWithHolesInBands(1500, 1500, path);
    VideoBuffer buffer;
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_EQ(buffer.LoadPicture(path.c_str()), 0);
        EXPECT_TRUE(LoadedAs(buffer, c));
        buffer.Fill(0x12345678);
    }
}

// What a buffer held before a load, to check that a failed load kept it.
struct Held {
    explicit Held(const VideoBuffer& b)
        : width(b.m_width), height(b.m_height), bitmap(b.m_hBitmap), corner(b.GetPixel(0, 0)) {}
    bool operator==(const Held& o) const {
        return width == o.width && height == o.height && bitmap == o.bitmap && corner == o.corner;
    }
    int width, height;
    HBITMAP bitmap;
    DWORD corner;
};

void LoadPrevious(VideoBuffer& buffer, const TempDir& dir) {
    const std::string path = dir.File("previous.bmp");
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    WriteBytes(path, BmpFile(spec, [](int, int) { return 0x123456u; }));
    ASSERT_EQ(buffer.LoadPicture(path.c_str()), 0);
    ASSERT_EQ(buffer.GetPixel(0, 0), 0xFF563412u);
}

Bytes Truncated(Bytes bytes) {
    bytes.resize(bytes.size() / 2);
    return bytes;
}

Bytes Big24BitBmp() {
    BmpSpec spec;
    spec.width = 40;
    spec.height = 30;
    return BmpFile(spec, [](int x, int y) { return static_cast<std::uint32_t>(x * 5 + y * 900); });
}

// A BMP header claiming 60000 x 60000 pixels, 14 GB as 32-bit pixels, with a
// few bytes of pixel data: uncompressed, or as runs, whose length the header
// does not tell.
Bytes HugeBmpHeader(int bitCount, std::uint32_t compression) {
    BmpSpec spec;
    spec.width = 60000;
    spec.height = 60000;
    spec.bitCount = bitCount;
    spec.compression = compression;
    if (bitCount == 8) spec.palette = kPalette;
    return BmpWithPixelData(spec, {10, 1, 0, 0, 0, 1});
}

struct BadFile {
    const char* name;
    std::function<Bytes()> file;
    ReadProblem reason;  // what the layer's decoder tells of it
};

const BadFile kBadFiles[] = {
    {"empty", [] { return Bytes{}; }, ReadProblem::NotAPicture},
    {"text",
     [] {
         const std::string t = "This is a plain text file, not a picture.\n";
         return Bytes(t.begin(), t.end());
     },
     ReadProblem::NotAPicture},
    {"truncated_bmp", [] { return Truncated(Big24BitBmp()); }, ReadProblem::Damaged},
    {"truncated_png", [] { return Truncated(Encoded("png", 40, 30, Colour)); }, ReadProblem::Damaged},
    {"truncated_gif", [] { return Truncated(GifFile(40, 30, kPalette, Index)); }, ReadProblem::Damaged},
    {"truncated_jpeg", [] { return Truncated(Encoded("jpg", 40, 30, Colour)); }, ReadProblem::Damaged},
    {"one_pixel_wide_bmp",
     [] {
         BmpSpec s;
         s.width = 1;
         s.height = 5;
         return BmpFile(s, Colour);
     },
     ReadProblem::PictureTooSmall},
    {"one_pixel_high_png", [] { return Encoded("png", 5, 1, Colour); }, ReadProblem::PictureTooSmall},
    {"header_claims_60000_by_60000_bmp", [] { return HugeBmpHeader(24, kBiRgb); }, ReadProblem::PictureTooLarge},
    {"header_claims_60000_by_60000_rle8_bmp", [] { return HugeBmpHeader(8, kBiRle8); }, ReadProblem::PictureTooLarge},
    {"header_claims_60000_by_60000_png", [] { return PngWithHeaderSize(Encoded("png", 4, 4, Colour), 60000, 60000); },
     ReadProblem::PictureTooLarge},
};

void PrintTo(const BadFile& c, std::ostream* out) { *out << c.name; }

class LoadPictureRefuses : public ::testing::TestWithParam<BadFile> {};

TEST_P(LoadPictureRefuses, AndKeepsThePreviousPicture) {
    if (UnderWine() && std::string(GetParam().name) == "truncated_bmp")
        GTEST_SKIP() << "Wine's decoder reads a BMP cut short";
    TempDir dir;
    VideoBuffer buffer;
    LoadPrevious(buffer, dir);
    const Held before(buffer);
    const std::string path = dir.File(GetParam().name);
    WriteBytes(path, GetParam().file());

    EXPECT_EQ(buffer.LoadPicture(path.c_str()), -1);
    EXPECT_TRUE(Held(buffer) == before);
    EXPECT_EQ(orvane::testing::OpenFileHandleCount(), 0);
    EXPECT_EQ(orvane::testing::LiveGlobalBlockCount(), 0);
    EXPECT_EQ(orvane::testing::LiveStreamCount(), 0);
    EXPECT_EQ(orvane::testing::LivePictureCount(), 0);
}

// The reason the batch command gives; the real platform's decoder tells only
// that it could not read the file.
TEST_P(LoadPictureRefuses, AndSaysWhy) {
    if (kOnRealPlatform) GTEST_SKIP() << "the real decoder gives its own codes";
    TempDir dir;
    const std::string path = dir.File(GetParam().name);
    WriteBytes(path, GetParam().file());
    VideoBuffer buffer;
    EXPECT_EQ(orvane::ReadPictureFile(buffer, path.c_str(), FILE_SHARE_READ).problem, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(BadFiles, LoadPictureRefuses, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadPicture, RefusesAPathThatDoesNotExistAndKeepsThePreviousPicture) {
    TempDir dir;
    VideoBuffer buffer;
    LoadPrevious(buffer, dir);
    const Held before(buffer);
    EXPECT_EQ(buffer.LoadPicture(dir.File("missing.png").c_str()), -1);
    EXPECT_TRUE(Held(buffer) == before);
}

TEST(LoadPicture, RefusesAFolder) {
    TempDir dir;
    VideoBuffer buffer;
    EXPECT_EQ(buffer.LoadPicture(dir.Path().c_str()), -1);
    EXPECT_EQ(buffer.m_pBitmapInfo, nullptr);
}

// The real platform refuses a file someone else holds open; here reading
// never waits for, nor keeps out, another program.
TEST(LoadPicture, AFileSomeoneElseHoldsOpenIsRefusedOnlyOnTheRealPlatform) {
    TempDir dir;
    const std::string path = dir.File("held.bmp");
    WriteBytes(path, BmpFile(Bmp(24), Colour));
    VideoBuffer buffer;
    {
        CFile holder;
        ASSERT_TRUE(holder.Open(path.c_str(), CFile::modeRead));
        EXPECT_EQ(buffer.LoadPicture(path.c_str()), orvane::test::kOnRealPlatform ? -1 : 0);
    }
    EXPECT_EQ(buffer.LoadPicture(path.c_str()), 0);
}

TEST(LoadPicture, ASecondPictureReplacesTheFirstSizeIncluded) {
    TempDir dir;
    VideoBuffer buffer;
    LoadPrevious(buffer, dir);
    const std::string path = dir.File("second.png");
    WriteBytes(path, Encoded("png", kWidth, kHeight, Colour));
    ASSERT_EQ(buffer.LoadPicture(path.c_str()), 0);
    EXPECT_EQ(buffer.m_width, kWidth);
    EXPECT_EQ(buffer.m_height, kHeight);
    EXPECT_EQ(buffer.GetPixel(0, kHeight - 1), 0xFF0000FFu);
    if (orvane::testing::kSeamsAvailable) {
        EXPECT_EQ(orvane::testing::LiveBitmapCount(), 1);
    }
}

TEST(LoadPicture, RefusesAFileOfFourGibibytesOrMore) {
    // A small picture followed by zeros up to 4 GiB and its own size again:
    // the low 32 bits of the size alone would describe just the picture.
    TempDir dir;
    const std::string path = dir.File("huge.bmp");
    const Bytes picture = BmpFile(Bmp(24), Colour);
    WriteBytes(path, picture);
    std::filesystem::resize_file(path, (std::uintmax_t(1) << 32) + picture.size());
    VideoBuffer buffer;
    EXPECT_EQ(buffer.LoadPicture(path.c_str()), -1);
    EXPECT_EQ(buffer.m_pBitmapInfo, nullptr);
}

// Each way the platform can fail part-way, and that the load then holds
// nothing it made.
struct Fault {
    const char* name;
    std::function<void()> arrange;
    bool buffersReplaced;  // the failure comes after Create
};

void PrintTo(const Fault& c, std::ostream* out) { *out << c.name; }

class LoadPictureFault : public ::testing::TestWithParam<Fault> {};

TEST_P(LoadPictureFault, FailsAndReleasesWhatItMade) {
    ORVANE_SKIP_WITHOUT_SEAMS();
    TempDir dir;
    VideoBuffer buffer;
    LoadPrevious(buffer, dir);
    const Held before(buffer);
    const std::string path = dir.File("picture.bmp");
    WriteBytes(path, BmpFile(Bmp(24), Colour));

    GetParam().arrange();
    EXPECT_EQ(buffer.LoadPicture(path.c_str()), -1);
    if (!GetParam().buffersReplaced) {
        EXPECT_TRUE(Held(buffer) == before);
    }
    EXPECT_EQ(orvane::testing::OpenFileHandleCount(), 0);
    EXPECT_EQ(orvane::testing::LiveGlobalBlockCount(), 0);
    EXPECT_EQ(orvane::testing::LiveStreamCount(), 0);
    EXPECT_EQ(orvane::testing::LivePictureCount(), 0);
    // Every seam is used up, so the same load now works.
    EXPECT_EQ(buffer.LoadPicture(path.c_str()), 0);
}

const Fault kFaults[] = {
    {"block_not_allocated", [] { orvane::testing::FailNextGlobalAllocs(1); }, false},
    {"read_fails", [] { orvane::testing::FailNextFileReads(1); }, false},
    {"read_stops_short", [] { orvane::testing::ShortenNextFileReads(1); }, false},
    {"no_stream", [] { orvane::testing::FailNextStreamCreations(1); }, false},
    {"bitmap_not_made", [] { orvane::testing::FailNextBitmapAllocations(1); }, true},
};

INSTANTIATE_TEST_SUITE_P(Faults, LoadPictureFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadPicture, PixelSizeFollowsTheLogicalResolution) {
    // 96 logical pixels an inch: a 2540 HIMETRIC wide picture is 96 pixels wide.
    TempDir dir;
    const std::string path = dir.File("inch.png");
    WriteBytes(path, Encoded("png", 96, 48, Colour));
    VideoBuffer buffer;
    ASSERT_EQ(buffer.LoadPicture(path.c_str()), 0);
    EXPECT_EQ(buffer.m_width, 96);
    EXPECT_EQ(buffer.m_height, 48);
}

// A file is read whole only below 2 GiB: its size travels as a signed 32-bit count.
TEST(FileSizeReadable, StopsAtTwoGibibytes) {
    struct Case {
        const char* name;
        DWORD low, high;
        bool readable;
    };
    const Case cases[] = {
        {"empty", 0, 0, true},          {"2^31 - 1", 0x7FFFFFFF, 0, true},
        {"2^31", 0x80000000, 0, false}, {"2^32 - 1", 0xFFFFFFFF, 0, false},
        {"2^32 + 10", 10, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orvane::FileSizeReadable(c.low, c.high), c.readable);
    }
}

// Refused as soon as its size is known: no byte of it is read, so the read
// failure waiting here is still there afterwards.
TEST(ReadPictureFile, RefusesAFileOf2GiBBeforeReadingIt) {
    ORVANE_SKIP_WITHOUT_SEAMS();
    TempDir dir;
    const std::string path = dir.File("sparse.bmp");
    {
        std::ofstream out(path, std::ios::binary);
        out.seekp((std::streamoff(1) << 31) - 1);
        out.put('\0');
    }
    ASSERT_EQ(std::filesystem::file_size(path), std::uintmax_t(1) << 31);
    orvane::testing::FailNextFileReads(1);
    VideoBuffer buffer;
    EXPECT_EQ(orvane::ReadPictureFile(buffer, path.c_str(), FILE_SHARE_READ).problem, ReadProblem::FileTooLarge);
    EXPECT_EQ(orvane::testing::LiveGlobalBlockCount(), 0);
    // The waiting failure is taken by this read, not by the refused file.
    HANDLE file =
        CreateFileA(dir.File("sparse.bmp").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char byte;
    DWORD got = 0;
    EXPECT_FALSE(ReadFile(file, &byte, 1, &got, nullptr));
    CloseHandle(file);
}

TEST(ReadPictureFile, GivesTheSystemsReasonForAFileItCannotOpen) {
    if (kOnRealPlatform) GTEST_SKIP() << "the real platform has its own codes";
    TempDir dir;
    VideoBuffer buffer;
    const orvane::ReadError missing = orvane::ReadPictureFile(buffer, dir.File("missing.png").c_str(), 0);
    EXPECT_EQ(missing.problem, ReadProblem::System);
    EXPECT_EQ(missing.systemError, ENOENT);
    const orvane::ReadError folder = orvane::ReadPictureFile(buffer, dir.Path().c_str(), 0);
    EXPECT_EQ(folder.problem, ReadProblem::System);
    EXPECT_EQ(folder.systemError, EISDIR);
    orvane::testing::FailNextFileReads(1);
    WriteBytes(dir.File("map.png"), Encoded("png", 4, 4, Colour));
    EXPECT_EQ(orvane::ReadPictureFile(buffer, dir.File("map.png").c_str(), 0).problem, ReadProblem::System);
}

}  // namespace
