// The output format a path or a --format value names, and the sizes and
// samples each format can hold, with the reason given for one it cannot.
#include "codec/PictureWriter.h"
#include "codec/OutputFormats.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using orvane::SampleFormat;
using orvane::SampleType;
using orvane::codec::FormatNamed;
using orvane::codec::FormatOfPath;
using orvane::codec::OutputFormat;
using orvane::codec::OutputSizeProblem;
using orvane::codec::RowOf;

TEST(OutputFormat, OfPath) {
    struct Case {
        const char* path;
        OutputFormat format;
    };
    const Case cases[] = {
        {"map.bmp", OutputFormat::Bmp},      {"map.png", OutputFormat::Png},
        {"map.tif", OutputFormat::Tiff},     {"map.tiff", OutputFormat::Tiff},
        {"map.jpg", OutputFormat::Jpeg},     {"map.jpeg", OutputFormat::Jpeg},
        {"MAP.PNG", OutputFormat::Png},      {"map.TiFf", OutputFormat::Tiff},
        {"map.JPEG", OutputFormat::Jpeg},    {"map", OutputFormat::Bmp},
        {"map.", OutputFormat::Bmp},         {"map.webp", OutputFormat::Bmp},
        {"map.png.bak", OutputFormat::Bmp},  {"old.bmp.png", OutputFormat::Png},
        {"maps.png/out", OutputFormat::Bmp}, {"maps.png/out.jpg", OutputFormat::Jpeg},
        {"/tmp/x.y/map", OutputFormat::Bmp}, {"", OutputFormat::Bmp},
        {"map.pngx", OutputFormat::Bmp},     {"map.jp", OutputFormat::Bmp},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatOfPath(c.path), c.format) << '"' << c.path << '"';
}

// Unlike a path, a name has no fallback: an unknown one gives nullopt, so a caller can tell a
// mistake from a wish for BMP. Letter case is ignored, but a leading dot, a trailing space or an
// empty name is refused.
TEST(OutputFormat, Named) {
    struct Case {
        const char* name;
        std::optional<OutputFormat> format;
    };
    const Case cases[] = {
        {"bmp", OutputFormat::Bmp},   {"png", OutputFormat::Png},   {"tif", OutputFormat::Tiff},
        {"tiff", OutputFormat::Tiff}, {"jpg", OutputFormat::Jpeg},  {"jpeg", OutputFormat::Jpeg},
        {"PNG", OutputFormat::Png},   {"Jpeg", OutputFormat::Jpeg}, {".png", std::nullopt},
        {"", std::nullopt},           {"gif", std::nullopt},        {"png ", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatNamed(c.name), c.format) << '"' << c.name << '"';
}

TEST(OutputFormat, SizeProblem) {
    struct Case {
        OutputFormat format;
        std::int64_t width, height;
        // True stands for an empty reason; the two lists below are then left empty, so their loops
        // check nothing.
        bool fits;
        std::vector<const char*> named;     // in the reason
        std::vector<const char*> notNamed;  // formats that could not take it either
    };
    // The limits are tested from both sides. For BMP, 1073741810 x 1 takes 4294967240 bytes of
    // pixels and 54 of headers, 4294967294 together, one below 2^32 - 1; one pixel more makes
    // 4294967298 and is refused. A JPEG side ends at 65500, a PNG side at 2^31 - 1 and a TIFF side
    // at 2^32 - 1. The suggestions follow the same limits: 65536 x 16384 is too wide for .jpg, but
    // 46796 x 22946 is not.
    const Case cases[] = {
        {OutputFormat::Bmp, 32768, 16384, true, {}, {}},
        {OutputFormat::Bmp, 46795, 16384, true, {}, {}},
        {OutputFormat::Bmp, 46796, 22000, true, {}, {}},  // 3.84 GiB of pixels
        // The largest: 54 bytes of headers and 4 a pixel within 2^32 - 1.
        {OutputFormat::Bmp, 65536, 16383, true, {}, {}},
        {OutputFormat::Bmp, 1073741810, 1, true, {}, {}},
        {OutputFormat::Bmp, 1073741811, 1, false, {".png", ".tif"}, {".bmp", ".jpg"}},
        {OutputFormat::Bmp, 46796, 22946, false, {"4 GiB", ".png", ".tif", ".jpg"}, {".bmp"}},
        {OutputFormat::Bmp, 65536, 16384, false, {".png", ".tif"}, {".jpg"}},
        // Sides whose byte count, 2^64, wraps to 0 in 64 bits.
        {OutputFormat::Bmp, std::int64_t{1} << 31, std::int64_t{1} << 31, false, {".tif"}, {".png", ".jpg"}},
        {OutputFormat::Jpeg, 65500, 65500, true, {}, {}},
        {OutputFormat::Jpeg, 65501, 100, false, {"65500", ".png", ".tif", ".bmp"}, {".jpg"}},
        {OutputFormat::Jpeg, 100, 65501, false, {".png", ".tif"}, {}},
        {OutputFormat::Png, 2147483647, 1, true, {}, {}},
        {OutputFormat::Png, 2147483648, 1, false, {".tif"}, {".bmp", ".jpg"}},
        {OutputFormat::Tiff, 4294967295, 1, true, {}, {}},
        {OutputFormat::Tiff, 4294967296, 1, false, {}, {".png", ".bmp", ".jpg"}},
        // No pixels: no format takes it.
        {OutputFormat::Png, 0, 10, false, {"0 x 10"}, {".bmp", ".png", ".tif", ".jpg"}},
        {OutputFormat::Tiff, 10, -1, false, {"10 x -1"}, {".bmp", ".png", ".tif", ".jpg"}},
        {OutputFormat::Bmp, -5, -5, false, {"-5 x -5"}, {".bmp", ".png", ".tif", ".jpg"}},
    };
    // A new row needs its sizes worked out against the other formats too, since the reason is
    // expected to suggest those that could hold the picture.
    for (const Case& c : cases) {
        const std::string reason = OutputSizeProblem(c.format, c.width, c.height);
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << ": \"" << reason << '"');
        EXPECT_EQ(reason.empty(), c.fits);
        // These words may stand anywhere in the reason: a limit such as "65500", the size itself
        // such as "0 x 10", or a suggested suffix.
        for (const char* named : c.named) EXPECT_NE(reason.find(named), std::string::npos) << named;
        // The unwanted formats are looked for from the suggestion onwards, because the text before
        // it may name the refused format or its limit. A reason without a suggestion, as for a
        // picture with no pixels, names no alternative and passes this part.
        const std::size_t suggestion = reason.find("write it as");
        if (suggestion != std::string::npos) {
            for (const char* notNamed : c.notNamed)
                EXPECT_EQ(reason.find(notNamed, suggestion), std::string::npos) << notNamed;
        }
    }
}

namespace {
constexpr SampleFormat kU8Grey{1, SampleType::U8}, kU8GreyAlpha{2, SampleType::U8}, kU8Rgb{3, SampleType::U8},
    kU8Rgba{4, SampleType::U8}, kU16Grey{1, SampleType::U16}, kU16Rgba{4, SampleType::U16},
    kI16Grey{1, SampleType::I16}, kF32Grey{1, SampleType::F32}, kF32Rgb{3, SampleType::F32},
    kI32Grey{1, SampleType::I32}, kU32Rgb{3, SampleType::U32}, kF64Grey{1, SampleType::F64};
constexpr SampleFormat kU8RgbNir = SampleFormat::Bands(3, 4, -1, SampleType::U8),
                       kU8RgbaNir = SampleFormat::Bands(3, 5, 3, SampleType::U8),
                       kU16GreyData = SampleFormat::Bands(1, 2, -1, SampleType::U16),
                       kF32FiveBands = SampleFormat::Bands(3, 5, -1, SampleType::F32);
}  // namespace

TEST(OutputFormat, SamplesProblem) {
    struct Case {
        OutputFormat format;
        SampleFormat samples;
        const char* reason;  // empty: written
    };
    const Case cases[] = {
        {OutputFormat::Bmp, kU8Rgba, ""},
        {OutputFormat::Bmp, kU8Grey, ""},
        {OutputFormat::Bmp, kU16Grey, ""},
        {OutputFormat::Bmp, kU16Rgba, ""},
        {OutputFormat::Bmp, kI16Grey, "a BMP holds 8-bit colour, not signed 16-bit grey; write it as .tif instead"},
        {OutputFormat::Bmp, kF32Grey, "a BMP holds 8-bit colour, not 32-bit float grey; write it as .tif instead"},
        {OutputFormat::Jpeg, kU8GreyAlpha, ""},
        {OutputFormat::Jpeg, kU16Rgba, ""},
        {OutputFormat::Jpeg, kF32Rgb, "a JPEG holds 8-bit colour, not 32-bit float RGB; write it as .tif instead"},
        {OutputFormat::Png, kU8Grey, ""},
        {OutputFormat::Png, kU8GreyAlpha, ""},
        {OutputFormat::Png, kU8Rgb, ""},
        {OutputFormat::Png, kU8Rgba, ""},
        {OutputFormat::Png, kU16Grey, ""},
        {OutputFormat::Png, kU16Rgba, ""},
        {OutputFormat::Png, kI16Grey,
         "a PNG holds 8- and 16-bit samples, not signed 16-bit grey; write it as .tif instead"},
        {OutputFormat::Png, kF32Rgb,
         "a PNG holds 8- and 16-bit samples, not 32-bit float RGB; write it as .tif instead"},
        {OutputFormat::Tiff, kU8Rgba, ""},
        {OutputFormat::Tiff, kU16Grey, ""},
        {OutputFormat::Tiff, kI16Grey, ""},
        {OutputFormat::Tiff, kF32Grey, ""},
        {OutputFormat::Tiff, kF32Rgb, ""},
        {OutputFormat::Tiff, SampleFormat::Bands(3, orvane::kMostBands + 1, -1, SampleType::U8),
         "a picture of 65 channels is written in no format"},
        {OutputFormat::Tiff, SampleFormat::Bands(3, 3, 1, SampleType::U8),
         "a picture of 3 channels is written in no format"},
        // Bands beyond colour and alpha: a TIFF keeps them, the others refuse them naming it.
        {OutputFormat::Tiff, kU8RgbNir, ""},
        {OutputFormat::Tiff, kF32FiveBands, ""},
        {OutputFormat::Tiff, SampleFormat::Bands(3, orvane::kMostBands, 3, SampleType::U16), ""},
        {OutputFormat::Png, kU8RgbNir, "the picture holds 4 bands (RGB and 1 more), which only a .tif keeps"},
        {OutputFormat::Bmp, kU8RgbNir, "the picture holds 4 bands (RGB and 1 more), which only a .tif keeps"},
        {OutputFormat::Jpeg, kU8RgbaNir, "the picture holds 5 bands (RGB, alpha and 1 more), which only a .tif keeps"},
        {OutputFormat::Png, kU16GreyData, "the picture holds 2 bands (grey and 1 more), which only a .tif keeps"},
        {OutputFormat::Png, kF32FiveBands, "the picture holds 5 bands (RGB and 2 more), which only a .tif keeps"},
        {OutputFormat::Tiff, kI32Grey, ""},
        {OutputFormat::Tiff, kU32Rgb, ""},
        {OutputFormat::Tiff, kF64Grey, ""},
        {OutputFormat::Bmp, kU32Rgb, "a BMP holds 8-bit colour, not 32-bit RGB; write it as .tif instead"},
        {OutputFormat::Jpeg, kI32Grey, "a JPEG holds 8-bit colour, not signed 32-bit grey; write it as .tif instead"},
        {OutputFormat::Png, kF64Grey,
         "a PNG holds 8- and 16-bit samples, not 64-bit float grey; write it as .tif instead"},
        {OutputFormat::Png, kU32Rgb, "a PNG holds 8- and 16-bit samples, not 32-bit RGB; write it as .tif instead"},
        {OutputFormat::Png, SampleFormat{0, SampleType::U8}, "a picture of 0 channels is written in no format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << RowOf(c.format).name << ", " << c.samples.channels << " channels of type "
                                          << static_cast<int>(c.samples.type));
        EXPECT_EQ(orvane::codec::OutputSamplesProblem(c.format, c.samples), c.reason);
    }
}

// Each format has one row, each name leads back to its row, and every writer
// but BMP's (raster/) is opened from the table.
TEST(OutputFormat, TableHasEveryFormatOnce) {
    for (const OutputFormat format : {OutputFormat::Bmp, OutputFormat::Png, OutputFormat::Tiff, OutputFormat::Jpeg}) {
        int rows = 0;
        for (const orvane::codec::OutputFormatRow& row : orvane::codec::OutputFormatRows())
            rows += row.format == format;
        EXPECT_EQ(rows, 1) << RowOf(format).name;
        EXPECT_EQ(RowOf(format).format, format);
        EXPECT_NE(RowOf(format).open, nullptr) << RowOf(format).name;
    }
    for (const orvane::codec::OutputFormatRow& row : orvane::codec::OutputFormatRows())
        for (const char* const* name = row.names; *name != nullptr; ++name) {
            EXPECT_EQ(FormatNamed(*name), row.format) << *name;
            EXPECT_EQ(FormatOfPath(std::string("map.") + *name), row.format) << *name;
        }
    const std::vector<std::string> names = orvane::codec::OutputFormatNames();
    EXPECT_EQ(names, (std::vector<std::string>{"bmp", "png", "tif", "tiff", "jpg", "jpeg"}));
}
