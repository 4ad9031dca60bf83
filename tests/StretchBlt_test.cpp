#include "platform/Platform.h"

#include "TestSupport.h"
#include "platform/resources/ModuleResources.h"

#include <gtest/gtest.h>

namespace {

// A memory context holding `buffer`'s bitmap for the life of the object.
class Selected {
public:
    explicit Selected(const VideoBuffer& buffer)
        : m_dc(CreateCompatibleDC(nullptr)), m_previous(SelectObject(m_dc, buffer.m_hBitmap)) {}
    ~Selected() {
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

TEST(StretchBlt, EachTargetPixelTakesTheSourcePixelUnderItsCentre) {
    VideoBuffer source;
    // Columns 0..3 hold 0x10, 0x20, 0x30, 0x40 in red; rows differ in green.
    orvane::test::Paint(source, 4, 2, [](int x, int y) { return 0xFF000000u | DWORD(y * 0x80) << 8 | DWORD(0x10 * (x + 1)); });
    VideoBuffer target;
    ASSERT_EQ(target.Create(8, 4), 0);
    {
        Selected from(source);
        Selected to(target);
        EXPECT_TRUE(StretchBlt(to.dc(), 0, 0, 8, 4, from.dc(), 0, 0, 4, 2, SRCCOPY));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
            EXPECT_EQ(orvane::test::Hex(target.GetPixel(x, y)), orvane::test::Hex(source.GetPixel(x / 2, y / 2)));
        }
}

TEST(StretchBlt, ShrinkingKeepsEveryOtherPixelAndTheRestOfTheTargetStays) {
    VideoBuffer source;
    orvane::test::Paint(source, 4, 4, [](int x, int y) { return 0xFF000000u | DWORD(x) << 8 | DWORD(y); });
    VideoBuffer target;
    ASSERT_EQ(target.Create(4, 4), 0);
    target.Fill(0x12345678);
    {
        Selected from(source);
        Selected to(target);
        // Into the top left 2 x 2 of the picture as displayed (buffer rows 2 and 3).
        EXPECT_TRUE(StretchBlt(to.dc(), 0, 0, 2, 2, from.dc(), 0, 0, 4, 4, SRCCOPY));
    }
    EXPECT_EQ(target.GetPixel(0, 3), source.GetPixel(1, 2));
    EXPECT_EQ(target.GetPixel(1, 3), source.GetPixel(3, 2));
    EXPECT_EQ(target.GetPixel(0, 2), source.GetPixel(1, 0));
    EXPECT_EQ(target.GetPixel(1, 2), source.GetPixel(3, 0));
    EXPECT_EQ(target.GetPixel(2, 2), 0x12345678u);
    EXPECT_EQ(target.GetPixel(0, 0), 0x12345678u);
}

TEST(StretchBlt, AnEmptyRectangleOrAnEmptyContextDrawsNothing) {
    VideoBuffer source;
    orvane::test::Paint(source, 2, 2, [](int, int) { return 0xFFFFFFFFu; });
    VideoBuffer target;
    ASSERT_EQ(target.Create(2, 2), 0);
    Selected from(source);
    Selected to(target);
    HDC empty = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(StretchBlt(to.dc(), 0, 0, 2, 2, from.dc(), 0, 0, 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(to.dc(), 0, 0, 0, 2, from.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(StretchBlt(to.dc(), 0, 0, 2, 2, empty, 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(StretchBlt(to.dc(), 0, 0, 2, 2, from.dc(), 0, 0, 2, 2, 0x00EE0086));
    DeleteDC(empty);
    EXPECT_EQ(target.GetPixel(0, 0), 0u);
}

TEST(Icons, TheApplicationIconHasItsThirteenImagesInOrder) {
    const auto bytes = orvane::resources::ModuleFile("Orvane.ico");
    ASSERT_TRUE(bytes.has_value());
    const auto& ico = *bytes;
    const auto word = [&](std::size_t at) { return unsigned(ico[at]) | unsigned(ico[at + 1]) << 8; };
    const auto dword = [&](std::size_t at) { return word(at) | word(at + 2) << 16; };
    ASSERT_GE(ico.size(), 6u + 13 * 16);
    EXPECT_EQ(word(2), 1u);
    ASSERT_EQ(word(4), 13u);
    struct Image {
        unsigned size, bits;
    };
    const Image expected[] = {{48, 4},  {32, 4},  {24, 4},  {16, 4},  {48, 8},  {32, 8}, {24, 8},
                              {16, 8},  {256, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32}};
    for (std::size_t i = 0; i < 13; ++i) {
        SCOPED_TRACE(::testing::Message() << "image " << i);
        const std::size_t entry = 6 + 16 * i;
        EXPECT_EQ(ico[entry] == 0 ? 256u : ico[entry], expected[i].size);
        EXPECT_EQ(word(entry + 6), expected[i].bits);
        const std::size_t offset = dword(entry + 12);
        ASSERT_LT(offset + 16, ico.size());
        if (expected[i].size == 256) {
            EXPECT_EQ(std::string(ico.begin() + static_cast<long>(offset), ico.begin() + static_cast<long>(offset) + 4),
                      "\x89PNG");
        } else {
            EXPECT_EQ(dword(offset), 40u);                          // a bitmap header
            EXPECT_EQ(dword(offset + 8), 2 * expected[i].size);     // colours, then the mask
            EXPECT_EQ(word(offset + 14), expected[i].bits);
        }
    }
}

TEST(Icons, LoadIconSharesOneIconAndDecodesEveryImage) {
    HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(128)), icon);
    EXPECT_EQ(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(129)), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(128)), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
}

TEST(Icons, DrawIconLaysTheIconOverWhatIsThere) {
    HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    VideoBuffer canvas;
    ASSERT_EQ(canvas.Create(40, 40), 0);
    canvas.Fill(0xFF00FF00);  // green, which the icon does not use
    {
        Selected into(canvas);
        EXPECT_TRUE(DrawIcon(into.dc(), 4, 4, icon));
    }
    // The corners of the icon are see-through; its middle is the globe.
    EXPECT_EQ(canvas.GetPixel(4, 35 - 0), 0xFF00FF00u);
    EXPECT_EQ(canvas.GetPixel(0, 0), 0xFF00FF00u);
    EXPECT_NE(canvas.GetPixel(20, 20), 0xFF00FF00u);
    EXPECT_EQ(canvas.GetPixel(37, 20), 0xFF00FF00u);
}

}  // namespace
