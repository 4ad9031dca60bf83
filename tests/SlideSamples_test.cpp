#include "slide/SlideSamples.h"

#include "slide/SlidePlan.h"
#include "slide/SlideRow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using orvane::Described;
using orvane::SampleFormat;
using orvane::SampleType;

namespace {

std::vector<SampleFormat> EveryFormat() {
    std::vector<SampleFormat> formats;
    for (const orvane::SampleTypeFacts& facts : orvane::kSampleTypes)
        for (int channels = 1; channels <= 4; ++channels) formats.push_back(SampleFormat{channels, facts.type});
    // Bands beyond colour: data beside RGB or grey, alpha among or after them;
    // up to 8 with alpha last or none have rows of their own, the rest not.
    for (const orvane::SampleTypeFacts& facts : orvane::kSampleTypes)
        for (const SampleFormat bands :
             {SampleFormat::Bands(3, 4, -1, facts.type), SampleFormat::Bands(1, 2, -1, facts.type),
              SampleFormat::Bands(3, 5, 3, facts.type), SampleFormat::Bands(3, 5, 4, facts.type),
              SampleFormat::Bands(1, 3, 1, facts.type), SampleFormat::Bands(3, 7, -1, facts.type),
              SampleFormat::Bands(3, 10, -1, facts.type), SampleFormat::Bands(3, 9, 8, facts.type),
              SampleFormat::Bands(1, 4, 3, facts.type)})
            formats.push_back(bands);
    return formats;
}

// Sample `index` of a row as a double, whatever its type.
double Sample(SampleFormat format, const std::vector<std::uint8_t>& row, std::size_t index) {
    const std::uint8_t* at = row.data() + index * format.SampleBytes();
    switch (format.type) {
        case SampleType::U8: return *at;
        case SampleType::U16: {
            std::uint16_t v;
            std::memcpy(&v, at, 2);
            return v;
        }
        case SampleType::I16: {
            std::int16_t v;
            std::memcpy(&v, at, 2);
            return v;
        }
        case SampleType::F32: {
            float v;
            std::memcpy(&v, at, 4);
            return v;
        }
        case SampleType::I32: {
            std::int32_t v;
            std::memcpy(&v, at, 4);
            return v;
        }
        case SampleType::U32: {
            std::uint32_t v;
            std::memcpy(&v, at, 4);
            return v;
        }
        case SampleType::F64: {
            double v;
            std::memcpy(&v, at, 8);
            return v;
        }
    }
    return 0;
}

// Pixel k as written out, for messages.
std::string PixelText(SampleFormat format, const std::vector<std::uint8_t>& row, int k) {
    std::ostringstream text;
    // Nine significant digits are enough to tell two different singles apart, so a mismatch in the
    // last bit still prints as two different numbers.
    text.precision(9);
    text << "(";
    for (int c = 0; c < format.channels; ++c)
        text << (c ? ", " : "") << Sample(format, row, static_cast<std::size_t>(k) * format.channels + c);
    text << ")";
    return text.str();
}

// Byte for byte over the first `width` pixels; names the first pixel that differs.
::testing::AssertionResult SameBytes(SampleFormat format, const std::vector<std::uint8_t>& actual,
                                     const std::vector<std::uint8_t>& expected, int width, int row = 0) {
    // Comparing raw bytes is stricter than comparing values: 0 and -0 differ, and so do two NaNs
    // with different bits. The row number only goes into the message.
    const std::size_t bytes = static_cast<std::size_t>(format.PixelBytes());
    for (int k = 0; k < width; ++k)
        if (std::memcmp(actual.data() + k * bytes, expected.data() + k * bytes, bytes) != 0)
            return ::testing::AssertionFailure()
                   << "first difference at x " << k << ", y " << row << ": " << PixelText(format, actual, k)
                   << ", expected " << PixelText(format, expected, k);
    return ::testing::AssertionSuccess();
}

// Copies the bits instead of computing a value, because the sign and payload of a NaN can't be
// chosen through arithmetic or a numeric literal.
float NaNWithBits(std::uint32_t bits) {
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
}

double NaNWithBits64(std::uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// The portable kernels and, where the processor has them, the wide ones; the
// wide ones are turned back on however the test ends.
struct KernelCase {
    const char* name;
    bool wide;
};
const KernelCase kKernels[] = {{"portable kernel", false}, {"wide kernel", true}};
// Leaving the scope turns the wide kernel on, whatever it was before. A guard nested inside
// another therefore ends the outer one's effect as well: work that needs the portable kernel has
// to be finished before an inner guard is destroyed.
struct WideKernel {
    explicit WideKernel(bool on) { orvane::detail::EnableWideKernel(on); }
    ~WideKernel() { orvane::detail::EnableWideKernel(true); }
};

// A row of random samples, every fifth one of the extremes: the type's least
// and largest, 0, and for float NaN, infinities, negatives and tiny values.
std::vector<std::uint8_t> RandomRow(SampleFormat format, int width, std::mt19937& random) {
    std::vector<std::uint8_t> row(format.RowBytes(width));
    const std::size_t count = static_cast<std::size_t>(width) * format.channels;
    std::uniform_int_distribution<int> pick(0, 9);
    for (std::size_t i = 0; i < count; ++i) {
        const int kind = pick(random);
        std::uint8_t* at = row.data() + i * format.SampleBytes();
        switch (format.type) {
            case SampleType::U8: {
                const std::uint8_t v = kind == 0 ? 0 : kind == 1 ? 255 : static_cast<std::uint8_t>(random());
                *at = v;
                break;
            }
            case SampleType::U16: {
                const std::uint16_t v = kind == 0 ? 0 : kind == 1 ? 65535 : static_cast<std::uint16_t>(random());
                std::memcpy(at, &v, 2);
                break;
            }
            case SampleType::I16: {
                const std::int16_t v = kind == 0   ? 0
                                       : kind == 1 ? -32768
                                       : kind == 2 ? 32767
                                                   : static_cast<std::int16_t>(random());
                std::memcpy(at, &v, 2);
                break;
            }
            case SampleType::F32: {
                static const float kSpecial[] = {std::numeric_limits<float>::quiet_NaN(),
                                                 NaNWithBits(0xFFC00001u),  // negative, with a payload
                                                 NaNWithBits(0x7F800001u),  // signalling
                                                 std::numeric_limits<float>::infinity(),
                                                 -std::numeric_limits<float>::infinity(),
                                                 0.0f,
                                                 -0.0f,
                                                 std::numeric_limits<float>::max(),
                                                 -std::numeric_limits<float>::max(),
                                                 std::numeric_limits<float>::denorm_min()};
                float v;
                if (kind == 0)
                    v = kSpecial[random() % 10];
                else
                    v = std::uniform_real_distribution<float>(-1e4f, 1e4f)(random);
                std::memcpy(at, &v, 4);
                break;
            }
            case SampleType::I32: {
                const std::int32_t v = kind == 0   ? 0
                                       : kind == 1 ? std::numeric_limits<std::int32_t>::lowest()
                                       : kind == 2 ? std::numeric_limits<std::int32_t>::max()
                                                   : static_cast<std::int32_t>(random());
                std::memcpy(at, &v, 4);
                break;
            }
            case SampleType::U32: {
                const std::uint32_t v = kind == 0 ? 0 : kind == 1 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(random());
                std::memcpy(at, &v, 4);
                break;
            }
            case SampleType::F64: {
                static const double kSpecial[] = {std::numeric_limits<double>::quiet_NaN(),
                                                  NaNWithBits64(0xFFF8000000000001u),  // negative, with a payload
                                                  NaNWithBits64(0x7FF0000000000001u),  // signalling
                                                  std::numeric_limits<double>::infinity(),
                                                  -std::numeric_limits<double>::infinity(),
                                                  0.0,
                                                  -0.0,
                                                  std::numeric_limits<double>::max(),
                                                  -std::numeric_limits<double>::max(),
                                                  std::numeric_limits<double>::denorm_min()};
                double v;
                if (kind == 0)
                    v = kSpecial[random() % 10];
                else
                    v = std::uniform_real_distribution<double>(-1e12, 1e12)(random);
                std::memcpy(at, &v, 8);
                break;
            }
        }
    }
    return row;
}

// The header's rules in double precision, written afresh here: the expected
// value of every sample, before conversion to the type.
std::vector<double> ReferenceRow(SampleFormat format, const std::vector<std::uint8_t>& in, int inWidth, double ratio,
                                 int outWidth, double fill) {
    const int n = format.channels;
    const bool alpha = format.HasAlpha();
    const int a = format.alphaBand;
    std::vector<double> out(static_cast<std::size_t>(outWidth) * n);
    auto at = [&](int x, int c) { return Sample(format, in, static_cast<std::size_t>(x) * n + c); };
    for (int k = 0; k < outWidth; ++k) {
        double* o = &out[static_cast<std::size_t>(k) * n];
        const float sx = static_cast<float>(k / ratio);
        if (std::isnan(sx) || sx < 0 || double(sx) >= inWidth) {  // no picture
            for (int c = 0; c < n; ++c) o[c] = alpha ? 0.0 : fill;
            continue;
        }
        const int x0 = static_cast<int>(std::floor(sx));
        const float f = sx - static_cast<float>(x0);
        if (f == 0) {  // the next column weighs nothing
            for (int c = 0; c < n; ++c) o[c] = at(x0, c);
        } else if (x0 == inWidth - 1) {  // the last column, part covered
            for (int c = 0; c < n; ++c) o[c] = at(x0, c);
            if (alpha) o[a] = at(x0, a) * (1 - double(f));
        } else if (!alpha) {
            for (int c = 0; c < n; ++c) o[c] = at(x0, c) * (1 - double(f)) + at(x0 + 1, c) * double(f);
        } else {
            // Every band but the alpha weighed by it: data bands as colours.
            const double a0 = at(x0, a), a1 = at(x0 + 1, a);
            const double cover = a0 * (1 - double(f)) + a1 * double(f);
            for (int c = 0; c < n; ++c) {
                if (c == a) continue;
                const double c0 = at(x0, c), c1 = at(x0 + 1, c);
                o[c] = cover == 0 || a0 == a1 ? c0 * (1 - double(f)) + c1 * double(f)
                                              : (c0 * a0 * (1 - double(f)) + c1 * a1 * double(f)) / cover;
            }
            o[a] = cover;
        }
    }
    return out;
}

// A reference value in the type: integers rounded half away from zero (by
// hand, not std::round) and clamped, NaN giving 0; 32-bit float to single,
// 64-bit kept.
double AsType(SampleType type, double v) {
    double low = 0, high = 0;
    switch (type) {
        case SampleType::U8: high = 255; break;
        case SampleType::U16: high = 65535; break;
        case SampleType::I16: low = -32768, high = 32767; break;
        case SampleType::I32: low = -2147483648.0, high = 2147483647; break;
        case SampleType::U32: high = 4294967295.0; break;
        case SampleType::F32: return static_cast<float>(v);
        case SampleType::F64: return v;
    }
    if (std::isnan(v)) return 0;
    if (v < low) v = low;
    if (v > high) v = high;
    const double whole = std::floor(std::fabs(v));
    const double rounded = std::fabs(v) - whole >= 0.5 ? whole + 1 : whole;
    return v < 0 ? -rounded : rounded;
}

struct RowRun {
    // The same pixels written by the two functions, with the guard bytes already cut off, so index
    // 0 is the first sample of the row.
    std::vector<std::uint8_t> fast, plain;
};

// Both rows written into blocks with guard bytes around them.
RowRun RunBoth(SampleFormat format, const std::vector<std::uint8_t>& in, int inWidth, double ratio, int outWidth,
               double fill) {
    const std::size_t bytes = format.RowBytes(outWidth);
    const std::size_t guard = 16;
    // The two blocks start with different bytes, 0xA5 and 0x5A. A byte inside the row that neither
    // function writes therefore differs between them and fails the later comparison, instead of
    // passing because both were left alone.
    std::vector<std::uint8_t> fast(bytes + 2 * guard, 0xA5), plain(bytes + 2 * guard, 0x5A);
    orvane::SlideSampleRow(format, in.data(), inWidth, ratio, fast.data() + guard, outWidth, fill);
    orvane::SlideSampleRowPlain(format, in.data(), inWidth, ratio, plain.data() + guard, outWidth, fill);
    for (std::size_t i = 0; i < guard; ++i) {
        // These are EXPECT checks because the ASSERT macros return without a value and can't be
        // used in a function that returns one. The caller still gets both rows after a guard
        // failure.
        EXPECT_EQ(fast[i], 0xA5) << "the fast row wrote before its start";
        EXPECT_EQ(fast[guard + bytes + i], 0xA5) << "the fast row wrote past its end";
        EXPECT_EQ(plain[i], 0x5A) << "the plain row wrote before its start";
        EXPECT_EQ(plain[guard + bytes + i], 0x5A) << "the plain row wrote past its end";
    }
    return {std::vector<std::uint8_t>(fast.begin() + guard, fast.end() - guard),
            std::vector<std::uint8_t>(plain.begin() + guard, plain.end() - guard)};
}

// Ratios of every kind: shrinking, growing, near 1, the halfway ratio whose
// products and quotients round to different singles, and ratios whose last
// columns land exactly on the input width.
struct RatioCase {
    const char* name;
    double ratio;
};
// Several entries aim at exact hits. With 17/16 and width 17, column 17 divides to exactly 16, the
// last column with weight 0, so it is copied rather than faded. The last entry is 1 / sin(0.01),
// about 100, and makes by far the longest rows.
const RatioCase kRatios[] = {
    {"0.3", 0.3},
    {"0.5", 0.5},
    {"0.999", 0.999},
    {"1", 1.0},
    {"1.0001", 1.0001},
    {"1.7", 1.7},
    {"3", 3.0},
    {"halfway between singles", 0x1.7506182ed4598p+0},
    {"2.5: column 5 of width 2, column 2500 of 1000", 2.5},
    {"17/16: column 17 exactly on the last column of width 17", 17.0 / 16},
    {"4: every fourth column on a whole one", 4.0},
    {"steepest row of the plan", 1 / std::cos(3.141592653589793 / 2 - 0.01)},
};
// Width 1 has no neighbour to blend with, so its single column is also the part covered last one.
// Width 2 has exactly one pair to blend.
const int kWidths[] = {1, 2, 3, 17, 1000};

TEST(SlideSampleRow, FastMatchesPlainForEveryFormatRatioAndWidth) {
    std::mt19937 random(20261216);
    for (const KernelCase& kernel : kKernels)
        for (const SampleFormat format : EveryFormat())
            for (const RatioCase& r : kRatios)
                for (const int width : kWidths) {
                    const std::string name = std::string(kernel.name) + ", " + Described(format) + ", ratio " + r.name +
                                             ", width " + std::to_string(width);
                    SCOPED_TRACE(name);
                    const WideKernel wide(kernel.wide);
                    const std::vector<std::uint8_t> in = RandomRow(format, width, random);
                    // The 3 extra columns carry the row past the picture's end, so at least two of
                    // them are fill. Width 17 at ratio 1.7 gives 28 + 3 = 31 columns: column 28
                    // lies at 16.47, on the part covered edge, and columns 29 and 30 lie beyond
                    // 17.
                    const int outWidth = static_cast<int>(width * r.ratio) + 3;
                    // The fill 7.25 has to be converted for integers, which get 7, while float
                    // keeps it exactly.
                    const RowRun run = RunBoth(format, in, width, r.ratio, outWidth, 7.25);
                    // ASSERT ends the whole test at the first difference, and the trace above
                    // names the kernel, format, ratio and width that gave it.
                    ASSERT_TRUE(SameBytes(format, run.fast, run.plain, outWidth));
                }
}

// Integers exact after rounding halves away from zero; float exact to the bit
// (NaN wherever the reference has NaN): the reference rounds the same double
// expression once to single, so no tolerance is needed.
TEST(SlideSampleRow, MatchesAReferenceInDoublePrecision) {
    std::mt19937 random(7);
    for (const KernelCase& kernel : kKernels)
        for (const SampleFormat format : EveryFormat())
            for (const RatioCase& r : kRatios)
                for (const int width : kWidths) {
                    const std::string name = std::string(kernel.name) + ", " + Described(format) + ", ratio " + r.name +
                                             ", width " + std::to_string(width);
                    SCOPED_TRACE(name);
                    const WideKernel wide(kernel.wide);
                    const std::vector<std::uint8_t> in = RandomRow(format, width, random);
                    const int outWidth = static_cast<int>(width * r.ratio) + 3;
                    // A negative fill with a half exercises each conversion: unsigned types clamp
                    // it to 0, signed 16-bit rounds it to -4, and float keeps -3.5. Formats with
                    // alpha get 0 instead.
                    const RowRun run = RunBoth(format, in, width, r.ratio, outWidth, -3.5);
                    const std::vector<double> expected = ReferenceRow(format, in, width, r.ratio, outWidth, -3.5);
                    for (std::size_t i = 0; i < expected.size(); ++i) {
                        const double want = AsType(format.type, expected[i]);
                        const double got = Sample(format, run.fast, i);
                        // NaN is unequal to itself, so it is matched by kind and its bits are
                        // ignored. Equality also accepts -0 for 0. Only the fast row is checked
                        // here, as the previous test ties it to the plain one.
                        const bool same = std::isnan(want) ? std::isnan(got) : got == want;
                        ASSERT_TRUE(same) << "x " << i / format.channels << ", channel " << i % format.channels << ": "
                                          << got << ", expected " << want << " (from " << expected[i] << ")";
                    }
                }
}

// Some ratios are not ones the slide makes; the rows still agree, pixel by pixel.
TEST(SlideSampleRow, OddRatiosGoPixelByPixel) {
    const struct {
        const char* name;
        double ratio;
    } kCases[] = {{"0", 0.0},
                  {"-1", -1.0},
                  {"infinity", std::numeric_limits<double>::infinity()},
                  {"NaN", std::numeric_limits<double>::quiet_NaN()},
                  {"1e-9", 1e-9},
                  {"1e9", 1e9}};
    std::mt19937 random(3);
    for (const auto& c : kCases)
        for (const SampleFormat format : EveryFormat()) {
            SCOPED_TRACE(std::string(c.name) + ", " + Described(format));
            const std::vector<std::uint8_t> in = RandomRow(format, 17, random);
            // The output width is a fixed 40 because the input width times these ratios is not a
            // usable int: it can be NaN, infinite or 1.7e10. Only agreement between the two rows
            // is asked for, not particular values.
            const RowRun run = RunBoth(format, in, 17, c.ratio, 40, 9);
            ASSERT_TRUE(SameBytes(format, run.fast, run.plain, 40));
        }
}

template <typename T>
std::vector<std::uint8_t> Bytes(std::initializer_list<T> values) {
    // The type must be named in the call: a bare list of small numbers would be deduced as int and
    // take four bytes for each value. Samples are stored in the machine's own byte order, which is
    // how Sample reads them back.
    std::vector<std::uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

// One row through both kernels, which must agree, and the fast one's bytes.
std::vector<std::uint8_t> Slid(SampleFormat format, const std::vector<std::uint8_t>& in, double ratio, int outWidth,
                               double fill = 0) {
    // The input width comes from the byte count, so the input must hold whole pixels; the division
    // would drop a remainder without notice.
    const int inWidth = static_cast<int>(in.size() / format.PixelBytes());
    const RowRun run = RunBoth(format, in, inWidth, ratio, outWidth, fill);
    EXPECT_TRUE(SameBytes(format, run.fast, run.plain, outWidth));
    return run.fast;
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// No widths are stored: the input's length gives the input width and the expected row's length
// gives the number of output columns. Adding a pixel to an expected row therefore also asks for
// one more column.
struct NamedRow {
    const char* name;
    SampleFormat format;
    std::vector<std::uint8_t> in;
    double ratio;
    double fill;
    std::vector<std::uint8_t> expected;
};

TEST(SlideSampleRow, NamedBehaviours) {
    const SampleFormat rgba8{4, SampleType::U8}, greyAlpha16{2, SampleType::U16}, grey16{1, SampleType::U16},
        greyS16{1, SampleType::I16}, greyAlphaS16{2, SampleType::I16}, greyF{1, SampleType::F32},
        grey8{1, SampleType::U8}, rgbF{3, SampleType::F32}, greyS32{1, SampleType::I32},
        greyAlphaS32{2, SampleType::I32}, grey32{1, SampleType::U32}, greyD{1, SampleType::F64},
        rgbD{3, SampleType::F64};
    constexpr std::int32_t kLeast32 = std::numeric_limits<std::int32_t>::lowest(),
                           kMost32 = std::numeric_limits<std::int32_t>::max();
    constexpr double kNaN64 = std::numeric_limits<double>::quiet_NaN();
    const NamedRow kCases[] = {
        // Past the last column the pixel keeps its colour, its alpha ramped
        // down by the part covered: no dark fringe at the picture's edge.
        {"edge keeps its colour, alpha by cover", rgba8, Bytes<std::uint8_t>({10, 20, 30, 255, 200, 100, 50, 255}), 3.0,
         0, Bytes<std::uint8_t>({10, 20,  30,  255, 73, 47,  37,  255, 137, 73, 43, 255, 200, 100,
                                 50, 255, 200, 100, 50, 170, 200, 100, 50,  85, 0,  0,   0,   0})},
        {"edge of grey + alpha halves its alpha", greyAlpha16, Bytes<std::uint16_t>({40000, 65535}), 2.0, 0,
         Bytes<std::uint16_t>({40000, 65535, 40000, 32768, 0, 0})},
        // A transparent neighbour lends no colour, only its lack of cover.
        {"transparent neighbour darkens nothing", rgba8,
         Bytes<std::uint8_t>({255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0}), 2.0, 0,
         Bytes<std::uint8_t>({255, 255, 255, 255, 255, 255, 255, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"fully transparent pair blends plainly", rgba8, Bytes<std::uint8_t>({100, 0, 0, 0, 201, 0, 0, 0}), 2.0, 0,
         Bytes<std::uint8_t>({100, 0, 0, 0, 151, 0, 0, 0, 201, 0, 0, 0, 201, 0, 0, 0})},
        // The edge without alpha keeps the last value; a whole column exactly
        // at the width is no picture.
        {"edge without alpha keeps the last value", grey16, Bytes<std::uint16_t>({100, 300}), 2.0, 9,
         Bytes<std::uint16_t>({100, 200, 300, 300, 9})},
        {"NaN with weight 0 does not spread", greyF, Bytes<float>({1, kNaN, 3}), 0.5, 0, Bytes<float>({1, 3})},
        {"NaN at ratio 1 stays where it is", greyF, Bytes<float>({1, kNaN, 3}), 1.0, 0, Bytes<float>({1, kNaN, 3})},
        {"infinity with weight 0 does not spread", greyF, Bytes<float>({1, std::numeric_limits<float>::infinity(), 4}),
         0.5, 0, Bytes<float>({1, 4})},
        {"NaN spreads where it weighs", greyF, Bytes<float>({1, kNaN}), 2.0, 0, Bytes<float>({1, kNaN, kNaN, kNaN})},
        {"negative heights blend", greyS16, Bytes<std::int16_t>({-32768, 32767, -5, -6}), 2.0, 0,
         Bytes<std::int16_t>({-32768, -1, 32767, 16381, -5, -6, -6, -6})},
        {"halves round away from zero", greyS16, Bytes<std::int16_t>({-3, -4, 3, 4}), 2.0, 0,
         Bytes<std::int16_t>({-3, -4, -4, -1, 3, 4, 4, 4})},
        {"8-bit halves round up", grey8, Bytes<std::uint8_t>({0, 255, 10, 11}), 2.0, 0,
         Bytes<std::uint8_t>({0, 128, 255, 133, 10, 11, 11, 11})},
        // Alphas of opposite signs can weigh a colour far out of its type's
        // range: it is clamped, both ways.
        {"signed colour clamps high", greyAlphaS16, Bytes<std::int16_t>({1000, 100, -1000, -99}), 2.0, 0,
         Bytes<std::int16_t>({1000, 100, 32767, 1, -1000, -99, -1000, -50})},
        {"signed colour clamps low", greyAlphaS16, Bytes<std::int16_t>({-1000, 100, 1000, -99}), 2.0, 0,
         Bytes<std::int16_t>({-1000, 100, -32768, 1, 1000, -99, 1000, -50})},
        // Fills, converted to the type: rounded and clamped, NaN only for float.
        {"fill 0", grey16, Bytes<std::uint16_t>({5}), 1.0, 0, Bytes<std::uint16_t>({5, 0, 0})},
        {"fill -32768", greyS16, Bytes<std::int16_t>({5}), 1.0, -32768, Bytes<std::int16_t>({5, -32768, -32768})},
        {"fill below the signed range clamps", greyS16, Bytes<std::int16_t>({5}), 1.0, -1e9,
         Bytes<std::int16_t>({5, -32768})},
        {"fill above the range clamps", grey16, Bytes<std::uint16_t>({5}), 1.0, 1e9, Bytes<std::uint16_t>({5, 65535})},
        {"negative fill of unsigned clamps to 0", grey8, Bytes<std::uint8_t>({5}), 1.0, -7,
         Bytes<std::uint8_t>({5, 0})},
        {"fill rounds half away from zero", greyS16, Bytes<std::int16_t>({5}), 1.0, -1234.5,
         Bytes<std::int16_t>({5, -1235})},
        {"user fill 1234.5", grey16, Bytes<std::uint16_t>({5}), 1.0, 1234.5, Bytes<std::uint16_t>({5, 1235})},
        {"fill NaN for float", rgbF, Bytes<float>({1, 2, 3}), 1.0, kNaN, Bytes<float>({1, 2, 3, kNaN, kNaN, kNaN})},
        {"fill NaN for integers is 0", grey16, Bytes<std::uint16_t>({5}), 1.0, kNaN, Bytes<std::uint16_t>({5, 0})},
        {"fill is 0 wherever there is alpha", greyAlpha16, Bytes<std::uint16_t>({5, 6}), 1.0, 77,
         Bytes<std::uint16_t>({5, 6, 0, 0})},
        // 32-bit integers blend in double, which holds each of them exactly.
        {"signed 32-bit heights blend across the range", greyS32, Bytes<std::int32_t>({kLeast32, kMost32, -5, -6}), 2.0,
         0, Bytes<std::int32_t>({kLeast32, -1, kMost32, 1073741821, -5, -6, -6, -6})},
        {"signed 32-bit halves round away from zero", greyS32, Bytes<std::int32_t>({-3, -4, 3, 4}), 2.0, 0,
         Bytes<std::int32_t>({-3, -4, -4, -1, 3, 4, 4, 4})},
        {"signed 32-bit colour clamps high", greyAlphaS32, Bytes<std::int32_t>({kMost32, 100, kLeast32, -99}), 2.0, 0,
         Bytes<std::int32_t>({kMost32, 100, kMost32, 1, kLeast32, -99, kLeast32, -50})},
        {"32-bit counts blend at the top of the range", grey32, Bytes<std::uint32_t>({4294967295u, 4294967293u, 1u}),
         2.0, 0, Bytes<std::uint32_t>({4294967295u, 4294967294u, 4294967293u, 2147483647u, 1u, 1u})},
        {"fill of the lowest signed 32-bit value", greyS32, Bytes<std::int32_t>({5}), 1.0, -2147483648.0,
         Bytes<std::int32_t>({5, kLeast32, kLeast32})},
        {"fill above the 32-bit range clamps", grey32, Bytes<std::uint32_t>({5}), 1.0, 1e12,
         Bytes<std::uint32_t>({5, 4294967295u})},
        // 64-bit float keeps what single precision would lose.
        {"64-bit float keeps its precision", greyD, Bytes<double>({1e15 + 1, 1e15 + 3}), 2.0, 0,
         Bytes<double>({1e15 + 1, 1e15 + 2, 1e15 + 3, 1e15 + 3})},
        {"64-bit NaN with weight 0 does not spread", greyD, Bytes<double>({1, kNaN64, 3}), 0.5, 0,
         Bytes<double>({1, 3})},
        {"64-bit NaN spreads where it weighs", greyD, Bytes<double>({1, kNaN64}), 2.0, 0,
         Bytes<double>({1, kNaN64, kNaN64, kNaN64})},
        {"64-bit fill beyond single precision", rgbD, Bytes<double>({1, 2, 3}), 1.0, 1e300,
         Bytes<double>({1, 2, 3, 1e300, 1e300, 1e300})},
        {"64-bit fill NaN", greyD, Bytes<double>({1}), 1.0, kNaN64, Bytes<double>({1, kNaN64, kNaN64})},
    };
    for (const NamedRow& c : kCases) {
        SCOPED_TRACE(c.name);
        const int outWidth = static_cast<int>(c.expected.size() / c.format.PixelBytes());
        const std::vector<std::uint8_t> out = Slid(c.format, c.in, c.ratio, outWidth, c.fill);
        if (c.format.type == SampleType::F32 || c.format.type == SampleType::F64) {
            // NaN's bits are whatever the arithmetic made them: compared as NaN.
            for (int i = 0; i < outWidth * c.format.channels; ++i) {
                const double got = Sample(c.format, out, i), want = Sample(c.format, c.expected, i);
                EXPECT_TRUE(std::isnan(want) ? std::isnan(got) : got == want)
                    << "sample " << i << ": " << got << ", expected " << want;
            }
        } else {
            EXPECT_TRUE(SameBytes(c.format, out, c.expected, outWidth));
        }
    }
}

// Every one of the 65,536 levels of a 16-bit ramp comes through ratio 1.
TEST(SlideSampleRow, EverySixteenBitLevelSurvivesRatioOne) {
    const SampleFormat grey16{1, SampleType::U16};
    std::vector<std::uint16_t> ramp(65536);
    for (int i = 0; i < 65536; ++i) ramp[i] = static_cast<std::uint16_t>(i);
    // Starts at 1 rather than 0, so a first sample that was not written can't pass for level 0.
    std::vector<std::uint16_t> out(65536, 1);
    // At ratio 1 each column number up to 65535 is exact in single precision, so each sample has
    // weight 0 for its neighbour and should be copied unchanged. The output is as wide as the
    // input, so the fill is not used.
    orvane::SlideSampleRow(grey16, ramp.data(), 65536, 1.0, out.data(), 65536, 0);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(out[i], i) << "level " << i;
    // Signed samples land in unsigned storage here, as the row only writes 16-bit patterns; the
    // cast in the check below turns 65535 back into -1.
    std::vector<std::uint16_t> signedOut(65536, 1);
    std::vector<std::int16_t> signedRamp(65536);
    for (int i = 0; i < 65536; ++i) signedRamp[i] = static_cast<std::int16_t>(i - 32768);
    orvane::SlideSampleRow({1, SampleType::I16}, signedRamp.data(), 65536, 1.0, signedOut.data(), 65536, 0);
    for (int i = 0; i < 65536; ++i) ASSERT_EQ(static_cast<std::int16_t>(signedOut[i]), i - 32768) << "level " << i;
}

TEST(FillNoPicture, FillsEverySampleOrZerosWithAlpha) {
    for (const SampleFormat format : EveryFormat()) {
        SCOPED_TRACE(Described(format));
        // The 4 extra bytes keep 0xEE and are checked at the end, which catches a fill that runs
        // past five pixels.
        std::vector<std::uint8_t> out(format.RowBytes(5) + 4, 0xEE);
        orvane::FillNoPicture(format, out.data(), 5, 300.75);
        // 300.75 reaches each conversion: 8-bit clamps it to 255, both 16-bit types round it to
        // 301, and float holds it exactly.
        const double want = format.HasAlpha() ? 0 : AsType(format.type, 300.75);
        for (int i = 0; i < 5 * format.channels; ++i) ASSERT_EQ(Sample(format, out, i), want) << "sample " << i;
        for (std::size_t i = format.RowBytes(5); i < out.size(); ++i) ASSERT_EQ(out[i], 0xEE) << "wrote past the row";
    }
}

// A band: rows from the top of a picture, the plan counting from the bottom.
struct BandCase {
    const char* name;
    // The height is that of the whole picture, not of the band. The band covers count rows
    // starting at firstFromTop, and only those rows are held in the buffers.
    int inWidth, height, firstFromTop, count;
    double latTop, latBottom, outLatTop;
};

TEST(SlideSampleBand, EqualsRowByRowOnAnyNumberOfThreads) {
    const BandCase kBands[] = {
        {"one very wide row (split by columns)", 9000, 40, 20, 1, 30, -35, 10},
        {"two wide rows near the pole (split by columns)", 8192, 100, 1, 2, 80, 10, 85},
        {"three rows of a steep slide", 5000, 30, 0, 3, 80, 10, 85},
        {"more wide rows than threads (still split by columns)", 20000, 60, 7, 11, 30, -35, 10},
        {"rows the plan leaves unused", 300, 50, 0, 12, 89.9, 80, 89.99},
        {"a band of many narrow rows", 37, 64, 10, 40, 30, -35, 10},
    };
    std::mt19937 random(11);
    for (const BandCase& b : kBands)
        for (const SampleFormat format :
             {SampleFormat{1, SampleType::U16}, SampleFormat{1, SampleType::F32}, SampleFormat{4, SampleType::U8},
              SampleFormat{2, SampleType::I16}, SampleFormat::Bands(3, 5, 3, SampleType::U16),
              SampleFormat{1, SampleType::I32}, SampleFormat{3, SampleType::F64}}) {
            const orvane::SlidePlan plan(b.inWidth, b.height, b.latTop, b.latBottom, b.outLatTop);
            const int outWidth = plan.OutputWidth();
            ASSERT_GT(outWidth, 0);
            const std::size_t inStride = format.RowBytes(b.inWidth) + 8;
            // Rows apart by more than their bytes, at their samples' alignment.
            const std::size_t outStride = format.RowBytes(outWidth) + (format.SampleBytes() == 8 ? 8 : 4);
            std::vector<std::uint8_t> in(inStride * b.count);
            for (int i = 0; i < b.count; ++i) {
                const std::vector<std::uint8_t> row = RandomRow(format, b.inWidth, random);
                std::memcpy(in.data() + i * inStride, row.data(), row.size());
            }
            std::vector<std::uint8_t> expected(outStride * b.count, 0);
            const WideKernel portable(false);
            for (int i = 0; i < b.count; ++i) {
                const int row = b.height - 1 - (b.firstFromTop + i);
                std::uint8_t* to = expected.data() + i * outStride;
                if (plan.Usable(row))
                    orvane::SlideSampleRow(format, in.data() + i * inStride, b.inWidth, plan.Ratio(row), to, outWidth,
                                           -1);
                else
                    orvane::FillNoPicture(format, to, outWidth, -1);
            }
            for (const KernelCase& kernel : kKernels)
                for (int threads = 1; threads <= 4; ++threads) {
                    SCOPED_TRACE(std::string(b.name) + ", " + Described(format) + ", " + kernel.name + ", " +
                                 std::to_string(threads) + " threads");
                    const WideKernel wide(kernel.wide);
                    std::vector<std::uint8_t> out(outStride * b.count, 0);
                    orvane::WorkerPool pool(threads);
                    orvane::SlideSampleBand(plan, format, b.height, b.firstFromTop, b.count, in.data(),
                                            static_cast<std::ptrdiff_t>(inStride), b.inWidth, out.data(),
                                            static_cast<std::ptrdiff_t>(outStride), outWidth, -1, pool);
                    for (int i = 0; i < b.count; ++i) {
                        const std::vector<std::uint8_t> got(out.begin() + i * outStride,
                                                            out.begin() + (i + 1) * outStride);
                        const std::vector<std::uint8_t> want(expected.begin() + i * outStride,
                                                             expected.begin() + (i + 1) * outStride);
                        ASSERT_TRUE(SameBytes(format, got, want, outWidth, i));
                    }
                }
        }
}

// A no-data value per type, one RandomRow gives often (0, the least) or that
// is sprinkled in (-9999 for float), and a fill that differs from it.
double NoDataOf(SampleType type) {
    switch (type) {
        case SampleType::U8:
        case SampleType::U16:
        case SampleType::U32: return 0;
        case SampleType::I16: return -32768;
        case SampleType::I32: return -2147483648.0;
        case SampleType::F32:
        case SampleType::F64: return -9999;
    }
    return 0;
}

// RandomRow with every seventh sample the no-data value.
std::vector<std::uint8_t> RowWithVoids(SampleFormat format, int width, std::mt19937& random) {
    std::vector<std::uint8_t> row = RandomRow(format, width, random);
    const std::size_t count = static_cast<std::size_t>(width) * format.channels;
    for (std::size_t i = 0; i < count; i += 7) {
        std::uint8_t* at = row.data() + i * format.SampleBytes();
        const double v = NoDataOf(format.type);
        switch (format.type) {
            case SampleType::U8: *at = static_cast<std::uint8_t>(v); break;
            case SampleType::U16: {
                const auto u = static_cast<std::uint16_t>(v);
                std::memcpy(at, &u, 2);
                break;
            }
            case SampleType::I16: {
                const auto u = static_cast<std::int16_t>(v);
                std::memcpy(at, &u, 2);
                break;
            }
            case SampleType::F32: {
                const auto f = static_cast<float>(v);
                std::memcpy(at, &f, 4);
                break;
            }
            case SampleType::I32: {
                const auto u = static_cast<std::int32_t>(v);
                std::memcpy(at, &u, 4);
                break;
            }
            case SampleType::U32: {
                const auto u = static_cast<std::uint32_t>(v);
                std::memcpy(at, &u, 4);
                break;
            }
            case SampleType::F64: std::memcpy(at, &v, 8); break;
        }
    }
    return row;
}

// With a no-data value, the fast row matches the plain one byte for byte, and
// both the rule written afresh: a sample made from a void of its channel
// (the first column's, or the next one's where it weighs) is the fill, any
// other the very value it has without no-data.
TEST(SlideSampleRow, NoDataIsTheFillAndTheRestAsWithout) {
    std::mt19937 random(2026);
    const double fill = 9;
    for (const KernelCase& kernel : kKernels)
        for (const SampleFormat format : EveryFormat())
            for (const RatioCase& r : kRatios)
                for (const int width : kWidths) {
                    SCOPED_TRACE(std::string(kernel.name) + ", " + Described(format) + ", ratio " + r.name +
                                 ", width " + std::to_string(width));
                    const WideKernel wide(kernel.wide);
                    const std::vector<std::uint8_t> in = RowWithVoids(format, width, random);
                    const int outWidth = static_cast<int>(width * r.ratio) + 3;
                    const double noData = NoDataOf(format.type);
                    const std::size_t bytes = format.RowBytes(outWidth);
                    std::vector<std::uint8_t> fast(bytes), plain(bytes), without(bytes);
                    orvane::SlideSampleRow(format, in.data(), width, r.ratio, fast.data(), outWidth, fill, noData);
                    orvane::SlideSampleRowPlain(format, in.data(), width, r.ratio, plain.data(), outWidth, fill,
                                                noData);
                    orvane::SlideSampleRow(format, in.data(), width, r.ratio, without.data(), outWidth, fill);
                    ASSERT_TRUE(SameBytes(format, fast, plain, outWidth));
                    const int n = format.channels;
                    for (int k = 0; k < outWidth; ++k) {
                        const float sx = static_cast<float>(k / r.ratio);
                        const bool on = sx >= 0 && double(sx) < width;
                        const int x0 = on ? static_cast<int>(sx) : 0;
                        const bool next = on && sx != static_cast<float>(x0) && x0 + 1 < width;
                        for (int c = 0; c < n; ++c) {
                            const std::size_t i = static_cast<std::size_t>(k) * n + c;
                            const bool made =
                                on &&
                                (Sample(format, in, static_cast<std::size_t>(x0) * n + c) == noData ||
                                 (next && Sample(format, in, static_cast<std::size_t>(x0 + 1) * n + c) == noData));
                            // With alpha, where there is no picture its colours are the fill too.
                            const bool outside = !on && format.HasAlpha() && c != format.alphaBand;
                            const double want = made || outside ? fill : Sample(format, without, i);
                            const double got = Sample(format, fast, i);
                            ASSERT_TRUE(std::isnan(want) ? std::isnan(got) : got == want)
                                << "x " << k << ", channel " << c << ": " << got << ", expected " << want;
                        }
                    }
                }
}

// A no-data value no sample of the type can be (a fraction or out of range
// for integers, NaN, a float past single precision) changes no byte; nor
// does one the row does not hold, but for the colours of no picture in a
// picture with alpha.
TEST(SlideSampleRow, NoDataTheTypeCannotHoldChangesNothing) {
    std::mt19937 random(3);
    for (const SampleFormat format : EveryFormat())
        for (const double noData : {0.5, -1e6, 1e6, std::numeric_limits<double>::quiet_NaN(), 1e300}) {
            // A value the type holds colours the outside of a picture with alpha.
            const orvane::SampleTypeFacts& facts = orvane::FactsOf(format.type);
            const bool held = noData >= facts.lowest && noData <= facts.highest &&
                              (facts.kind == orvane::SampleKind::Float || noData == std::floor(noData));
            if (held && format.HasAlpha()) continue;
            SCOPED_TRACE(Described(format) + ", no-data " + std::to_string(noData));
            const std::vector<std::uint8_t> in = RandomRow(format, 300, random);
            const std::size_t bytes = format.RowBytes(400);
            std::vector<std::uint8_t> with(bytes), plain(bytes), without(bytes);
            orvane::SlideSampleRow(format, in.data(), 300, 1.3, with.data(), 400, 5, noData);
            orvane::SlideSampleRowPlain(format, in.data(), 300, 1.3, plain.data(), 400, 5, noData);
            orvane::SlideSampleRow(format, in.data(), 300, 1.3, without.data(), 400, 5);
            ASSERT_TRUE(SameBytes(format, with, without, 400));
            ASSERT_TRUE(SameBytes(format, plain, without, 400));
        }
}

// A band with no-data is its rows slid one by one with it, on any number of
// threads, split by columns or not; rows the plan leaves unused are rows of
// no picture, whose colours are the fill with alpha too.
TEST(SlideSampleBand, NoDataEqualsRowByRow) {
    struct NoDataBand {
        const char* name;
        double latTop, latBottom, outLatTop;
        int firstFromTop;
    };
    const NoDataBand kBands[] = {{"wide rows", 30, -35, 10, 20}, {"rows the plan leaves unused", 89.9, 80, 89.99, 0}};
    std::mt19937 random(5);
    for (const NoDataBand& b : kBands)
        for (const SampleFormat format : {SampleFormat{1, SampleType::I16}, SampleFormat{1, SampleType::F32},
                                          SampleFormat{3, SampleType::U16}, SampleFormat{4, SampleType::U8}}) {
            const int inWidth = 9000, height = 40, count = 3;
            const orvane::SlidePlan plan(inWidth, height, b.latTop, b.latBottom, b.outLatTop);
            const int outWidth = plan.OutputWidth();
            const std::size_t inStride = format.RowBytes(inWidth), outStride = format.RowBytes(outWidth);
            std::vector<std::uint8_t> in(inStride * count), expected(outStride * count);
            for (int i = 0; i < count; ++i) {
                const std::vector<std::uint8_t> row = RowWithVoids(format, inWidth, random);
                std::memcpy(in.data() + i * inStride, row.data(), row.size());
                const int planned = height - 1 - (b.firstFromTop + i);
                std::uint8_t* to = expected.data() + i * outStride;
                if (plan.Usable(planned))
                    orvane::SlideSampleRow(format, in.data() + i * inStride, inWidth, plan.Ratio(planned), to, outWidth,
                                           9, NoDataOf(format.type));
                else
                    orvane::FillNoPicture(format, to, outWidth, 9, NoDataOf(format.type));
            }
            for (int threads = 1; threads <= 4; ++threads) {
                SCOPED_TRACE(std::string(b.name) + ", " + Described(format) + ", " + std::to_string(threads) +
                             " threads");
                std::vector<std::uint8_t> out(outStride * count);
                orvane::WorkerPool pool(threads);
                orvane::SlideSampleBand(plan, format, height, b.firstFromTop, count, in.data(),
                                        static_cast<std::ptrdiff_t>(inStride), inWidth, out.data(),
                                        static_cast<std::ptrdiff_t>(outStride), outWidth, 9, pool,
                                        NoDataOf(format.type));
                ASSERT_EQ(out, expected);
            }
        }
}

// With alpha and a no-data value, a row of no picture has the fill in its
// colours and alpha 0; without alpha, the fill everywhere, as without one.
TEST(FillNoPicture, ColoursTheOutsideOfAPictureWithAlphaAndNoData) {
    for (const SampleFormat format : EveryFormat()) {
        SCOPED_TRACE(Described(format));
        std::vector<std::uint8_t> row(format.RowBytes(5), 0xA5);
        orvane::FillNoPicture(format, row.data(), 5, 9, NoDataOf(format.type));
        for (std::size_t i = 0; i < static_cast<std::size_t>(5 * format.channels); ++i) {
            const bool alpha = format.HasAlpha() && static_cast<int>(i % format.channels) == format.alphaBand;
            EXPECT_EQ(Sample(format, row, i), alpha ? 0 : 9) << "sample " << i;
        }
    }
}

}  // namespace
