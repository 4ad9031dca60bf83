// The job decided from the options and INPUT's header: the road each kind of
// INPUT takes to each format, the samples written and the fill, the slide's
// width; decided before OUTPUT is touched, so a missing OUTPUT stays missing.
#include "cli/JobDecision.h"

#include "PictureFiles.h"
#include "StreamedJobs.h"
#include "TestSupport.h"
#include "slide/SlidePlan.h"

#include <gtest/gtest.h>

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

class JobDecision : public ::testing::TestWithParam<Case> {};

TEST_P(JobDecision, TakesTheRoadTheFormatAndTheStorageGive) {
    const Case& c = GetParam();
    TempDir dir;
    constexpr int kWidth = 29, kHeight = 13;
    SlideOptions options;
    options.input = dir.File(std::string("in.") + c.input);
    WriteBytes(options.input, std::string(c.input) == "tga" ? TgaFile(kWidth, kHeight, 24, Colour)
                                                            : Encoded(c.input, kWidth, kHeight, Colour));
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

}  // namespace
