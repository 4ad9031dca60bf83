#include "platform/Platform.h"

#include "TestSupport.h"
#include "platform/gdi/BitmapClearing.h"
#include "platform/testing/FaultInjection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>
#include <thread>

TEST(BitmapHeaders, HaveThePlatformLayout) {
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biWidth), 4u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biHeight), 8u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biPlanes), 12u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biBitCount), 14u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biCompression), 16u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biSizeImage), 20u);
    EXPECT_EQ(offsetof(BITMAPINFOHEADER, biClrImportant), 36u);
    EXPECT_EQ(offsetof(BITMAPFILEHEADER, bfSize), 2u);
    EXPECT_EQ(offsetof(BITMAPFILEHEADER, bfOffBits), 10u);
    EXPECT_EQ(BI_RGB, 0);
    EXPECT_EQ(DIB_RGB_COLORS, 0);
    EXPECT_EQ(LOGPIXELSX, 88);
    EXPECT_EQ(LOGPIXELSY, 90);
}

TEST(MulDiv, RoundsToNearestThroughA64BitProduct) {
    struct Case {
        int number, numerator, denominator, expected;
    };
    const Case cases[] = {
        {2540, 96, 2540, 96},     // one inch of HIMETRIC at 96 pixels per inch
        {54187, 96, 2540, 2048},  // 2048.01
        {127, 96, 2540, 5},       // 4.8 rounds up
        {26, 96, 2540, 1},        // 0.98 rounds up
        {5, 1, 2, 3},             // a half rounds away from zero
        {-5, 1, 2, -3},
        {7, 1, -2, -4},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},  // the product needs 62 bits
        {INT_MAX, 2, 1, -1},                   // the result does not fit
        {1, 1, 0, -1},                         // no denominator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.number << " x " << c.numerator << " / " << c.denominator);
        EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected);
    }
}

TEST(DeviceContext, GivesNinetySixLogicalPixelsPerInch) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_TRUE(DeleteDC(dc));
}

namespace {
BITMAPINFO Header(LONG width, LONG height, WORD bits = 32) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = bits;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}
}  // namespace

TEST(CreateDIBSection, GivesZeroedMemoryOrNullHandleAndNullPointer) {
    const BITMAPINFO good = Header(3, 2);
    void* bits = reinterpret_cast<void*>(1);
    HBITMAP bitmap = CreateDIBSection(nullptr, &good, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    ASSERT_NE(bits, nullptr);
    for (int i = 0; i < 3 * 2 * 4; ++i) EXPECT_EQ(static_cast<BYTE*>(bits)[i], 0) << i;
    EXPECT_TRUE(DeleteObject(bitmap));

    struct Refused {
        const char* why;
        BITMAPINFO info;
        // The layer makes only the 32-bit sections the system asks for; the
        // real platform makes 8-bit ones too, with a colour table.
        bool byTheLayerOnly = false;
    };
    BITMAPINFO compressed = Header(2, 2);
    compressed.bmiHeader.biCompression = 3;
    const Refused refused[] = {
        {"no width", Header(0, 2)},
        {"no height", Header(2, 0)},
        {"8 bits", Header(2, 2, 8), true},
        {"compressed", compressed},
        {"more than 4 GiB", Header(70000, 70000)},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.why);
        if (r.byTheLayerOnly && orvane::test::kOnRealPlatform) continue;
        bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, &r.info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
        EXPECT_EQ(bits, nullptr);
    }

    if (!orvane::testing::kSeamsAvailable) return;
    orvane::testing::FailNextBitmapAllocations(1);
    bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, &good, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    EXPECT_EQ(bits, nullptr);
}

TEST(CreateDIBSection, GivesZeroedMemoryAlsoWhereADeletedBitmapsMemoryIsUsedAgain) {
    // Map-sized sections one after another, as the slide and the loader make
    // them: the same size again, a larger one, a smaller one. The memory of
    // each may serve the next.
    const int heights[] = {1100, 1100, 1500, 1050, 1100};
    for (int height : heights) {
        SCOPED_TRACE(height);
        const BITMAPINFO large = Header(2048, height);
        const std::size_t bytes = std::size_t(2048) * height * 4;
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &large, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        auto* pixels = static_cast<BYTE*>(bits);
        std::size_t nonZero = 0;
        for (std::size_t i = 0; i < bytes; ++i) nonZero += pixels[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        for (std::size_t i = 0; i < bytes; ++i) pixels[i] = static_cast<BYTE>(i * 7 + 1);
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST(CreateDIBSection, SkipsClearingOnlyForTheCallerThatWritesEveryPixel) {
    // The hint holds for the thread that gives it and while it lives: a
    // section made on another thread meanwhile, or after, still reads zeros
    // where a deleted bitmap's painted memory is used again.
    const BITMAPINFO large = Header(2048, 1100);
    const std::size_t bytes = std::size_t(2048) * 1100 * 4;
    auto makePainted = [&] {
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &large, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap != nullptr) std::memset(bits, 0xA5, bytes);
        return bitmap;
    };
    auto makeAndCountNonZero = [&] {
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &large, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (bitmap == nullptr) return std::size_t(-1);
        const auto* pixels = static_cast<const BYTE*>(bits);
        const std::size_t nonZero = bytes - static_cast<std::size_t>(std::count(pixels, pixels + bytes, BYTE(0)));
        std::memset(bits, 0xA5, bytes);
        DeleteObject(bitmap);
        return nonZero;
    };

    ASSERT_TRUE(DeleteObject(makePainted()));
    {
        const orvane::platform::CallerWritesEveryPixel everyPixelWritten;
        std::size_t onOtherThread = 1;
        std::thread([&] { onOtherThread = makeAndCountNonZero(); }).join();
        EXPECT_EQ(onOtherThread, 0u);

        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, &large, DIB_RGB_COLORS, &bits, nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        std::memset(bits, 0xA5, bytes);  // as the caller promised
        EXPECT_TRUE(DeleteObject(bitmap));
    }
    EXPECT_EQ(makeAndCountNonZero(), 0u);
}

TEST(SelectObject, SwapsTheBitmapAndKeepsSelectedOnesAlive) {
    const BITMAPINFO info = Header(2, 2);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ stock = SelectObject(dc, bitmap);
    EXPECT_NE(stock, nullptr);
    // Wine deletes a selected bitmap once it is deselected and says TRUE at
    // once; Windows, and the layer, refuse.
    if (!orvane::test::UnderWine()) {
        EXPECT_FALSE(DeleteObject(bitmap)) << "a selected bitmap cannot be deleted";
    }
    EXPECT_EQ(SelectObject(dc, stock), static_cast<HGDIOBJ>(bitmap));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_TRUE(DeleteObject(bitmap));
}
