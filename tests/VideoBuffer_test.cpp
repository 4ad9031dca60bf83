/*
 * Checks the in-memory picture from creation to release, through its methods and by reading its
 * fields and bytes directly. Create gives 0 on success, -1 for a refused size, which leaves the
 * old picture whole, and -2 when the bitmap cannot be made, which leaves the new size without
 * pixels. A colour word holds red in its lowest byte, then green, blue and alpha, while memory
 * holds blue first. Pixel access follows the bit count in the header, so some tests change that
 * field to reach the narrower layouts. Tests that count bitmaps or make them fail need the fault
 * injection seams and skip without them.
 */
#include "raster/VideoBuffer.h"

#include "TestSupport.h"
#include "platform/testing/FaultInjection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using orvane::test::Paint;

TEST(VideoBufferCreate, RefusesSmallOrOversizedPicturesAndKeepsTheOldOne) {
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(3, 4), 0);
    // A marked pixel shows that a refused Create does not clear the picture either.
    buffer.SetPixel(1, 1, 0x12345678);
    const HBITMAP bitmap = buffer.m_hBitmap;
    const BYTE* bits = buffer.m_pBits;
    const BITMAPINFO* info = buffer.m_pBitmapInfo;

    struct Size {
        int width, height;
    };
    // 23171 x 23171 x 4 is just past the largest 32-bit signed byte count.
    const Size refused[] = {{1, 100}, {100, 1}, {0, 0}, {-5, 10}, {10, -5}, {23171, 23171}, {1 << 16, 1 << 15}};
    // The last size is 2^31 pixels, or 2^33 bytes, which wraps to 0 in 32 bits: a limit checked
    // after a 32-bit product would let it through.
    for (const Size& s : refused) {
        SCOPED_TRACE(::testing::Message() << s.width << " x " << s.height);
        EXPECT_EQ(buffer.Create(s.width, s.height), -1);
        EXPECT_EQ(buffer.m_width, 3);
        EXPECT_EQ(buffer.m_height, 4);
        EXPECT_EQ(buffer.m_hBitmap, bitmap);
        EXPECT_EQ(buffer.m_pBits, bits);
        EXPECT_EQ(buffer.m_pBitmapInfo, info);
        EXPECT_EQ(buffer.GetPixel(1, 1), 0x12345678u);
    }
}

TEST(VideoBufferCreate, MakesABlackTransparentPictureWithItsHeader) {
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(2, 2), 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(buffer.GetPixel(x, y), 0u);
    const BITMAPINFOHEADER& h = buffer.m_pBitmapInfo->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 2);
    // A positive height in a bitmap header means rows stored from the bottom up, so y = 0 is the
    // bottom row of the picture.
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, 0u);
    // 2 x 2 pixels of 4 bytes.
    EXPECT_EQ(h.biSizeImage, 16u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biYPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    EXPECT_EQ(h.biClrImportant, 0u);
}

TEST(VideoBufferCreate, ReplacesAndFreesThePreviousBitmap) {
    ORVANE_SKIP_WITHOUT_SEAMS();
    VideoBuffer buffer;
    // Counted before the first Create, so bitmaps alive elsewhere in the process do not matter,
    // only the change.
    const int before = orvane::testing::LiveBitmapCount();
    ASSERT_EQ(buffer.Create(4, 4), 0);
    // With every old pixel set, the zero read after the second Create must come from a cleared new
    // bitmap.
    buffer.Fill(0xFFFFFFFF);
    ASSERT_EQ(buffer.Create(5, 3), 0);
    EXPECT_EQ(orvane::testing::LiveBitmapCount(), before + 1);
    EXPECT_EQ(buffer.m_width, 5);
    EXPECT_EQ(buffer.m_height, 3);
    EXPECT_EQ(buffer.GetPixel(4, 2), 0u);
    buffer.Release();
    EXPECT_EQ(orvane::testing::LiveBitmapCount(), before);
}

TEST(VideoBufferCreate, FailedBitmapLeavesASizedBufferWithoutPixels) {
    ORVANE_SKIP_WITHOUT_SEAMS();
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(4, 4), 0);
    // This count includes the 4 x 4 bitmap made above, so one less after the failure means the old
    // one went and none replaced it.
    const int before = orvane::testing::LiveBitmapCount();
    orvane::testing::FailNextBitmapAllocations(1);
    EXPECT_EQ(buffer.Create(6, 5), -2);
    EXPECT_EQ(orvane::testing::LiveBitmapCount(), before - 1) << "the old bitmap is freed";
    // Size and header already describe the new picture, so a width above zero does not prove that
    // there are pixels; m_pBits does.
    EXPECT_EQ(buffer.m_width, 6);
    EXPECT_EQ(buffer.m_height, 5);
    ASSERT_NE(buffer.m_pBitmapInfo, nullptr);
    EXPECT_EQ(buffer.m_pBitmapInfo->bmiHeader.biWidth, 6);
    EXPECT_EQ(buffer.m_hBitmap, nullptr);
    EXPECT_EQ(buffer.m_pBits, nullptr);
    // Pixel 1, 1 lies inside 6 x 5, so a bounds check alone would not stop these calls from
    // reaching the null pixel pointer.
    buffer.Fill(0xFFFFFFFF);
    buffer.SetPixel(1, 1, 0xFFFFFFFF);
    EXPECT_EQ(buffer.GetPixel(1, 1), 0u);
    EXPECT_EQ(buffer.SampleBilinear(1.5f, 1.0f), 0u);
}

TEST(VideoBufferPixels, StoreBlueGreenRedAlphaAndReadBackTheWord) {
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(3, 2), 0);
    buffer.SetPixel(2, 1, 0x80112233);
    // Rows follow each other without padding: pixel 2, 1 of a picture 3 wide is the sixth, at byte
    // 20.
    const BYTE* pixel = buffer.m_pBits + (1 * 3 + 2) * 4;
    EXPECT_EQ(pixel[0], 0x11);
    EXPECT_EQ(pixel[1], 0x22);
    EXPECT_EQ(pixel[2], 0x33);
    EXPECT_EQ(pixel[3], 0x80);
    EXPECT_EQ(buffer.GetPixel(2, 1), 0x80112233u);

    // Four different bytes, so two channels swapped in Fill would show.
    buffer.Fill(0xFE00FF01);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(buffer.GetPixel(x, y), 0xFE00FF01u) << x << ", " << y;
}

TEST(VideoBufferPixels, OutsideTheBufferWritesAreIgnoredAndReadsGiveZero) {
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(3, 2), 0);
    buffer.Fill(0xAAAAAAAA);
    // Without a check on x, 3, 0 would land on index 3, which is pixel 0, 1. The loop at the end
    // looks for such strays inside the buffer.
    const int outside[][2] = {{-1, 0}, {3, 0}, {0, -1}, {0, 2}, {-1, -1}, {3, 2}};
    for (const auto& p : outside) {
        SCOPED_TRACE(::testing::Message() << p[0] << ", " << p[1]);
        buffer.SetPixel(p[0], p[1], 0x11111111);
        EXPECT_EQ(buffer.GetPixel(p[0], p[1]), 0u);
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(buffer.GetPixel(x, y), 0xAAAAAAAAu);
}

TEST(VideoBufferPixels, NarrowerLayoutsFollowTheHeadersBitCount) {
    VideoBuffer buffer;
    ASSERT_EQ(buffer.Create(4, 2), 0);
    buffer.Fill(0xCCCCCCCC);

    // Only the header changes; the 32 bytes allocated for 4 x 2 stay, and the 24 or 8 bytes the
    // narrower layouts use fit in them.
    buffer.m_pBitmapInfo->bmiHeader.biBitCount = 24;
    buffer.SetPixel(1, 0, 0x80112233);
    EXPECT_EQ(buffer.m_pBits[3], 0x11);
    EXPECT_EQ(buffer.m_pBits[4], 0x22);
    EXPECT_EQ(buffer.m_pBits[5], 0x33);
    EXPECT_EQ(buffer.m_pBits[6], 0xCC) << "the next pixel starts after three bytes";
    // Three bytes leave no room for alpha: the 0x80 written is dropped and the pixel reads as
    // opaque.
    EXPECT_EQ(buffer.GetPixel(1, 0), 0xFF112233u);
    buffer.Fill(0x00445566);
    EXPECT_EQ(buffer.GetPixel(3, 1), 0xFF445566u);

    buffer.m_pBitmapInfo->bmiHeader.biBitCount = 8;
    // One byte a pixel keeps only the lowest byte of the word, and it reads back with nothing
    // above it.
    buffer.SetPixel(2, 1, 0x80112299);
    EXPECT_EQ(buffer.m_pBits[1 * 4 + 2], 0x99);
    EXPECT_EQ(buffer.GetPixel(2, 1), 0x99u);
    EXPECT_EQ(buffer.SampleBilinear(2.0f, 1.0f), 0u) << "no sampling below 24 bits";
}

TEST(VideoBufferSample, BlendsNeighboursWithTruncation) {
    VideoBuffer buffer;
    Paint(buffer, 4, 3, [](int x, int y) -> DWORD {
        if (x == 1 && y == 1) return 0xFF0A0B64;  // red 100
        if (x == 2 && y == 1) return 0x7F1421C9;  // red 201
        if (x == 3) return 0xC8646464;            // the last column
        return 0xFF000000u | DWORD(x * 10 + y);
    });
    struct Case {
        const char* name;
        float x, y;
        DWORD expected;
    };
    // At the midpoint each channel is blended alone: alpha 255 and 127 give 191, blue 10 and 20
    // give 15, green 11 and 33 give 22, red 150.5 gives 150, together 0xBF0F1696. Positions from 0
    // up to but not including the width or height are inside; past the last pixel a neighbour
    // counts as zero, alpha included. NaN compares false with everything, so a check for x < 0 or
    // x >= width would not turn it away.
    const Case cases[] = {
        {"whole numbers read the pixel", 1.0f, 1.0f, 0xFF0A0B64},
        {"whole numbers at the corner", 3.0f, 2.0f, 0xC8646464},
        {"midpoint: 150.5 truncates to 150", 1.5f, 1.0f, 0xBF0F1696},
        {"last column half blended with nothing", 3.5f, 1.0f, 0x64323232},
        {"fractional y blends two rows", 0.0f, 0.5f, 0xFF000000},
        {"fractional y in the top row blends with nothing", 0.0f, 2.5f, 0x7F000001},
        {"x = width is outside", 4.0f, 1.0f, 0},
        {"negative x is outside", -0.5f, 1.0f, 0},
        {"y = height is outside", 1.0f, 3.0f, 0},
        {"NaN is outside", std::nanf(""), 1.0f, 0},
        {"infinity is outside", 1.0f, INFINITY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(buffer.SampleBilinear(c.x, c.y), c.expected) << std::hex << buffer.SampleBilinear(c.x, c.y);
    }
    EXPECT_EQ(buffer.SampleBilinear(3.0f, 2.0f), buffer.GetPixel(3, 2));
}

TEST(VideoBufferSample, TwentyFourBitsGiveOpaqueResults) {
    VideoBuffer buffer;
    Paint(buffer, 2, 2, [](int x, int) -> DWORD { return x == 0 ? 0x00646464 : 0x00C8C8C8; });
    buffer.m_pBitmapInfo->bmiHeader.biBitCount = 24;
    // The 24-bit layout reads the same memory three bytes a pixel; only check alpha and blending.
    const DWORD sampled = buffer.SampleBilinear(0.5f, 0.0f);
    // The painted words have alpha 0, so the 0xFF can only come from the 24-bit path.
    EXPECT_EQ(sampled >> 24, 0xFFu);
}

TEST(VideoBufferEmpty, EveryOperationIsHarmless) {
    VideoBuffer buffer;
    EXPECT_EQ(buffer.m_width, 0);
    EXPECT_EQ(buffer.m_height, 0);
    EXPECT_EQ(buffer.m_pBits, nullptr);
    EXPECT_EQ(buffer.m_pBitmapInfo, nullptr);
    EXPECT_EQ(buffer.m_hBitmap, nullptr);
    buffer.Fill(0xFFFFFFFF);
    buffer.SetPixel(0, 0, 0xFFFFFFFF);
    EXPECT_EQ(buffer.GetPixel(0, 0), 0u);
    EXPECT_EQ(buffer.SampleBilinear(0.0f, 0.0f), 0u);
    // Release is allowed on a buffer that never held a picture, and the destructor still runs
    // after it.
    buffer.Release();
    EXPECT_EQ(buffer.m_pBitmapInfo, nullptr);
}
