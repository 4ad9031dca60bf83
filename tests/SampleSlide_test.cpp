// orvane-slide's road for pictures at their own depth, end to end: PNG and
// TIFF files of every sample type and channel count, written here with libpng
// and libtiff, slid into PNG and TIFF and read back with the same libraries,
// against a reference worked out here in double precision; the fill value and
// its GDAL_NODATA tag; a no-data value kept out of every blend and declared
// again; partial alpha; 65,536 levels through a 16-bit picture; and the
// refusals of samples an output format cannot hold.
#include "cli/SlideCommand.h"

#include "cli/FillValue.h"

#include "base/SampleFormat.h"
#include "slide/SlidePlan.h"

#include "PictureFiles.h"
#include "StreamedJobs.h"
#include "TestSupport.h"
#include "TiffNoDataTag.h"

#include <gtest/gtest.h>
#include <png.h>
#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {
using orvane::kExitSuccess;
using orvane::kExitUsage;
using orvane::kExitWrite;
using orvane::SampleFormat;
using orvane::SampleType;
using orvane::SlideOptions;
using orvane::SlideOutcome;
using orvane::test::ReadBytes;
using orvane::test::SlideStreamed;
using orvane::test::TempDir;
using orvane::test::TypeLatitudes;

// A picture's samples as doubles, row by row from the top, channel by channel.
struct Samples {
    SampleFormat format;
    int width = 0, height = 0;
    std::vector<double> values;
    double& At(int x, int y, int c) { return values[(static_cast<std::size_t>(y) * width + x) * format.channels + c]; }
    double At(int x, int y, int c) const {
        return values[(static_cast<std::size_t>(y) * width + x) * format.channels + c];
    }
};

double Highest(SampleType type) {
    switch (type) {
        case SampleType::U8: return 255;
        case SampleType::U16: return 65535;
        case SampleType::I16: return 32767;
        case SampleType::F32: return 1;
        case SampleType::I32: return 2147483647;
        case SampleType::U32: return 4294967295.0;
        case SampleType::F64: return 1;
    }
    return 0;
}

// Varied samples: slopes that use the type's whole range, negatives where the
// type has them, NaN in a float picture, and alpha from 0 through partial to
// opaque.
Samples Made(SampleFormat format, int width, int height) {
    Samples s{format, width, height, std::vector<double>(static_cast<std::size_t>(width) * height * format.channels)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < format.channels; ++c) {
                const bool alpha = c == format.alphaBand;
                const double t = ((x * 7 + y * 13 + c * 29) % 101) / 100.0;
                double v = 0;
                if (alpha)
                    v = (x + y) % 5 == 0   ? 0
                        : (x * y) % 3 == 0 ? std::round(Highest(format.type) / 2)
                                           : Highest(format.type);
                else if (format.type == SampleType::U8)
                    v = std::round(t * 255);
                else if (format.type == SampleType::U16)
                    v = std::round(t * 65535);
                else if (format.type == SampleType::I16)
                    v = std::round(-32768 + t * 65535);
                else if (format.type == SampleType::I32)
                    v = std::round(-2147483648.0 + t * 4294967295.0);
                else if (format.type == SampleType::U32)
                    v = std::round(t * 4294967295.0);
                else if (format.type == SampleType::F64)
                    // Finer than single precision holds.
                    v = (x * 3 + y) % 23 == 0 ? std::numeric_limits<double>::quiet_NaN()
                                              : -420.5 + t * 8848.25 + x * 1e-9;
                else
                    v = (x * 3 + y) % 23 == 0 ? std::numeric_limits<double>::quiet_NaN()
                                              : static_cast<float>(-420.5 + t * 8848.25);
                s.At(x, y, c) = v;
            }
    return s;
}

// ---- files written and read with the formats' own libraries ----

// Stored row after row, or interlaced (Adam7) when `interlaced`.
void WritePng(const std::string& path, const Samples& s, bool interlaced = false) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    static const int kTypes[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB,
                                 PNG_COLOR_TYPE_RGB_ALPHA};
    const int depth = s.format.type == SampleType::U8 ? 8 : 16;
    png_set_IHDR(png, info, s.width, s.height, depth, kTypes[s.format.channels - 1],
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // libpng takes whole rows once for each pass and picks out the pass's pixels.
    const int passes = interlaced ? png_set_interlace_handling(png) : 1;
    std::vector<unsigned char> row(static_cast<std::size_t>(s.width) * s.format.channels * (depth / 8));
    for (int written = 0; written < s.height * passes; ++written) {
        const int y = written % s.height;
        for (int i = 0; i < s.width * s.format.channels; ++i) {
            const auto v =
                static_cast<unsigned>(s.values[static_cast<std::size_t>(y) * s.width * s.format.channels + i]);
            if (depth == 8) {
                row[i] = static_cast<unsigned char>(v);
            } else {
                row[2 * i] = static_cast<unsigned char>(v >> 8);
                row[2 * i + 1] = static_cast<unsigned char>(v);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// A file that cannot be opened gives a picture 0 wide with no values, which SameSamples then
// reports as a mismatch instead of the test crashing.
Samples ReadPng(const std::string& path) {
    Samples s;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return s;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    // No libpng transformation is asked for, so the depth, the channel count and the samples are
    // those stored in the file. This is what lets the test notice a picture written at the wrong
    // depth.
    const int depth = png_get_bit_depth(png, info);
    const int channels = png_get_channels(png, info);
    s.format = {channels, depth == 16 ? SampleType::U16 : SampleType::U8};
    s.width = static_cast<int>(png_get_image_width(png, info));
    s.height = static_cast<int>(png_get_image_height(png, info));
    std::vector<unsigned char> row(png_get_rowbytes(png, info));
    for (int y = 0; y < s.height; ++y) {
        png_read_row(png, row.data(), nullptr);
        // The two bytes are joined high byte first, as WritePng splits them: 03 and E8 give 3 *
        // 256 + 232 = 1000.
        for (int i = 0; i < s.width * channels; ++i)
            s.values.push_back(depth == 16 ? row[2 * i] << 8 | row[2 * i + 1] : row[i]);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return s;
}

// TIFF numbers the kinds as the table does: 1 unsigned, 2 signed, 3 float.
int TiffSampleFormat(SampleType type) { return static_cast<int>(orvane::FactsOf(type).kind); }

// `noData`, when given, is written as GDAL_NODATA's text.
void WriteTiff(const std::string& path, const Samples& s, const char* noData = nullptr) {
    if (noData != nullptr) orvane::test::KnowGdalNoData();
    TIFF* tiff = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(tiff, nullptr);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, s.width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, s.height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, s.format.channels);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, s.format.SampleBytes() * 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLEFORMAT, TiffSampleFormat(s.format.type));
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, s.format.IsGrey() ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
    // Each band past the colours: alpha, or data left unspecified.
    std::vector<std::uint16_t> extra;
    for (int c = s.format.colours; c < s.format.channels; ++c)
        extra.push_back(c == s.format.alphaBand ? EXTRASAMPLE_UNASSALPHA : EXTRASAMPLE_UNSPECIFIED);
    if (!extra.empty())
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(extra.size()), extra.data());
    if (noData != nullptr) {
        ASSERT_EQ(TIFFSetField(tiff, TIFFTAG_GDAL_NODATA, noData), 1);
    }
    std::vector<unsigned char> row(s.format.RowBytes(s.width));
    for (int y = 0; y < s.height; ++y) {
        for (int i = 0; i < s.width * s.format.channels; ++i) {
            const double v = s.values[static_cast<std::size_t>(y) * s.width * s.format.channels + i];
            switch (s.format.type) {
                case SampleType::U8: row[i] = static_cast<std::uint8_t>(v); break;
                case SampleType::U16: {
                    const auto u = static_cast<std::uint16_t>(v);
                    std::memcpy(&row[2 * i], &u, 2);
                    break;
                }
                case SampleType::I16: {
                    const auto u = static_cast<std::int16_t>(v);
                    std::memcpy(&row[2 * i], &u, 2);
                    break;
                }
                case SampleType::F32: {
                    const auto f = static_cast<float>(v);
                    std::memcpy(&row[4 * i], &f, 4);
                    break;
                }
                case SampleType::I32: {
                    const auto u = static_cast<std::int32_t>(v);
                    std::memcpy(&row[4 * i], &u, 4);
                    break;
                }
                case SampleType::U32: {
                    const auto u = static_cast<std::uint32_t>(v);
                    std::memcpy(&row[4 * i], &u, 4);
                    break;
                }
                case SampleType::F64: std::memcpy(&row[8 * i], &v, 8); break;
            }
        }
        ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0), 1);
    }
    TIFFClose(tiff);
}

// Carries the tags along with the samples, so one reading of the file serves both the comparison
// with Reference and the tag checks.
struct ReadTiffResult {
    Samples samples;
    std::string noData;  // GDAL_NODATA's text, empty when absent
    bool hasNoData = false;
    // Stays 0 if the file could not be opened; ReadTiff otherwise sets it, to 1 when the file
    // names no predictor.
    int predictor = 0;
};

ReadTiffResult ReadTiff(const std::string& path) {
    ReadTiffResult result;
    orvane::test::KnowGdalNoData();
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    if (tiff == nullptr) return result;
    std::uint32_t width = 0, height = 0;
    std::uint16_t channels = 0, bits = 0, format = SAMPLEFORMAT_UINT, predictor = 1;
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &channels);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PREDICTOR, &predictor);
    result.predictor = predictor;
    char* noData = nullptr;
    if (TIFFGetField(tiff, TIFFTAG_GDAL_NODATA, &noData) == 1 && noData != nullptr) {
        result.hasNoData = true;
        result.noData = noData;
    }
    Samples& s = result.samples;
    s.width = static_cast<int>(width);
    s.height = static_cast<int>(height);
    std::uint16_t photometric = 0, extraCount = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric);
    const int colours = photometric == PHOTOMETRIC_RGB ? 3 : 1;
    int alphaBand = -1;
    if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra) == 1 && extra != nullptr)
        for (int i = 0; i < extraCount; ++i)
            if (extra[i] == EXTRASAMPLE_UNASSALPHA) alphaBand = colours + i;
    SampleType type = SampleType::U8;
    for (const orvane::SampleTypeFacts& facts : orvane::kSampleTypes)
        if (TiffSampleFormat(facts.type) == format && facts.Bits() == bits) type = facts.type;
    s.format = SampleFormat::Bands(colours, channels, alphaBand, type);
    std::vector<unsigned char> row(static_cast<std::size_t>(TIFFScanlineSize64(tiff)));
    for (std::uint32_t y = 0; y < height; ++y) {
        if (TIFFReadScanline(tiff, row.data(), y, 0) != 1) break;
        for (int i = 0; i < s.width * channels; ++i) {
            switch (s.format.type) {
                case SampleType::U8: s.values.push_back(row[i]); break;
                case SampleType::U16: {
                    std::uint16_t u;
                    std::memcpy(&u, &row[2 * i], 2);
                    s.values.push_back(u);
                    break;
                }
                case SampleType::I16: {
                    std::int16_t u;
                    std::memcpy(&u, &row[2 * i], 2);
                    s.values.push_back(u);
                    break;
                }
                case SampleType::F32: {
                    float f;
                    std::memcpy(&f, &row[4 * i], 4);
                    s.values.push_back(f);
                    break;
                }
                case SampleType::I32: {
                    std::int32_t u;
                    std::memcpy(&u, &row[4 * i], 4);
                    s.values.push_back(u);
                    break;
                }
                case SampleType::U32: {
                    std::uint32_t u;
                    std::memcpy(&u, &row[4 * i], 4);
                    s.values.push_back(u);
                    break;
                }
                case SampleType::F64: {
                    double d;
                    std::memcpy(&d, &row[8 * i], 8);
                    s.values.push_back(d);
                    break;
                }
            }
        }
    }
    TIFFClose(tiff);
    return result;
}

// ---- the reference ----

// A value of `type` from the blend worked out in double: integers rounded
// half away from zero and kept within the type, 32-bit floats to single
// precision, 64-bit ones as they are.
double Stored(SampleType type, double v) {
    if (type == SampleType::F32) return static_cast<float>(v);
    if (type == SampleType::F64) return v;
    return std::min(orvane::FactsOf(type).highest, std::max(orvane::FactsOf(type).lowest, std::round(v)));
}

// The slid picture, written out pixel by pixel from the rules: column k
// samples sx = k / ratio rounded to single precision, between columns
// floor(sx) and the next; colours weighed by alpha; the last column's value
// past it, its alpha scaled by the part covered; alpha 0 or `fill` where the
// row has no picture.
Samples Reference(const Samples& in, const orvane::Latitudes& l, double fill) {
    const orvane::SlidePlan plan(in.width, in.height, l.top, l.bottom, l.outTop);
    Samples out{in.format, plan.OutputWidth(), in.height, {}};
    out.values.assign(static_cast<std::size_t>(out.width) * out.height * in.format.channels, 0);
    const int n = in.format.channels;
    const bool alpha = in.format.HasAlpha();
    const int a = in.format.alphaBand;
    for (int y = 0; y < in.height; ++y) {
        const int row = in.height - 1 - y;
        for (int k = 0; k < out.width; ++k) {
            const double sx = plan.Usable(row) ? static_cast<float>(k / plan.Ratio(row)) : -1;
            if (!(sx >= 0 && sx < in.width)) {
                for (int c = 0; c < n; ++c) out.At(k, y, c) = alpha ? 0 : Stored(in.format.type, fill);
                continue;
            }
            const int x0 = static_cast<int>(sx);
            const double f = sx - x0;
            const bool past = x0 + 1 >= in.width;
            // Weights of the two columns; past the last, the last alone.
            const double w0 = past ? 1 : 1 - f, w1 = past ? 0 : f;
            const int x1 = past ? x0 : x0 + 1;
            auto blend = [&](double v0, double v1) {
                double sum = 0;
                if (w0 != 0) sum += v0 * w0;
                if (w1 != 0) sum += v1 * w1;
                return sum;
            };
            double a0 = 1, a1 = 1, cover = 1;
            if (alpha) {
                a0 = in.At(x0, y, a);
                a1 = in.At(x1, y, a);
                out.At(k, y, a) = Stored(in.format.type, blend(a0, a1) * (past ? 1 - f : 1));
                cover = blend(a0, a1);
            }
            // Every band but the alpha, data bands as colours.
            for (int c = 0; c < n; ++c) {
                if (c == a) continue;
                const double v0 = in.At(x0, y, c), v1 = in.At(x1, y, c);
                // Equal alphas cancel, and the colours blend as without alpha.
                const double v = alpha && cover != 0 && a0 != a1 ? blend(v0 * a0, v1 * a1) / cover : blend(v0, v1);
                out.At(k, y, c) = Stored(in.format.type, v);
            }
        }
    }
    return out;
}

// NaN is unequal to itself, so a pair of NaNs is matched by hand. Everything else must be exactly
// equal, because both sides have already been brought to the stored type.
bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Every sample equal, or the first that differs with its place.
::testing::AssertionResult SameSamples(const Samples& expected, const Samples& actual) {
    if (expected.format != actual.format)
        return ::testing::AssertionFailure()
               << "written as " << orvane::Described(actual.format) << ", not " << orvane::Described(expected.format);
    if (expected.width != actual.width || expected.height != actual.height ||
        expected.values.size() != actual.values.size())
        return ::testing::AssertionFailure()
               << actual.width << " x " << actual.height << ", not " << expected.width << " x " << expected.height;
    for (std::size_t i = 0; i < expected.values.size(); ++i)
        if (!SameValue(expected.values[i], actual.values[i])) {
            const std::size_t pixel = i / expected.format.channels;
            return ::testing::AssertionFailure()
                   << "(" << expected.width << " wide) first difference at x " << pixel % expected.width << ", y "
                   << pixel / expected.width << ", channel " << i % expected.format.channels << ": " << actual.values[i]
                   << ", not " << expected.values[i];
        }
    return ::testing::AssertionSuccess();
}

struct Case {
    const char* name;
    SampleFormat format;
    const char* input;  // "png" or "tif"
    const char* output;
    bool interlaced = false;  // a PNG input
};

const Case kCases[] = {
    {"png_grey8_to_png", {1, SampleType::U8}, "png", "png"},
    {"png_grey16_to_png", {1, SampleType::U16}, "png", "png"},
    {"png_grey_alpha16_to_tif", {2, SampleType::U16}, "png", "tif"},
    {"png_rgba8_to_png", {4, SampleType::U8}, "png", "png"},
    {"png_rgba16_to_png", {4, SampleType::U16}, "png", "png"},
    {"png_rgba16_to_tif", {4, SampleType::U16}, "png", "tif"},
    {"png_rgba16_interlaced_to_png", {4, SampleType::U16}, "png", "png", true},
    {"png_grey16_interlaced_to_tif", {1, SampleType::U16}, "png", "tif", true},
    {"png_rgb8_interlaced_to_png", {3, SampleType::U8}, "png", "png", true},
    {"tif_grey8_to_tif", {1, SampleType::U8}, "tif", "tif"},
    {"tif_grey16_to_png", {1, SampleType::U16}, "tif", "png"},
    {"tif_grey_alpha8_to_png", {2, SampleType::U8}, "tif", "png"},
    {"tif_signed16_to_tif", {1, SampleType::I16}, "tif", "tif"},
    {"tif_float_to_tif", {1, SampleType::F32}, "tif", "tif"},
    {"tif_float_rgb_to_tif", {3, SampleType::F32}, "tif", "tif"},
    {"tif_signed16_rgb_to_tif", {3, SampleType::I16}, "tif", "tif"},
    {"tif_rgba16_to_tif", {4, SampleType::U16}, "tif", "tif"},
    // Bands beyond colour: every one kept, data slid as the colours are.
    {"tif_rgb_nir8_to_tif", SampleFormat::Bands(3, 4, -1, SampleType::U8), "tif", "tif"},
    {"tif_five16_to_tif", SampleFormat::Bands(3, 5, -1, SampleType::U16), "tif", "tif"},
    {"tif_rgba_nir8_to_tif", SampleFormat::Bands(3, 5, 3, SampleType::U8), "tif", "tif"},
    {"tif_rgb_nir_alpha16_to_tif", SampleFormat::Bands(3, 5, 4, SampleType::U16), "tif", "tif"},
    {"tif_grey_data_float_to_tif", SampleFormat::Bands(1, 2, -1, SampleType::F32), "tif", "tif"},
    {"tif_seven_signed_to_tif", SampleFormat::Bands(3, 7, -1, SampleType::I16), "tif", "tif"},
    {"tif_signed32_to_tif", {1, SampleType::I32}, "tif", "tif"},
    {"tif_signed32_grey_alpha_to_tif", {2, SampleType::I32}, "tif", "tif"},
    {"tif_unsigned32_to_tif", {1, SampleType::U32}, "tif", "tif"},
    {"tif_unsigned32_rgb_to_tif", {3, SampleType::U32}, "tif", "tif"},
    {"tif_double_to_tif", {1, SampleType::F64}, "tif", "tif"},
    {"tif_double_rgba_to_tif", {4, SampleType::F64}, "tif", "tif"},
};
// GoogleTest finds this by argument type and prints the name in place of the raw bytes of a Case.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// In order: a target latitude inside the picture's range, one above its top and one below its
// bottom.
const orvane::Latitudes kLatitudeSets[] = {{30, -35, 10}, {60, -60, 70}, {80, 10, -20}};

// `tags` is filled for TIFF alone; for PNG it keeps what the caller had in it.
Samples Written(const std::string& path, const char* extension, ReadTiffResult* tags = nullptr) {
    if (std::string(extension) == "png") return ReadPng(path);
    ReadTiffResult read = ReadTiff(path);
    if (tags != nullptr) *tags = read;
    return read.samples;
}

// TEST_P needs a fixture. The plain TEST cases can share its name because the parametrised ones
// run under the prefix Formats/.
class SampleSlide : public ::testing::TestWithParam<Case> {};

TEST_P(SampleSlide, KeepsTheSamplesAndMatchesTheReference) {
    const Case& c = GetParam();
    TempDir dir;
    const Samples input = Made(c.format, 41, 19);
    const std::string inPath = dir.File(std::string("in.") + c.input);
    if (std::string(c.input) == "png")
        WritePng(inPath, input, c.interlaced);
    else
        WriteTiff(inPath, input);
    if (HasFatalFailure()) return;
    const double fill = c.format.type == SampleType::I16   ? -32768
                        : c.format.type == SampleType::I32 ? -2147483648.0
                        : c.format.type == SampleType::F32 || c.format.type == SampleType::F64
                            ? std::numeric_limits<double>::quiet_NaN()
                            : 0;
    // An unsigned picture without alpha gains one, transparent where there is
    // no picture, but for a grey one to PNG, which keeps the fill: no declared
    // value for no picture may be one its data holds.
    Samples expectedInput = input;
    if (!c.format.HasAlpha() && (!c.format.IsGrey() || std::string(c.output) == "tif") && !c.format.IsQuantity()) {
        expectedInput.format =
            SampleFormat::Bands(c.format.colours, c.format.channels + 1, c.format.channels, c.format.type);
        expectedInput.values.clear();
        for (std::size_t i = 0; i < input.values.size(); ++i) {
            expectedInput.values.push_back(input.values[i]);
            if (i % input.format.channels == static_cast<std::size_t>(input.format.channels - 1))
                expectedInput.values.push_back(Highest(c.format.type));
        }
    }
    for (const orvane::Latitudes& l : kLatitudeSets)
        for (int bandRows : {1, 7})
            for (int threads : {1, 3}) {
                SCOPED_TRACE(::testing::Message() << l.top << "/" << l.bottom << "/" << l.outTop << ", " << bandRows
                                                  << "-row bands, " << threads << " threads");
                SlideOptions options;
                options.input = inPath;
                options.output = dir.File(std::string("out.") + c.output);
                TypeLatitudes(options, l);
                options.threads = threads;
                options.quiet = true;
                const std::optional<SlideOutcome> outcome = SlideStreamed(options, bandRows);
                ASSERT_TRUE(outcome.has_value());
                ASSERT_EQ(outcome->code, kExitSuccess) << outcome->message;
                ReadTiffResult tags;
                EXPECT_TRUE(SameSamples(Reference(expectedInput, l, fill), Written(options.output, c.output, &tags)));
                if (std::string(c.output) == "tif") {
                    // Where there is no alpha, the fill is named for GIS tools.
                    EXPECT_EQ(tags.hasNoData, !expectedInput.format.HasAlpha());
                    if (tags.hasNoData) {
                        EXPECT_EQ(tags.noData, std::isnan(fill)                   ? "nan"
                                               : c.format.type == SampleType::I16 ? "-32768"
                                               : c.format.type == SampleType::I32 ? "-2147483648"
                                                                                  : "0");
                    }
                    const bool isFloat = c.format.type == SampleType::F32 || c.format.type == SampleType::F64;
                    EXPECT_EQ(tags.predictor, isFloat ? 3 : 2);
                }
            }
}
INSTANTIATE_TEST_SUITE_P(Formats, SampleSlide, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --fill, a value of the type, instead of the type's lowest; with --fill a
// colour picture keeps its three channels.
TEST(SampleSlide, FillIsTheValueGivenAndTheTagSaysIt) {
    struct FillCase {
        SampleFormat format;
        double fill;
        const char* text;
    };
    const FillCase cases[] = {
        {{1, SampleType::U16}, 1000, "1000"},    {{1, SampleType::I16}, -9999, "-9999"},
        {{1, SampleType::F32}, -3e38, "-3e+38"}, {{3, SampleType::U8}, 255, "255"},
        {{1, SampleType::I32}, -9999, "-9999"},  {{1, SampleType::U32}, 4294967295.0, "4294967295"},
        {{1, SampleType::F64}, 1e300, "1e+300"},
    };
    for (const FillCase& f : cases) {
        SCOPED_TRACE(orvane::Described(f.format));
        TempDir dir;
        const Samples input = Made(f.format, 23, 11);
        WriteTiff(dir.File("in.tif"), input);
        SlideOptions options;
        options.input = dir.File("in.tif");
        options.output = dir.File("out.tif");
        options.fill = f.fill;
        const orvane::Latitudes latitudes{60, -60, 75};
        TypeLatitudes(options, latitudes);
        options.threads = 1;
        options.quiet = true;
        const std::optional<SlideOutcome> outcome = SlideStreamed(options);
        ASSERT_TRUE(outcome.has_value());
        ASSERT_EQ(outcome->code, kExitSuccess) << outcome->message;
        ReadTiffResult tags;
        EXPECT_TRUE(SameSamples(Reference(input, latitudes, f.fill), Written(options.output, "tif", &tags)));
        EXPECT_TRUE(tags.hasNoData);
        EXPECT_EQ(tags.noData, f.text);
    }
}

// Elevation rasters as GIS tools leave them: heights from -608 to 5000 with
// voids of the file's no-data value, or a height map whose sea is 0 and that
// declares no no-data value at all.
Samples Terrain(SampleType type, double noData, bool voids) {
    Samples s{{1, type}, 53, 21, {}};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            const double height = -608 + std::fmod(x * 379.0 + y * 911.0 + x * y * 7.0, 5609.0);
            const bool inVoid =
                voids && ((x - 17) * (x - 17) + (y - 9) * (y - 9) < 20 || x % 13 == 5 || x == 0 || x == s.width - 1);
            s.values.push_back(inVoid ? noData : type == SampleType::I16 ? std::round(height) : height);
        }
    return s;
}

// A DEM's voids are no heights: slid, every sample is either a void, written
// as the value declared, or within the real heights; none lies between (the
// blends of a void with a height), and the output declares the input's own
// value, or --fill's, which then marks its voids too. Through the command
// itself too, whose libtiff knows nothing of GDAL_NODATA beforehand.
TEST(SampleSlide, NoDataIsKeptAndNeverBlended) {
    struct NoDataCase {
        const char* name;
        SampleType type;
        double noData;
        const char* text;
        std::optional<double> fill;
        const char* declared;
        bool command;  // run as its own process
    };
    const NoDataCase cases[] = {
        {"signed 16-bit DEM, no-data -32768", SampleType::I16, -32768, "-32768", {}, "-32768", false},
        {"signed 16-bit DEM through the command", SampleType::I16, -32768, "-32768", {}, "-32768", true},
        {"float DEM, no-data -9999", SampleType::F32, -9999, "-9999", {}, "-9999", false},
        {"float DEM through the command", SampleType::F32, -9999, "-9999", {}, "-9999", true},
        {"float DEM, --fill nan", SampleType::F32, -9999, "-9999", std::numeric_limits<double>::quiet_NaN(), "nan",
         false},
        {"signed 16-bit DEM, --fill -9999", SampleType::I16, -32768, "-32768", -9999, "-9999", false},
        {"signed 16-bit DEM, no-data written as GDAL reads it",
         SampleType::I16,
         -32768,
         " -32768.0",
         {},
         "-32768",
         true},
    };
    for (const NoDataCase& n : cases) {
        SCOPED_TRACE(n.name);
        TempDir dir;
        const Samples input = Terrain(n.type, n.noData, true);
        WriteTiff(dir.File("in.tif"), input, n.text);
        const std::string outPath = dir.File("out.tif");
        if (n.command) {
            const std::string command = std::string(ORVANE_SLIDE_PATH) +
                                        " -q --lat-top 60 --lat-bottom -30 --out-lat-top 40 " + dir.File("in.tif") +
                                        " " + outPath;
            ASSERT_EQ(std::system(command.c_str()), 0);
        } else {
            SlideOptions options;
            options.input = dir.File("in.tif");
            options.output = outPath;
            options.fill = n.fill;
            TypeLatitudes(options, {60, -30, 40});
            options.threads = 2;
            options.quiet = true;
            const std::optional<SlideOutcome> outcome = SlideStreamed(options, 4);
            ASSERT_TRUE(outcome.has_value());
            ASSERT_EQ(outcome->code, kExitSuccess) << outcome->message;
        }
        ReadTiffResult tags;
        const Samples out = Written(outPath, "tif", &tags);
        ASSERT_EQ(out.format, input.format);
        EXPECT_TRUE(tags.hasNoData);
        EXPECT_EQ(tags.noData, n.declared);
        const double declared = n.fill.value_or(n.noData);
        std::size_t voids = 0, heights = 0;
        for (double v : out.values) {
            if (SameValue(v, declared)) {
                ++voids;
                continue;
            }
            ++heights;
            ASSERT_TRUE(v >= -608 && v <= 5000) << v << " is neither a height nor the value declared";
        }
        EXPECT_GT(voids, 0u);
        EXPECT_GT(heights, out.values.size() / 2);
    }
}

// A height map whose data holds 0 (its sea) and that declares no no-data
// value is never declared one: its TIFF marks where the slide leaves no
// picture with alpha, its sea stays 0 and opaque; its PNG, which declares
// nothing, keeps one channel and the fill there.
TEST(SampleSlide, DataIsNeverDeclaredNoData) {
    TempDir dir;
    Samples input = Terrain(SampleType::U16, 0, false);
    for (double& v : input.values) v = v < 1500 ? 0 : (v - 1500) * 10;
    WriteTiff(dir.File("in.tif"), input);
    for (const char* output : {"tif", "png"}) {
        SCOPED_TRACE(output);
        SlideOptions options;
        options.input = dir.File("in.tif");
        options.output = dir.File(std::string("out.") + output);
        TypeLatitudes(options, {60, -30, 40});
        options.threads = 1;
        options.quiet = true;
        const std::optional<SlideOutcome> outcome = SlideStreamed(options);
        ASSERT_TRUE(outcome.has_value());
        ASSERT_EQ(outcome->code, kExitSuccess) << outcome->message;
        ReadTiffResult tags;
        const Samples out = Written(options.output, output, &tags);
        if (std::string(output) == "png") {
            EXPECT_EQ(out.format, (SampleFormat{1, SampleType::U16}));
            continue;
        }
        EXPECT_FALSE(tags.hasNoData) << tags.noData;
        ASSERT_EQ(out.format, (SampleFormat{2, SampleType::U16}));
        std::size_t sea = 0, outside = 0;
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                if (out.At(x, y, 1) == 65535 && out.At(x, y, 0) == 0) ++sea;
                if (out.At(x, y, 1) == 0) ++outside;
            }
        EXPECT_GT(sea, 0u);
        EXPECT_GT(outside, 0u);
    }
}

// Refused before OUTPUT is touched: samples a format cannot hold, and a fill
// the samples cannot hold.
TEST(SampleSlide, RefusesWhatTheOutputOrTheSamplesCannotHold) {
    struct Refusal {
        const char* name;
        SampleFormat format;
        const char* output;
        std::optional<double> fill;
        int status;
        const char* says;
    };
    const Refusal refusals[] = {
        {"signed_to_png", {1, SampleType::I16}, "png", {}, kExitWrite, "write it as .tif instead"},
        {"float_to_png", {1, SampleType::F32}, "png", {}, kExitWrite, "write it as .tif instead"},
        {"float_to_bmp", {1, SampleType::F32}, "bmp", {}, kExitWrite, "write it as .tif instead"},
        {"signed_to_jpeg", {3, SampleType::I16}, "jpg", {}, kExitWrite, "write it as .tif instead"},
        // Bands a format of colour alone cannot hold, refused from the header.
        {"rgb_nir_to_png",
         SampleFormat::Bands(3, 4, -1, SampleType::U8),
         "png",
         {},
         kExitWrite,
         "the picture holds 4 bands (RGB and 1 more), which only a .tif keeps"},
        {"rgb_nir_to_bmp",
         SampleFormat::Bands(3, 4, -1, SampleType::U8),
         "bmp",
         {},
         kExitWrite,
         "the picture holds 4 bands (RGB and 1 more), which only a .tif keeps"},
        {"five_to_jpeg",
         SampleFormat::Bands(3, 5, -1, SampleType::U16),
         "jpg",
         {},
         kExitWrite,
         "the picture holds 5 bands (RGB and 2 more), which only a .tif keeps"},
        {"rgba_nir_to_png",
         SampleFormat::Bands(3, 5, 3, SampleType::U8),
         "png",
         {},
         kExitWrite,
         "the picture holds 5 bands (RGB, alpha and 1 more), which only a .tif keeps"},
        {"grey_data_to_bmp",
         SampleFormat::Bands(1, 2, -1, SampleType::U8),
         "bmp",
         {},
         kExitWrite,
         "the picture holds 2 bands (grey and 1 more), which only a .tif keeps"},
        {"signed32_to_png", {1, SampleType::I32}, "png", {}, kExitWrite, "write it as .tif instead"},
        {"unsigned32_to_png", {1, SampleType::U32}, "png", {}, kExitWrite, "write it as .tif instead"},
        {"unsigned32_to_bmp", {3, SampleType::U32}, "bmp", {}, kExitWrite, "write it as .tif instead"},
        {"double_to_jpeg", {1, SampleType::F64}, "jpg", {}, kExitWrite, "write it as .tif instead"},
        {"double_to_bmp", {4, SampleType::F64}, "bmp", {}, kExitWrite, "write it as .tif instead"},
        {"fill_past_32_bits",
         {1, SampleType::U32},
         "tif",
         4294967296.0,
         kExitUsage,
         "--fill needs a whole number from 0 to 4294967295"},
        {"fill_not_whole_32_bits",
         {1, SampleType::I32},
         "tif",
         -0.5,
         kExitUsage,
         "--fill needs a whole number from -2147483648 to 2147483647"},
        {"fill_past_16_bits",
         {1, SampleType::U16},
         "tif",
         65536,
         kExitUsage,
         "--fill needs a whole number from 0 to 65535"},
        {"fill_not_whole",
         {1, SampleType::I16},
         "tif",
         0.5,
         kExitUsage,
         "--fill needs a whole number from -32768 to 32767"},
        {"fill_nan_for_integers",
         {1, SampleType::U8},
         "png",
         std::numeric_limits<double>::quiet_NaN(),
         kExitUsage,
         "--fill needs a whole number from 0 to 255"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        TempDir dir;
        WriteTiff(dir.File("in.tif"), Made(r.format, 9, 5));
        SlideOptions options;
        options.input = dir.File("in.tif");
        options.output = dir.File(std::string("out.") + r.output);
        options.fill = r.fill;
        orvane::test::WriteBytes(options.output, {'o', 'l', 'd'});
        TypeLatitudes(options, {30, -35, 10});
        options.threads = 1;
        options.quiet = true;
        std::optional<SlideOutcome> outcome = SlideStreamed(options);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->code, r.status);
        EXPECT_NE(outcome->message.find(r.says), std::string::npos) << outcome->message;
        EXPECT_EQ(ReadBytes(options.output), (std::vector<unsigned char>{'o', 'l', 'd'}));
    }
}

// A page only the colour words read (CMYK) with a band beyond its colours is
// refused for every format from its header: the words show the colours alone,
// and no band is left out of OUTPUT without a word. With alpha as its one
// extra sample, it is slid.
TEST(SampleSlide, BandsOnlyTheColourWordsReadAreRefused) {
    struct Case {
        const char* name;
        std::vector<std::uint16_t> extras;
        const char* output;
        int status;
    };
    const Case cases[] = {
        {"cmyk_data_to_tif", {EXTRASAMPLE_UNSPECIFIED}, "tif", kExitWrite},
        {"cmyk_data_to_png", {EXTRASAMPLE_UNSPECIFIED}, "png", kExitWrite},
        {"cmyk_data_to_bmp", {EXTRASAMPLE_UNSPECIFIED}, "bmp", kExitWrite},
        {"cmyk_alpha_to_tif", {EXTRASAMPLE_UNASSALPHA}, "tif", kExitSuccess},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string input = dir.File("in.tif");
        TIFF* tiff = TIFFOpen(input.c_str(), "w");
        ASSERT_NE(tiff, nullptr);
        const int samples = 4 + static_cast<int>(c.extras.size());
        TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 9);
        TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 5);
        TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
        TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_SEPARATED);
        TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, static_cast<std::uint16_t>(c.extras.size()), c.extras.data());
        std::vector<unsigned char> row(static_cast<std::size_t>(9 * samples), 0x80);
        for (std::uint32_t y = 0; y < 5; ++y) ASSERT_EQ(TIFFWriteScanline(tiff, row.data(), y, 0), 1);
        TIFFClose(tiff);
        SlideOptions options;
        options.input = input;
        options.output = dir.File(std::string("out.") + c.output);
        TypeLatitudes(options, {30, -35, 10});
        options.threads = 1;
        options.quiet = true;
        const std::optional<SlideOutcome> outcome = SlideStreamed(options);
        ASSERT_TRUE(outcome.has_value());
        EXPECT_EQ(outcome->code, c.status) << outcome->message;
        if (c.status == kExitWrite) {
            EXPECT_NE(outcome->message.find("the picture holds 8-bit CMYK and 1 more band, of which only the colours "
                                            "are read"),
                      std::string::npos)
                << outcome->message;
        }
    }
}

// --fill's value is taken where a sample of the type holds it exactly: a
// whole number within an integer type's range, any float within a float
// type's (NaN and the infinities too); otherwise the phrase says the range.
TEST(SampleSlide, FillValuesEachTypeHolds) {
    struct FillCheck {
        SampleType type;
        double value;
        const char* problem;  // empty when taken
    };
    const FillCheck checks[] = {
        {SampleType::U8, 255, ""},
        {SampleType::U8, 256, "--fill needs a whole number from 0 to 255 for 8-bit samples"},
        {SampleType::I16, -32768, ""},
        {SampleType::I16, 0.5, "--fill needs a whole number from -32768 to 32767 for signed 16-bit samples"},
        {SampleType::F32, -3e38, ""},
        {SampleType::F32, 1e39, "--fill needs a number within single precision for 32-bit float samples"},
        {SampleType::I32, -2147483648.0, ""},
        {SampleType::I32, 2147483647, ""},
        {SampleType::I32, 2147483648.0,
         "--fill needs a whole number from -2147483648 to 2147483647 for signed 32-bit samples"},
        {SampleType::I32, -2147483649.0,
         "--fill needs a whole number from -2147483648 to 2147483647 for signed 32-bit samples"},
        {SampleType::I32, std::numeric_limits<double>::quiet_NaN(),
         "--fill needs a whole number from -2147483648 to 2147483647 for signed 32-bit samples"},
        {SampleType::U32, 0, ""},
        {SampleType::U32, 4294967295.0, ""},
        {SampleType::U32, -1, "--fill needs a whole number from 0 to 4294967295 for 32-bit samples"},
        {SampleType::U32, 1.25, "--fill needs a whole number from 0 to 4294967295 for 32-bit samples"},
        {SampleType::F64, 1e300, ""},
        {SampleType::F64, -std::numeric_limits<double>::max(), ""},
        {SampleType::F64, std::numeric_limits<double>::infinity(), ""},
        {SampleType::F64, std::numeric_limits<double>::quiet_NaN(), ""},
    };
    for (const FillCheck& c : checks) {
        SCOPED_TRACE(::testing::Message() << orvane::FactsOf(c.type).name << " " << c.value);
        EXPECT_EQ(orvane::FillProblem(c.type, c.value), c.problem);
    }
    // Each type's own fill is one it holds.
    for (const orvane::SampleTypeFacts& facts : orvane::kSampleTypes)
        EXPECT_EQ(orvane::FillProblem(facts.type, orvane::DefaultFill(facts.type)), "") << facts.name;
    EXPECT_EQ(orvane::DefaultFill(SampleType::I32), -2147483648.0);
    EXPECT_EQ(orvane::DefaultFill(SampleType::U32), 0.0);
    EXPECT_TRUE(std::isnan(orvane::DefaultFill(SampleType::F64)));
}

// A picture only the whole decoders read (a TGA) goes to PNG and TIFF the
// same way: its loaded pixels (alpha 0 or opaque) as 8-bit RGBA samples.
TEST(SampleSlide, APictureReadWholeGoesTheSameWay) {
    const auto pixel = [](int x, int y) -> std::uint32_t {
        const std::uint32_t alpha = (x + 2 * y) % 7 == 0 ? 0 : 0xFF;
        return alpha << 24 | std::uint32_t((x * 29 + y * 7) & 0xFF) << 16 |
               std::uint32_t((x * 3 + y * 13) & 0xFF) << 8 | std::uint32_t(y * 5 & 0xFF);
    };
    Samples loaded{{4, SampleType::U8}, 31, 19, {}};
    for (int y = 0; y < loaded.height; ++y)
        for (int x = 0; x < loaded.width; ++x) {
            // Loaded, alpha 0 is no colour at all, and any other alpha opaque.
            const std::uint32_t word = pixel(x, y) >> 24 == 0 ? 0 : pixel(x, y) | 0xFF000000u;
            for (int shift : {16, 8, 0, 24}) loaded.values.push_back(word >> shift & 0xFF);
        }
    for (const char* output : {"png", "tif"}) {
        SCOPED_TRACE(output);
        TempDir dir;
        orvane::test::WriteBytes(dir.File("in.tga"), orvane::test::TgaFile(31, 19, 32, pixel));
        const std::string outPath = dir.File(std::string("out.") + output);
        const std::string command = std::string(ORVANE_SLIDE_PATH) +
                                    " -q --lat-top 60 --lat-bottom -60 --out-lat-top 70 " + dir.File("in.tga") + " " +
                                    outPath;
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(SameSamples(Reference(loaded, {60, -60, 70}, 0), Written(outPath, output)));
    }
}

// Slid onto its own latitude a picture keeps every column: all 65,536 levels
// of a 16-bit ramp come out, none merged.
TEST(SampleSlide, SixteenBitLevelsAllSurvive) {
    TempDir dir;
    Samples ramp{{1, SampleType::U16}, 4096, 16, {}};
    for (int i = 0; i < 4096 * 16; ++i) ramp.values.push_back(i);
    WritePng(dir.File("ramp.png"), ramp);
    SlideOptions options;
    options.input = dir.File("ramp.png");
    options.output = dir.File("out.png");
    TypeLatitudes(options, {10, -10, 10});
    options.threads = 1;
    options.quiet = true;
    const std::optional<SlideOutcome> outcome = SlideStreamed(options);
    ASSERT_TRUE(outcome.has_value());
    ASSERT_EQ(outcome->code, kExitSuccess) << outcome->message;
    const Samples out = ReadPng(options.output);
    EXPECT_EQ(out.format, ramp.format);
    EXPECT_EQ(std::set<double>(out.values.begin(), out.values.end()).size(), 65536u);
}

}  // namespace
