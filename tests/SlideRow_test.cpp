#include "slide/SlideRow.h"

#include "TestSupport.h"
#include "slide/SlidePlan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

using orvane::kSlideBackground;
using orvane::test::Paint;

namespace {
// Every channel value turns up, alpha included, and neighbours differ.
DWORD Scrambled(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 2654435761u ^ static_cast<std::uint32_t>(y) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    return h ^ (h >> 15);
}

struct RowCase {
    const char* name;
    int inWidth;
    double ratio;
    int outWidth;        // 0: the input width times the ratio, and a few more
    int darkColumn = 0;  // above 0: this column black and the next grey 0x70 in every channel
};

// The plain row (SampleBilinear and SetPixel over a background row) and the
// fast one must give the same bytes; says where they first differ. The fast
// row is written `shift` pixels into a 64-byte aligned block, as rows of a
// picture start at any pixel of a cache line.
::testing::AssertionResult SameRow(const RowCase& c, int shift = 0) {
    VideoBuffer input;
    Paint(input, c.inWidth, 2, Scrambled);
    if (c.darkColumn > 0) {
        input.SetPixel(c.darkColumn, 0, 0);
        input.SetPixel(c.darkColumn + 1, 0, 0x70707070);
    }
    const int outWidth = c.outWidth > 0 ? c.outWidth : static_cast<int>(c.inWidth * c.ratio) + 5;
    VideoBuffer plain;
    if (plain.Create(std::max(outWidth, 2), 2) != 0) return ::testing::AssertionFailure() << "cannot make the output";
    plain.Fill(kSlideBackground);
    orvane::SlideRowPlain(input, 0, c.ratio, plain);

    std::vector<std::uint32_t> block(outWidth + 48, 0xDEADBEEF);
    std::uint32_t* const guarded = block.data() + 1;
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(guarded);
    std::uint32_t* const fast = guarded + ((64 - address % 64) % 64) / 4 + shift;
    orvane::SlideRow(reinterpret_cast<const std::uint32_t*>(input.m_pBits), c.inWidth, c.ratio, fast, outWidth);
    if (fast[-1] != 0xDEADBEEF) return ::testing::AssertionFailure() << "wrote before the row";
    for (int k = 0; k < outWidth; ++k) {
        std::uint32_t expected;
        std::memcpy(&expected, plain.m_pBits + 4 * k, 4);
        if (fast[k] != expected) {
            std::ostringstream words;
            words << std::hex << "0x" << fast[k] << ", expected 0x" << expected;
            return ::testing::AssertionFailure() << "first difference at column " << k << ": " << words.str();
        }
    }
    if (fast[outWidth] != 0xDEADBEEF) return ::testing::AssertionFailure() << "wrote past the row";
    return ::testing::AssertionSuccess();
}

const double kPi = 3.141592653589793;
// The largest ratio a row within the latitude limit can have: 1 / cos(limit).
const double kSteepest = 1 / std::cos(kPi / 2 - 0.01);
// Column 1020 divided by this ratio lies next to the halfway point between two
// single-precision values, so close that 1020 x (1 / ratio) rounds the other
// way: 700.008972 instead of 700.008911, which turns the blend of 0 and 0x70
// into 1 instead of 0.
const double kHalfwayRatio = 0x1.7506182ed4598p+0;

const RowCase kRows[] = {
    {"ratio exactly 1", 64, 1.0, 0},
    {"top row of the default slide", 1000, std::cos(30 * kPi / 180) / std::cos(10 * kPi / 180), 1416},
    {"bottom row of the default slide", 1000, orvane::SlidePlan(1000, 100, 30, -35, 10).Ratio(0), 1416},
    {"a column lands exactly on the width", 319, orvane::SlidePlan(319, 10, 30, -35, 10).Ratio(1), 0},
    {"two-pixel input", 2, 1.5, 0},
    {"steepest ratio", 37, kSteepest, 0},
    {"tiny ratio", 5000, 0.0100001, 0},
    {"halving", 4099, 0.5, 0},
    {"quotient next to a single-precision halfway point", 1024, kHalfwayRatio, 0, 700},
    {"output shorter than the sampled part", 300, 2.0, 17},
    {"output of one column", 300, 2.0, 1},
    {"ratio not a number", 50, std::numeric_limits<double>::quiet_NaN(), 20},
    {"wide input, upsampled", 8192, 1.41654, 0},
    {"wide input, downsampled", 8192, 0.87938, 0},
};

// Runs every case with the wide kernel on (where the processor has it) and
// with the portable row alone.
class SlideRowTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { orvane::detail::EnableWideKernel(GetParam()); }
    void TearDown() override { orvane::detail::EnableWideKernel(true); }
};
}  // namespace

TEST_P(SlideRowTest, MatchesThePlainRowByteForByte) {
    for (const RowCase& c : kRows) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SameRow(c));
    }
}

TEST_P(SlideRowTest, MatchesThePlainRowWhereverTheRowStarts) {
    for (int shift = 0; shift < 16; ++shift) {
        SCOPED_TRACE(shift);
        EXPECT_TRUE(SameRow({"upsampled", 401, 1.41654, 0}, shift));
        EXPECT_TRUE(SameRow({"downsampled", 401, 0.87938, 0}, shift));
        EXPECT_TRUE(SameRow({"sixteen columns", 12, 1.4, 16}, shift));
    }
}

TEST_P(SlideRowTest, MatchesThePlainRowOverManyRatios) {
    // Irregular ratios across the whole range a slide can give.
    for (double ratio = 0.0101; ratio < kSteepest; ratio *= 1.0371) {
        SCOPED_TRACE(ratio);
        ASSERT_TRUE(SameRow({"sweep", 613, ratio, 0, 0}));
    }
}

INSTANTIATE_TEST_SUITE_P(WideKernel, SlideRowTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });
