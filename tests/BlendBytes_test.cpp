// The 8-bit sample slide's whole-number blend against the double-precision
// one it stands for: the blend itself for every pair of values over weights
// picked to sit on and beside halves, and whole rows, fast against plain, over
// widths, ratios and alphas of every kind, with and without the wide kernels.
#include "slide/BlendBytes.h"

#include "slide/SlideRow.h"
#include "slide/SlideSamples.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using orvane::SampleFormat;
using orvane::SampleType;

namespace {

// v0 (1 - f) + v1 f as the plain row gives it: in double, clamped, rounded
// half away from zero.
int DoubleBlend(int v0, int v1, double f) {
    return static_cast<int>(std::round(std::clamp(v0 * (1.0 - f) + v1 * f, 0.0, 255.0)));
}

TEST(BlendByte, EqualsTheDoubleBlendForEveryPairOfValues) {
    std::vector<std::uint32_t> weights = {
        0, 1, 2, 3, 1u << 21, (1u << 22) - 1, 1u << 22, (1u << 22) + 1, 3u << 21, (1u << 23) - 1, (1u << 23) - 2};
    // Weights of singles between 2^e and 2^(e + 1): multiples of 2^(e - 23).
    for (int e = 1; e <= 22; ++e) weights.push_back((1u << 23) - (1u << e));
    std::mt19937 random(23);
    for (int i = 0; i < 48; ++i) weights.push_back(random() % (1u << 23));
    for (const std::uint32_t n : weights) {
        const double f = std::ldexp(static_cast<double>(n), -orvane::detail::kByteWeightBits);
        for (int v0 = 0; v0 < 256; ++v0)
            for (int v1 = 0; v1 < 256; ++v1)
                ASSERT_EQ(orvane::detail::BlendByte(v0, v1, n), DoubleBlend(v0, v1, f))
                    << "v0 " << v0 << ", v1 " << v1 << ", n " << n;
    }
}

TEST(ByteWeight, IsTheWeightTimesTwoToThe23) {
    for (const float sx : {1.0f, 1.5f, 1.0000001f, 2.75f, 1000.001f, 8388607.5f, 123456.789f}) {
        const float f = sx - std::floor(sx);
        EXPECT_EQ(static_cast<double>(orvane::detail::ByteWeight(f)), std::ldexp(static_cast<double>(f), 23)) << sx;
    }
}

// How the alphas of a row are made.
enum class Alphas { Opaque, OneValue, Random, ZeroOrOpaque, Transparent };
struct AlphaCase {
    const char* name;
    Alphas alphas;
};
const AlphaCase kAlphas[] = {{"opaque", Alphas::Opaque},
                             {"one alpha throughout", Alphas::OneValue},
                             {"random alphas", Alphas::Random},
                             {"transparent or opaque in runs", Alphas::ZeroOrOpaque},
                             {"transparent", Alphas::Transparent}};

std::vector<std::uint8_t> RandomBytes(SampleFormat format, int width, Alphas alphas, std::mt19937& random) {
    std::vector<std::uint8_t> row(format.RowBytes(width));
    const int one = static_cast<int>(random() % 256);
    bool opaque = true;
    for (int x = 0; x < width; ++x) {
        std::uint8_t* pixel = row.data() + static_cast<std::size_t>(x) * format.channels;
        for (int c = 0; c < format.channels; ++c) pixel[c] = static_cast<std::uint8_t>(random());
        if (!format.HasAlpha()) continue;
        if (random() % 13 == 0) opaque = !opaque;
        std::uint8_t& alpha = pixel[format.channels - 1];
        switch (alphas) {
            case Alphas::Opaque: alpha = 255; break;
            case Alphas::OneValue: alpha = static_cast<std::uint8_t>(one); break;
            case Alphas::Random: break;
            case Alphas::ZeroOrOpaque: alpha = opaque ? 255 : 0; break;
            case Alphas::Transparent: alpha = 0; break;
        }
    }
    return row;
}

struct Wide {
    explicit Wide(bool on) { orvane::detail::EnableWideKernel(on); }
    ~Wide() { orvane::detail::EnableWideKernel(true); }
};

TEST(SlideSampleRow, EightBitRowsMatchThePlainRowOverWidthsRatiosAndAlphas) {
    std::mt19937 random(20270101);
    std::vector<double> ratios = {0.5, 0.999, 1.0, 1.0001, 1.2, 1.4283, 2.0, 2.5, 3.0, 7.9, 0x1.7506182ed4598p+0};
    for (int i = 0; i < 12; ++i) ratios.push_back(std::uniform_real_distribution<double>(0.3, 9.0)(random));
    const int kWidthsOfRows[] = {1, 2, 7, 8, 9, 15, 16, 17, 33, 250, 1001, 4099};
    for (const bool wide : {false, true})
        for (int channels = 1; channels <= 4; ++channels)
            for (const AlphaCase& a : kAlphas) {
                const SampleFormat format{channels, SampleType::U8};
                if (!format.HasAlpha() && a.alphas != Alphas::Opaque) continue;
                for (const double ratio : ratios)
                    for (const int width : kWidthsOfRows) {
                        SCOPED_TRACE(std::string(wide ? "wide kernels, " : "portable, ") + orvane::Described(format) +
                                     ", " + a.name + ", ratio " + std::to_string(ratio) + ", width " +
                                     std::to_string(width));
                        const Wide kernels(wide);
                        // Rows at odd addresses, as 8-bit rows of a band may lie.
                        const std::vector<std::uint8_t> row = RandomBytes(format, width, a.alphas, random);
                        std::vector<std::uint8_t> in(row.size() + 1);
                        std::copy(row.begin(), row.end(), in.begin() + 1);
                        const int outWidth = static_cast<int>(width * ratio) + 5;
                        std::vector<std::uint8_t> fast(format.RowBytes(outWidth) + 1, 0xA5);
                        std::vector<std::uint8_t> plain(format.RowBytes(outWidth) + 1, 0x5A);
                        orvane::SlideSampleRow(format, in.data() + 1, width, ratio, fast.data() + 1, outWidth, 9);
                        orvane::SlideSampleRowPlain(format, in.data() + 1, width, ratio, plain.data() + 1, outWidth, 9);
                        for (int k = 0; k < outWidth; ++k) {
                            const std::size_t at = 1 + static_cast<std::size_t>(k) * channels;
                            ASSERT_EQ(std::memcmp(fast.data() + at, plain.data() + at, channels), 0)
                                << "first difference at x " << k;
                        }
                    }
            }
}

// Positions far from 1: a row of 40,000 pixels slid by the plan's ratio of a
// map's top row, up to positions past 2^15.
TEST(SlideSampleRow, EightBitRgbaMatchesThePlainRowFarAlongAWideRow) {
    std::mt19937 random(46795);
    const SampleFormat format{4, SampleType::U8};
    const int width = 40000;
    for (const bool wide : {false, true})
        for (const AlphaCase& a : kAlphas) {
            SCOPED_TRACE(std::string(wide ? "wide kernels, " : "portable, ") + a.name);
            const Wide kernels(wide);
            const std::vector<std::uint8_t> in = RandomBytes(format, width, a.alphas, random);
            const double ratio = 1.428057;
            const int outWidth = static_cast<int>(width * ratio) + 2;
            std::vector<std::uint8_t> fast(format.RowBytes(outWidth)), plain(format.RowBytes(outWidth));
            orvane::SlideSampleRow(format, in.data(), width, ratio, fast.data(), outWidth, 0);
            orvane::SlideSampleRowPlain(format, in.data(), width, ratio, plain.data(), outWidth, 0);
            const auto differs = std::mismatch(fast.begin(), fast.end(), plain.begin());
            ASSERT_TRUE(differs.first == fast.end()) << "first difference at x " << (differs.first - fast.begin()) / 4;
        }
}

}  // namespace
