// The job decided from the options and INPUT's header: the road each kind of
// INPUT takes to each format, the samples written and the fill, the slide's
// width; decided before OUTPUT is touched, so a missing OUTPUT stays missing.
#include "cli/JobDecision.h"

#include "PictureFiles.h"
#include "StreamedJobs.h"
#include "TestSupport.h"
#include "raster/PictureIo.h"
#include "slide/SlidePlan.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>

using namespace orvane;
using namespace orvane::test;

namespace {

Argb Colour(int x, int y) { return 0xFF000000u | Argb(x * 5 & 0xFF) << 16 | Argb(y * 9 & 0xFF) << 8 | Argb(x + y); }

struct Case {
    const char* name;
    const char* input;   // "png" (RGBA), "jpg" (RGB), both stored row by row, or "tga" (decoded whole)
    const char* output;  // OUTPUT's name in the folder, or a device's path
    std::optional<codec::OutputFormat> format;
    std::optional<double> fill;
    SlideRoad road;
    codec::OutputFormat written;
    SampleFormat samples;          // what a writer of samples is handed
    std::optional<double> noData;  // named where there is no alpha
};

using codec::OutputFormat;
constexpr SampleFormat kRgba{4, SampleType::U8};
constexpr SampleFormat kRgb{3, SampleType::U8};
constexpr std::optional<double> kNone;

const Case kCases[] = {
    // A colour picture without alpha gains one for the outside, unless a fill is asked for.
    {"jpg_to_png", "jpg", "out.png", {}, kNone, SlideRoad::Samples, OutputFormat::Png, kRgba, kNone},
    {"jpg_to_tiff_filled", "jpg", "out.tif", {}, 7, SlideRoad::Samples, OutputFormat::Tiff, kRgb, 7},
    {"png_to_png", "png", "out.png", {}, kNone, SlideRoad::Samples, OutputFormat::Png, kRgba, kNone},
    {"png_to_tiff_filled", "png", "out.tif", {}, 7, SlideRoad::Samples, OutputFormat::Tiff, kRgba, kNone},
    {"png_to_bmp", "png", "out.bmp", {}, kNone, SlideRoad::Words, OutputFormat::Bmp, kRgba, kNone},
    {"png_to_jpeg", "png", "out.jpeg", {}, kNone, SlideRoad::Words, OutputFormat::Jpeg, kRgba, kNone},
    // --format wins over the extension.
    {"png_as_tiff", "png", "out.png", OutputFormat::Tiff, kNone, SlideRoad::Samples, OutputFormat::Tiff, kRgba, kNone},
    // A BMP written by offset needs a file; a device takes the whole picture in order.
    {"png_to_bmp_device", "png", "/dev/null", {}, kNone, SlideRoad::Whole, OutputFormat::Bmp, kRgba, kNone},
    // A picture decoded whole goes to PNG and TIFF as samples all the same.
    {"tga_to_png", "tga", "out.png", {}, kNone, SlideRoad::Samples, OutputFormat::Png, kRgba, kNone},
    {"tga_to_bmp", "tga", "out.bmp", {}, kNone, SlideRoad::Whole, OutputFormat::Bmp, kRgba, kNone},
    {"tga_to_jpeg", "tga", "out.jpg", {}, kNone, SlideRoad::Whole, OutputFormat::Jpeg, kRgba, kNone},
};

// INPUT in `dir`, a width x height picture of `kind` (as Case::input); its path.
std::string WriteInput(const TempDir& dir, const std::string& kind, int width, int height) {
    const std::string path = dir.File("in." + kind);
    WriteBytes(path, kind == "tga" ? TgaFile(width, height, 24, Colour) : Encoded(kind, width, height, Colour));
    return path;
}

class JobDecision : public ::testing::TestWithParam<Case> {};

TEST_P(JobDecision, TakesTheRoadTheFormatAndTheStorageGive) {
    const Case& c = GetParam();
    TempDir dir;
    constexpr int kWidth = 29, kHeight = 13;
    SlideOptions options;
    options.input = WriteInput(dir, c.input, kWidth, kHeight);
    options.output = c.output[0] == '/' ? c.output : dir.File(c.output);
    options.format = c.format;
    options.fill = c.fill;
    options.threads = 3;
    options.quality = 70;
    const Latitudes latitudes{60, -50, 20};
    TypeLatitudes(options, latitudes);

    SlideJob job;
    SlideSource source;
    const std::optional<SlideOutcome> refused = DecideJob(options, job, source);
    ASSERT_FALSE(refused.has_value()) << refused->message;
    EXPECT_EQ(job.road, c.road);
    EXPECT_EQ(job.writer.format, c.written);
    EXPECT_EQ(job.writer.jpegQuality, 70);
    EXPECT_EQ(job.threads, 3);
    EXPECT_EQ(job.writer.threads, 3);
    EXPECT_EQ(job.latitudes.top, latitudes.top);
    EXPECT_EQ(job.latitudes.bottom, latitudes.bottom);
    EXPECT_EQ(job.latitudes.outTop, latitudes.outTop);
    EXPECT_EQ(job.width, kWidth);
    EXPECT_EQ(job.height, kHeight);
    if (c.road != SlideRoad::Whole) {
        EXPECT_EQ(job.outWidth,
                  SlidePlan(kWidth, kHeight, latitudes.top, latitudes.bottom, latitudes.outTop).OutputWidth());
    }
    // What the road reads from is open, and nothing else.
    EXPECT_EQ(source.samples != nullptr, c.road == SlideRoad::Samples);
    EXPECT_EQ(source.words != nullptr, c.road == SlideRoad::Words);
    EXPECT_EQ(source.picture.m_pBits != nullptr, c.road == SlideRoad::Whole || std::string(c.input) == "tga");
    if (c.road == SlideRoad::Samples) {
        EXPECT_EQ(job.writer.samples, c.samples);
        EXPECT_EQ(job.writer.noData, c.noData);
        EXPECT_EQ(job.fill, c.fill.value_or(0));
    }
    if (c.output[0] != '/') {
        EXPECT_FALSE(FileExists(options.output)) << "OUTPUT made before the job ran";
    }
}
INSTANTIATE_TEST_SUITE_P(Roads, JobDecision, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A grey TIFF of `type`, its GDAL_NODATA `noData` when given (known to this
// file alone, as the command's libtiff meets it); its path.
std::string WriteGreyTiff(const TempDir& dir, SampleType type, const char* noData) {
    static const TIFFFieldInfo kGdalNoData[] = {
        {TIFFTAG_GDAL_NODATA, TIFF_VARIABLE, TIFF_VARIABLE, TIFF_ASCII, FIELD_CUSTOM, 1, 0,
         const_cast<char*>("GDALNoDataValue")},
    };
    const std::string path = dir.File("in.tif");
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    if (tiff == nullptr) return path;
    const SampleTypeFacts& facts = FactsOf(type);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 9);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 5);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, facts.Bits());
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, static_cast<int>(facts.kind));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
    if (noData != nullptr) {
        TIFFMergeFieldInfo(tiff, kGdalNoData, 1);
        TIFFSetField(tiff, TIFFTAG_GDAL_NODATA, noData);
    }
    const std::vector<unsigned char> row(static_cast<std::size_t>(9 * facts.bytes), 0);
    for (std::uint32_t y = 0; y < 5; ++y) TIFFWriteScanline(tiff, const_cast<unsigned char*>(row.data()), y, 0);
    TIFFClose(tiff);
    return path;
}

// What stands for no picture, decided once: INPUT's no-data value where its
// samples hold it (voids and outside alike, declared), --fill's over it; and
// where neither names one, no declared value an unsigned picture's data may
// hold: alpha in a TIFF, today's undeclared fill in a grey PNG, the type's
// own declared for signed and float.
TEST(JobDecision, NamesNoDataOnlyWhereTheDataCannotHoldIt) {
    struct NoDataCase {
        const char* name;
        SampleType type;
        const char* tag;  // INPUT's GDAL_NODATA, or none
        std::optional<double> fill;
        const char* output;
        int channels;                    // written
        std::optional<double> noData;    // INPUT's, as the slide takes it
        std::optional<double> declared;  // the writer's: a TIFF's GDAL_NODATA (a PNG holds none)
        double filled;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const NoDataCase cases[] = {
        {"uint16 without, to TIFF: alpha", SampleType::U16, nullptr, kNone, "out.tif", 2, kNone, kNone, 0},
        {"uint8 without, to TIFF: alpha", SampleType::U8, nullptr, kNone, "out.tif", 2, kNone, kNone, 0},
        {"uint16 without, to PNG: the fill", SampleType::U16, nullptr, kNone, "out.png", 1, kNone, 0, 0},
        {"uint16 without, --fill", SampleType::U16, nullptr, 7, "out.tif", 1, kNone, 7, 7},
        {"uint16 with 0", SampleType::U16, "0", kNone, "out.tif", 1, 0, 0, 0},
        {"uint16 with one it cannot hold", SampleType::U16, "-9999", kNone, "out.tif", 2, kNone, kNone, 0},
        {"int16 without", SampleType::I16, nullptr, kNone, "out.tif", 1, kNone, -32768, -32768},
        {"int16 with -32768", SampleType::I16, "-32768", kNone, "out.tif", 1, -32768, -32768, -32768},
        {"int16 with -9999, --fill 5", SampleType::I16, "-9999", 5, "out.tif", 1, -9999, 5, 5},
        {"float with -9999", SampleType::F32, "-9999", kNone, "out.tif", 1, -9999, -9999, -9999},
        {"float without", SampleType::F32, nullptr, kNone, "out.tif", 1, kNone, nan, nan},
        {"uint16 with 0 to PNG", SampleType::U16, "0", kNone, "out.png", 1, 0, 0, 0},
    };
    const auto same = [](std::optional<double> a, std::optional<double> b) {
        return a.has_value() == b.has_value() && (!a || (std::isnan(*a) ? std::isnan(*b) : *a == *b));
    };
    for (const NoDataCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SlideOptions options;
        options.input = WriteGreyTiff(dir, c.type, c.tag);
        options.output = dir.File(c.output);
        options.fill = c.fill;
        TypeLatitudes(options, {60, -50, 20});
        SlideJob job;
        SlideSource source;
        const std::optional<SlideOutcome> refused = DecideJob(options, job, source);
        ASSERT_FALSE(refused.has_value()) << refused->message;
        EXPECT_EQ(job.road, SlideRoad::Samples);
        EXPECT_EQ(job.writer.samples, (SampleFormat{c.channels, c.type}));
        EXPECT_TRUE(same(job.noData, c.noData));
        EXPECT_TRUE(same(job.writer.noData, c.declared));
        EXPECT_TRUE(same(job.fill, c.filled));
    }
}

// Rows beyond the latitude limit near the poles are left empty, on every
// road; --verbose counts them, and the count is the rows the slide leaves.
struct PoleCase {
    const char* name;
    const char* input;   // as in Case
    const char* output;  // OUTPUT's name in the folder
    SlideRoad road;
    Latitudes latitudes;
};

const PoleCase kPoleCases[] = {
    {"words_both_poles", "png", "out.bmp", SlideRoad::Words, {90, -90, 10}},
    {"samples_both_poles", "png", "out.png", SlideRoad::Samples, {90, -90, 10}},
    {"whole_both_poles", "tga", "out.bmp", SlideRoad::Whole, {90, -90, 10}},
    {"words_moved_onto_the_pole", "jpg", "out.jpg.bmp", SlideRoad::Words, {30, -35, 90}},
    {"samples_from_the_south_pole", "jpg", "out.tif", SlideRoad::Samples, {-60, -90, 0}},
    {"whole_moved_onto_the_south_pole", "tga", "out.bmp", SlideRoad::Whole, {20, -20, -70}},
    {"none_beyond", "png", "out.bmp", SlideRoad::Words, {60, -50, 50}},
};

// The rows of a kHeight-row slide that lie closer to a pole than the limit,
// in the input or in the output, worked out here from the latitudes.
int RowsNearThePoles(const Latitudes& l, int height) {
    const double pi = 3.141592653589793, limit = pi / 2 - 0.01, step = (l.top - l.bottom) * pi / 180 / height;
    int rows = 0;
    for (int row = 0; row < height; ++row) {
        const double in = l.top * pi / 180 - (height - 1 - row) * step;
        const double out = l.outTop * pi / 180 - (height - 1 - row) * step;
        if (std::fabs(in) > limit || std::fabs(out) > limit) ++rows;
    }
    return rows;
}

class RowsLeftEmpty : public ::testing::TestWithParam<PoleCase> {};

TEST_P(RowsLeftEmpty, AreCountedByVerboseAsTheSlideLeavesThem) {
    const PoleCase& c = GetParam();
    TempDir dir;
    constexpr int kWidth = 31, kHeight = 200;
    SlideOptions options;
    options.input = WriteInput(dir, c.input, kWidth, kHeight);
    options.output = dir.File(c.output);
    options.quiet = true;
    options.verbose = true;
    TypeLatitudes(options, c.latitudes);

    SlideJob job;
    SlideSource source;
    ::testing::internal::CaptureStderr();
    const std::optional<SlideOutcome> refused = DecideJob(options, job, source);
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(refused.has_value()) << refused->message;
    ASSERT_EQ(job.road, c.road);
    const int expected = RowsNearThePoles(c.latitudes, kHeight);
    const std::string line = "orvane-slide: " + options.input + ": " + std::to_string(expected) +
                             " rows beyond the latitude limit near the poles left empty, of " +
                             std::to_string(kHeight) + "\n";
    if (expected == 0)
        EXPECT_EQ(told.find("beyond the latitude limit"), std::string::npos) << told;
    else
        EXPECT_NE(told.find(line), std::string::npos) << told;

    // The rows the slide left: those with no pixel of the picture, only the
    // background (magenta in a BMP) or a PNG's or TIFF's transparent outside;
    // the input is opaque and holds no magenta.
    const SlideOutcome run = RunJob(job, source);
    ASSERT_EQ(run.code, kExitSuccess) << run.message;
    VideoBuffer written;
    ASSERT_EQ(ReadPictureFile(written, options.output.c_str(), FILE_SHARE_READ).problem, ReadProblem::None);
    ASSERT_EQ(written.m_height, kHeight);
    int empty = 0;
    for (int y = 0; y < written.m_height; ++y) {
        bool picture = false;
        for (int x = 0; x < written.m_width && !picture; ++x) {
            const DWORD pixel = written.GetPixel(x, y);
            picture = (pixel >> 24) != 0 && (pixel & 0xFFFFFF) != 0xFF00FF;
        }
        if (!picture) ++empty;
    }
    EXPECT_EQ(empty, expected);
}
INSTANTIATE_TEST_SUITE_P(Poles, RowsLeftEmpty, ::testing::ValuesIn(kPoleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RowsLeftEmpty, OneIsARow) {
    TempDir dir;
    SlideOptions options;
    options.input = dir.File("in.png");
    WriteBytes(options.input, Encoded("png", 8, 100, Colour));
    options.output = dir.File("out.bmp");
    options.verbose = true;
    // Only the top row, moved to 89.5 degrees, lies beyond the limit (89.43).
    TypeLatitudes(options, {30, 20, 89.5});
    SlideJob job;
    SlideSource source;
    ::testing::internal::CaptureStderr();
    const std::optional<SlideOutcome> refused = DecideJob(options, job, source);
    const std::string told = ::testing::internal::GetCapturedStderr();
    ASSERT_FALSE(refused.has_value()) << refused->message;
    EXPECT_NE(told.find(": 1 row beyond the latitude limit near the poles left empty, of 100\n"), std::string::npos)
        << told;
}

// OUTPUT that is INPUT, however it is named, is refused before anything is
// read or written; any other OUTPUT is not.
struct OutputNaming {
    const char* name;
    // Makes the case beside INPUT (dir's in.png) and returns the OUTPUT argument.
    std::function<std::string(const TempDir& dir, const std::string& input)> make;
    bool sameFile;
};

const OutputNaming kOutputNamings[] = {
    {"its own path", [](const TempDir&, const std::string& input) { return input; }, true},
    {"another path to it", [](const TempDir& dir, const std::string&) { return dir.Path() + "/./sub/../in.png"; },
     true},
    {"a hard link",
     [](const TempDir& dir, const std::string& input) {
         EXPECT_EQ(link(input.c_str(), dir.File("hard.png").c_str()), 0);
         return dir.File("hard.png");
     },
     true},
    {"a symbolic link",
     [](const TempDir& dir, const std::string&) {
         EXPECT_EQ(symlink("in.png", dir.File("link.png").c_str()), 0);
         return dir.File("link.png");
     },
     true},
    {"a link to a link",
     [](const TempDir& dir, const std::string& input) {
         EXPECT_EQ(symlink(input.c_str(), dir.File("link.png").c_str()), 0);
         EXPECT_EQ(symlink("link.png", dir.File("link2.bmp").c_str()), 0);
         return dir.File("link2.bmp");
     },
     true},
    {"a copy",
     [](const TempDir& dir, const std::string& input) {
         WriteBytes(dir.File("copy.png"), ReadBytes(input));
         return dir.File("copy.png");
     },
     false},
    {"a file not there yet", [](const TempDir& dir, const std::string&) { return dir.File("new.png"); }, false},
    {"a dangling link",
     [](const TempDir& dir, const std::string&) {
         EXPECT_EQ(symlink("gone.png", dir.File("link.png").c_str()), 0);
         return dir.File("link.png");
     },
     false},
    {"a device", [](const TempDir&, const std::string&) { return std::string("/dev/null"); }, false},
};

void PrintTo(const OutputNaming& naming, std::ostream* out) { *out << naming.name; }

class OutputNamed : public ::testing::TestWithParam<OutputNaming> {};

TEST_P(OutputNamed, IsRefusedWhenItIsInput) {
    const OutputNaming& c = GetParam();
    TempDir dir;
    std::filesystem::create_directory(dir.File("sub"));
    SlideOptions options;
    options.input = dir.File("in.png");
    WriteBytes(options.input, Encoded("png", 16, 8, Colour));
    const Bytes original = ReadBytes(options.input);
    options.output = c.make(dir, options.input);
    options.format = codec::OutputFormat::Png;
    options.quiet = true;
    TypeLatitudes(options, {60, -50, 20});

    SlideJob job;
    SlideSource source;
    const std::optional<SlideOutcome> refused = DecideJob(options, job, source);
    if (c.sameFile) {
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->code, kExitUsage);
        EXPECT_EQ(refused->message, "orvane-slide: '" + options.input + "' and '" + options.output +
                                        "' are the same file: the slide is never written over the picture it reads");
        EXPECT_EQ(source.samples, nullptr) << "INPUT read all the same";
    } else {
        ASSERT_FALSE(refused.has_value()) << refused->message;
        const SlideOutcome run = RunJob(job, source);
        EXPECT_EQ(run.code, kExitSuccess) << run.message;
    }
    EXPECT_TRUE(ReadBytes(options.input) == original);
}
INSTANTIATE_TEST_SUITE_P(Ways, OutputNamed, ::testing::ValuesIn(kOutputNamings), [](const auto& info) {
    std::string name = info.param.name;
    for (char& letter : name)
        if (letter == ' ') letter = '_';
    return name;
});

// Also when INPUT is the link and OUTPUT the file it names.
TEST(OutputNamed, IsRefusedWhenInputIsALinkToIt) {
    TempDir dir;
    const std::string file = dir.File("map.bmp");
    WriteBytes(file, Encoded("bmp", 16, 8, Colour));
    const Bytes original = ReadBytes(file);
    ASSERT_EQ(symlink("map.bmp", dir.File("link.bmp").c_str()), 0);
    SlideOptions options;
    options.input = dir.File("link.bmp");
    options.output = file;
    TypeLatitudes(options, {60, -50, 20});
    SlideJob job;
    SlideSource source;
    const std::optional<SlideOutcome> refused = DecideJob(options, job, source);
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->code, kExitUsage);
    EXPECT_TRUE(ReadBytes(file) == original);
}

}  // namespace
