#include "app/OrvaneDlg.h"

#include "TestSupport.h"
#include "platform/testing/FaultInjection.h"
#include "slide/SlidePicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using orvane::test::Paint;
using orvane::test::SamePixels;

namespace {
// Alpha 0 but not word 0, so a pixel left unpainted can be told from one sampled beyond the edge,
// which is 0.
constexpr DWORD kBackground = 0x00FF00FF;
constexpr double kPi = 3.141592653589793;
// 0.01 radian is about 0.573 degrees, so rows past about 89.427 degrees either way are skipped;
// beyond that the cosine that Ratio divides by nears 0.
const double kLimit = kPi / 2 - 0.01;

// The slide written out the slow, obvious way, row by row from the top of the
// picture as displayed, as an independent check of the engine.
struct Reference {
    double topRad, bottomRad, outTopRad, step;
    int W, H;
    Reference(double top, double bottom, double outTop, int width, int height)
        : topRad(top * kPi / 180),
          bottomRad(bottom * kPi / 180),
          outTopRad(outTop * kPi / 180),
          step((topRad - bottomRad) / height),
          W(width),
          H(height) {}
    double In(int j) const { return topRad - (H - 1 - j) * step; }
    double Out(int j) const { return outTopRad - (H - 1 - j) * step; }
    bool Skipped(int j) const { return std::fabs(Out(j)) > kLimit || std::fabs(In(j)) > kLimit; }
    double Ratio(int j) const { return std::cos(In(j)) / std::cos(Out(j)); }
    int OutWidth() const {
        double best = 0;
        for (int j = 0; j < H; ++j)
            if (!Skipped(j) && !(best > Ratio(j))) best = Ratio(j);
        return static_cast<int>(W * best);
    }
    void Build(const VideoBuffer& input, VideoBuffer& output) const {
        ASSERT_EQ(output.Create(OutWidth(), H), 0);
        output.Fill(kBackground);
        for (int j = 0; j < H; ++j) {
            if (Skipped(j)) continue;
            for (int k = 0; k < output.m_width; ++k) {
                const float sx = static_cast<float>(k / Ratio(j));
                if (sx < 0 || sx > static_cast<float>(W)) continue;
                output.SetPixel(k, j, input.SampleBilinear(sx, static_cast<float>(j)));
            }
        }
    }
};

DWORD Pattern(int x, int y) {
    return 0xFF000000u | DWORD((x * 37 + y * 11) & 0xFF) | DWORD((x * 5 + y) & 0xFF) << 8 | DWORD(y & 0xFF) << 16;
}

void Slide(OrvaneDlg& dlg, double top, double bottom, double outTop) {
    dlg.m_latTop = top;
    dlg.m_latBottom = bottom;
    dlg.m_outLatTop = outTop;
    dlg.ComputeSlide();
}
}  // namespace

TEST(ComputeSlide, ThousandByHundredFromThirtyToTen) {
    OrvaneDlg dlg;
    Paint(dlg.m_input, 1000, 100, [](int, int) -> DWORD { return 0xFF808080; });
    Slide(dlg, 30, -35, 10);
    ASSERT_EQ(dlg.m_output.m_width, 1416);
    ASSERT_EQ(dlg.m_output.m_height, 100);

    // The top row as displayed, 30 degrees moved to 10: about 0.879 of the width.
    const int top = 99;
    EXPECT_EQ(dlg.m_output.GetPixel(0, top), 0xFF808080u);
    // The ratio is cos 30 / cos 10 = 0.8794: column 878 samples at about 998.4, between two
    // picture columns, 879 at 999.6, between the last one and nothing, and 880 at 1000.7, past the
    // width.
    EXPECT_EQ(dlg.m_output.GetPixel(878, top), 0xFF808080u);
    const DWORD darkened = dlg.m_output.GetPixel(879, top);
    EXPECT_NE(darkened, 0xFF808080u);
    EXPECT_NE(darkened, kBackground);
    EXPECT_LT(darkened >> 24, 0xFFu) << "blended with the transparent black beyond the edge";
    EXPECT_EQ(dlg.m_output.GetPixel(880, top), kBackground);
    EXPECT_EQ(dlg.m_output.GetPixel(1415, top), kBackground);
    // The bottom row, -34.35 degrees moved to -54.35, has the largest ratio.
    for (int k = 0; k < 1416; ++k) ASSERT_NE(dlg.m_output.GetPixel(k, 0), kBackground) << k;
}

TEST(ComputeSlide, MatchesTheReferenceBitForBit) {
    struct Case {
        const char* name;
        int width, height;
        double top, bottom, outTop;
    };
    const Case cases[] = {
        {"defaults", 1000, 100, 30, -35, 10},     {"small band far south", 257, 33, -20, -40, -70},
        {"steep", 300, 60, 80, 10, 85},           {"poles to pole", 360, 180, 90, -90, 90},
        {"same latitudes", 120, 40, 45, 45, 0},   {"shrinking", 500, 50, 0, -10, 60},
        {"reversed band", 200, 30, -35, 30, -20}, {"rows beyond the limit", 300, 40, 70, -10, 95},
        {"smallest picture", 2, 2, 30, -35, 10},  {"ratios close to a hundred", 40, 50, 0, -10, 89.4},
        {"wide rows", 3000, 8, 30, -35, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvaneDlg dlg;
        Paint(dlg.m_input, c.width, c.height, Pattern);
        Slide(dlg, c.top, c.bottom, c.outTop);
        VideoBuffer expected;
        Reference(c.top, c.bottom, c.outTop, c.width, c.height).Build(dlg.m_input, expected);
        EXPECT_TRUE(SamePixels(expected, dlg.m_output));
    }
}

TEST(ComputeSlide, EqualInputAndOutputLatitudesCopyThePicture) {
    OrvaneDlg dlg;
    Paint(dlg.m_input, 64, 32, Pattern);
    // Both latitudes of a row are then the same number, so its ratio is exactly 1 and each column
    // samples itself; no row here comes near the limit.
    Slide(dlg, 30, -35, 30);
    EXPECT_TRUE(SamePixels(dlg.m_input, dlg.m_output));
}

TEST(ComputeSlide, EqualTopAndBottomRescaleEveryRowAlike) {
    OrvaneDlg dlg;
    Paint(dlg.m_input, 100, 10, [](int, int) -> DWORD { return 0xFF00FF00; });
    Slide(dlg, 60, 60, 0);
    // cos 60 / cos 0 = 0.5: half the width, in every row.
    ASSERT_EQ(dlg.m_output.m_width, 50);
    for (int y = 0; y < 10; ++y) EXPECT_EQ(dlg.m_output.GetPixel(49, y), 0xFF00FF00u) << y;
}

TEST(ComputeSlide, PoleRowBeyondTheLimitStaysBackground) {
    OrvaneDlg dlg;
    Paint(dlg.m_input, 360, 180, Pattern);
    Slide(dlg, 90, -90, 90);
    ASSERT_EQ(dlg.m_output.m_width, 360);
    ASSERT_EQ(dlg.m_output.m_height, 180);
    // Rows are 1 degree apart: row 179 is at 90, past the limit, while row 178 at 89 and row 0 at
    // -89 are kept.
    for (int k = 0; k < 360; ++k) ASSERT_EQ(dlg.m_output.GetPixel(k, 179), kBackground) << k;
    for (int j = 0; j < 179; ++j)
        for (int k = 0; k < 360; ++k) ASSERT_EQ(dlg.m_output.GetPixel(k, j), Pattern(k, j)) << k << ", " << j;
}

TEST(ComputeSlide, ColumnLandingExactlyOnTheWidthGetsZero) {
    // In the default slide of a 319 x 10 picture, column 398 of row 1 samples
    // at k / ratio, which rounds to exactly 319.0f.
    OrvaneDlg dlg;
    Paint(dlg.m_input, 319, 10, [](int, int) -> DWORD { return 0xFFFFFFFF; });
    Slide(dlg, 30, -35, 10);
    const Reference r(30, -35, 10, 319, 10);
    int found = 0;
    for (int j = 0; j < r.H; ++j)
        for (int k = 0; k < dlg.m_output.m_width; ++k)
            if (static_cast<float>(k / r.Ratio(j)) == 319.0f) {
                ++found;
                EXPECT_EQ(dlg.m_output.GetPixel(k, j), 0u) << k << ", " << j;
                // The next column samples past the width and keeps the background, unless it falls
                // outside the output, where GetPixel is to give 0.
                EXPECT_EQ(dlg.m_output.GetPixel(k + 1, j), k + 1 < dlg.m_output.m_width ? kBackground : 0u);
            }
    // Without a hit the loop would check nothing and pass.
    EXPECT_GT(found, 0);
}

TEST(ComputeSlide, LeavesTheOutputAloneWhenNoPictureCanBeMade) {
    struct Case {
        const char* name;
        double top, bottom, outTop;
        int width;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In the first entry the output rows run from 95 down to 90.25, all past the limit; 1e308
    // times pi overflows to infinity. The last entry's latitudes are not the ones used: its width
    // of 1 selects the slide from 60 to 0 below.
    const Case cases[] = {
        {"every row above 90 degrees", 30, 25, 95, 100},
        {"NaN top", nan, -35, 10, 100},
        {"NaN output", 30, -35, nan, 100},
        {"infinite bottom", 30, -inf, 10, 100},
        {"infinite top", inf, -35, 10, 100},
        {"infinite output", 30, -35, inf, 100},
        {"degrees too large for radians", 1e308, -1e308, 10, 100},
        {"narrower than two pixels", 30, -35, 30, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OrvaneDlg dlg;
        if (c.width >= 2) {
            Paint(dlg.m_input, c.width, 20, Pattern);
        } else {
            // A 2-pixel input at ratio 0.5 gives an output 1 pixel wide.
            Paint(dlg.m_input, 2, 20, Pattern);
            dlg.m_outLatTop = 0;
        }
        Paint(dlg.m_output, 7, 5, [](int, int) -> DWORD { return 0x12345678; });
        const HBITMAP before = dlg.m_output.m_hBitmap;
        if (c.width >= 2)
            Slide(dlg, c.top, c.bottom, c.outTop);
        else
            Slide(dlg, 60, 60, 0);
        EXPECT_EQ(dlg.m_output.m_hBitmap, before);
        EXPECT_EQ(dlg.m_output.m_width, 7);
        EXPECT_EQ(dlg.m_output.GetPixel(6, 4), 0x12345678u);
    }
}

// What the batch command tells its user comes from here: a slide that makes
// nothing, one too large for a buffer, and one that lacks memory are told apart.
TEST(SlidePicture, SaysWhatItMade) {
    using orvane::SlideResult;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        int width, height;
        orvane::Latitudes latitudes;
        bool failAllocation;
        SlideResult result;
    };
    const Case cases[] = {
        {"made", 100, 20, orvane::kDefaultLatitudes, false, SlideResult::Made},
        {"no usable row", 100, 20, {30, 25, 95}, false, SlideResult::NoPicture},
        {"a latitude not a number", 100, 20, {nan, -35, 10}, false, SlideResult::NoPicture},
        // Rows near the pole 95 times as wide: 760,000 x 2,000 pixels.
        {"beyond what a buffer holds", 8000, 2000, {0, -1, 89.4}, false, SlideResult::TooLarge},
        {"memory lacking", 100, 20, orvane::kDefaultLatitudes, true, SlideResult::OutOfMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failAllocation && !orvane::testing::kSeamsAvailable) continue;
        VideoBuffer input, output;
        ASSERT_EQ(input.Create(c.width, c.height), 0);
        input.Fill(0xFF336699);
        // Armed after the input exists, or the input's own allocation would take the one failure.
        if (c.failAllocation) orvane::testing::FailNextBitmapAllocations(1);
        EXPECT_EQ(orvane::SlidePicture(input, c.latitudes, 2, output), c.result);
        EXPECT_EQ(output.m_pBits != nullptr, c.result == SlideResult::Made);
    }
}

TEST(ComputeSlide, WithoutAnInputPictureDoesNothing) {
    OrvaneDlg dlg;
    dlg.ComputeSlide();
    EXPECT_EQ(dlg.m_output.m_hBitmap, nullptr);
    EXPECT_EQ(dlg.m_output.m_width, 0);
}

TEST(ComputeSlide, RunningTwiceGivesTheSameOutputInANewBitmap) {
    OrvaneDlg dlg;
    Paint(dlg.m_input, 90, 45, Pattern);
    Slide(dlg, 30, -35, 10);
    VideoBuffer first;
    ASSERT_EQ(first.Create(dlg.m_output.m_width, dlg.m_output.m_height), 0);
    for (int y = 0; y < first.m_height; ++y)
        for (int x = 0; x < first.m_width; ++x) first.SetPixel(x, y, dlg.m_output.GetPixel(x, y));
    // Counted with first already made, so the number stays the same only if the second slide frees
    // as many bitmaps as it makes.
    const int live = orvane::testing::LiveBitmapCount();
    Slide(dlg, 30, -35, 10);
    if (orvane::testing::kSeamsAvailable) {
        EXPECT_EQ(orvane::testing::LiveBitmapCount(), live) << "the first output bitmap is gone";
    }
    EXPECT_TRUE(SamePixels(first, dlg.m_output));
}

TEST(ComputeSlide, WritesEveryPixelOverMemoryAFreedPictureLeftBehind) {
    // Outputs of map size may get the memory of the picture freed before them
    // without it being cleared: nothing of what that one held may show. Each
    // slide here follows an output painted over with a colour the slide never
    // makes, and the last two have rows left background and narrower outputs.
    struct Case {
        double top, bottom, outTop;
    };
    // The first case stands twice because the first slide has no earlier output: the second run is
    // the one that follows a painted picture of its own size. In the third case the top row, at
    // 89.5 degrees, is past the limit.
    const Case cases[] = {{30, -35, 10}, {30, -35, 10}, {70, -10, 89.5}, {0, -10, 60}};
    OrvaneDlg dlg;
    Paint(dlg.m_input, 1600, 1000, Pattern);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outTop);
        dlg.m_output.Fill(0x12345678);
        Slide(dlg, c.top, c.bottom, c.outTop);
        VideoBuffer expected;
        Reference(c.top, c.bottom, c.outTop, 1600, 1000).Build(dlg.m_input, expected);
        EXPECT_TRUE(SamePixels(expected, dlg.m_output));
    }
}

TEST(ComputeSlide, SharingRowsAmongThreadsGivesTheSameBytes) {
    OrvaneDlg single;
    Paint(single.m_input, 333, 97, Pattern);
    Slide(single, 70, -10, 85);
    // 97 rows do not divide evenly by 2, 3 or 7, and 500 threads are more than there are rows.
    for (int threads : {1, 2, 3, 7, 500}) {
        SCOPED_TRACE(threads);
        OrvaneDlg shared;
        Paint(shared.m_input, 333, 97, Pattern);
        shared.m_latTop = 70;
        shared.m_latBottom = -10;
        shared.m_outLatTop = 85;
        shared.ComputeSlide(threads);
        EXPECT_TRUE(SamePixels(single.m_output, shared.m_output));
    }
}
