#include "platform/Platform.h"

#include "TestSupport.h"
#include "platform/resources/ModuleResources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// A memory context holding `buffer`'s bitmap for the life of the object.
class Selected {
public:
    // The buffer keeps its bitmap and must outlive this object; only the context made here is
    // deleted at the end.
    explicit Selected(const VideoBuffer& buffer)
        : m_dc(CreateCompatibleDC(nullptr)), m_previous(SelectObject(m_dc, buffer.m_hBitmap)) {}
    ~Selected() {
        // The context gets its first bitmap back before it is deleted, so the buffer's bitmap is
        // no longer selected anywhere when the buffer goes.
        SelectObject(m_dc, m_previous);
        DeleteDC(m_dc);
    }
    HDC dc() const { return m_dc; }

private:
    // Members are initialised in the order declared: m_dc has to stay above m_previous, whose
    // initialiser selects into it.
    HDC m_dc;
    HGDIOBJ m_previous;
};

// The context's default mode and COLORONCOLOR both take the nearest pixel.
constexpr int kNearestModes[] = {0, COLORONCOLOR};

TEST(StretchBlt, EachTargetPixelTakesTheSourcePixelUnderItsCentre) {
    VideoBuffer source;
    // Columns 0..3 hold 0x10, 0x20, 0x30, 0x40 in red; rows differ in green.
    orvane::test::Paint(source, 4, 2,
                        [](int x, int y) { return 0xFF000000u | DWORD(y * 0x80) << 8 | DWORD(0x10 * (x + 1)); });
    for (const int mode : kNearestModes) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        VideoBuffer target;
        ASSERT_EQ(target.Create(8, 4), 0);
        {
            Selected from(source);
            Selected to(target);
            if (mode != 0) {
                EXPECT_EQ(SetStretchBltMode(to.dc(), mode), BLACKONWHITE);
            }
            EXPECT_TRUE(StretchBlt(to.dc(), 0, 0, 8, 4, from.dc(), 0, 0, 4, 2, SRCCOPY));
        }
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                SCOPED_TRACE(::testing::Message() << "(" << x << ", " << y << ")");
                EXPECT_EQ(orvane::test::Hex(target.GetPixel(x, y)), orvane::test::Hex(source.GetPixel(x / 2, y / 2)));
            }
    }
}

// At half size a centre falls on the edge between two source pixels, and the later one is taken:
// target 0 has its centre at 0.5 x 2 = 1.0 and takes pixel 1, target 1 at 1.5 x 2 = 3.0 takes
// pixel 3.
TEST(StretchBlt, ShrinkingKeepsEveryOtherPixelAndTheRestOfTheTargetStays) {
    VideoBuffer source;
    // The column is in green and the row in red, so no two source pixels share a word and a wrong
    // pick shows.
    orvane::test::Paint(source, 4, 4, [](int x, int y) { return 0xFF000000u | DWORD(x) << 8 | DWORD(y); });
    for (const int mode : kNearestModes) {
        SCOPED_TRACE(::testing::Message() << "mode " << mode);
        VideoBuffer target;
        ASSERT_EQ(target.Create(4, 4), 0);
        target.Fill(0x12345678);
        {
            Selected from(source);
            Selected to(target);
            if (mode != 0) SetStretchBltMode(to.dc(), mode);
            // Into the top left 2 x 2 of the picture as displayed (buffer rows 2 and 3).
            EXPECT_TRUE(StretchBlt(to.dc(), 0, 0, 2, 2, from.dc(), 0, 0, 4, 4, SRCCOPY));
        }
        // The target's top row takes the source's second row from the top, which is buffer row 4 -
        // 1 - 1 = 2; the next takes the fourth, buffer row 0.
        EXPECT_EQ(target.GetPixel(0, 3), source.GetPixel(1, 2));
        EXPECT_EQ(target.GetPixel(1, 3), source.GetPixel(3, 2));
        EXPECT_EQ(target.GetPixel(0, 2), source.GetPixel(1, 0));
        EXPECT_EQ(target.GetPixel(1, 2), source.GetPixel(3, 0));
        // One pixel to the right of the rectangle and one below it still hold the fill.
        EXPECT_EQ(target.GetPixel(2, 2), 0x12345678u);
        EXPECT_EQ(target.GetPixel(0, 0), 0x12345678u);
    }
}

// A picture as rows of words from the top, the way StretchBlt counts rows.
struct Rows {
    int width;
    int height;
    // Must hold width x height words: Make works out the index from the width and does not check
    // it against the size.
    std::vector<DWORD> words;
};

// Pictures are 2 x 2 pixels at least: a smaller one sits at the top left of
// one that size, the rest filled with this.
constexpr DWORD kPadding = 0xFF123456;

int Padded(int size) { return std::max(2, size); }

void Make(VideoBuffer& buffer, const Rows& rows) {
    const int height = Padded(rows.height);
    orvane::test::Paint(buffer, Padded(rows.width), height, [&](int x, int y) {
        const int row = height - 1 - y;
        if (x >= rows.width || row >= rows.height) return kPadding;
        return rows
            .words[static_cast<std::size_t>(row) * static_cast<std::size_t>(rows.width) + static_cast<std::size_t>(x)];
    });
}

// The words of the top left width x height of the picture, rows from the top.
std::vector<std::string> RowsOf(const VideoBuffer& buffer, int width, int height) {
    std::vector<std::string> words;
    for (int row = 0; row < height; ++row)
        for (int x = 0; x < width; ++x)
            words.push_back(orvane::test::Hex(buffer.GetPixel(x, buffer.m_height - 1 - row)));
    return words;
}

struct HalftoneCase {
    // Becomes part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    Rows source;
    Rows expected;  // the whole source stretched over the whole target
};

class Halftone : public ::testing::TestWithParam<HalftoneCase> {};

TEST_P(Halftone, EachTargetPixelIsTheMeanOfTheSourceUnderIt) {
    const HalftoneCase& c = GetParam();
    VideoBuffer source;
    Make(source, c.source);
    VideoBuffer expected;
    Make(expected, c.expected);
    VideoBuffer target;
    ASSERT_EQ(target.Create(Padded(c.expected.width), Padded(c.expected.height)), 0);
    // The same word that Make puts around the expected picture, so the two can be compared whole.
    target.Fill(kPadding);
    {
        Selected from(source);
        Selected to(target);
        EXPECT_EQ(SetStretchBltMode(to.dc(), HALFTONE), BLACKONWHITE);
        EXPECT_TRUE(SetBrushOrgEx(to.dc(), 0, 0, nullptr));
        // The stretch is given the sizes of the case, not the padded ones: padding that leaked
        // into an average would change the result.
        EXPECT_TRUE(StretchBlt(to.dc(), 0, 0, c.expected.width, c.expected.height, from.dc(), 0, 0, c.source.width,
                               c.source.height, SRCCOPY));
    }
    // The whole target, padding included: nothing is drawn outside the rectangle.
    EXPECT_EQ(RowsOf(target, target.m_width, target.m_height), RowsOf(expected, target.m_width, target.m_height));
}

// Red is the lowest byte of a word, then green, blue and, at the top, alpha.
constexpr DWORD kRed = 0xFF0000FF;
constexpr DWORD kBlue = 0xFFFF0000;
constexpr DWORD kGrey = 0xFF808080;
constexpr DWORD kWhite = 0xFFFFFFFF;

INSTANTIATE_TEST_SUITE_P(
    StretchBlt, Halftone,
    ::testing::Values(
        // Each target pixel covers 3 x 2 source pixels of one block.
        HalftoneCase{"FlatBlocksKeepTheirColourShrunk",
                     {6, 4, {kRed,  kRed,  kRed,  kBlue,  kBlue,  kBlue,   //
                             kRed,  kRed,  kRed,  kBlue,  kBlue,  kBlue,   //
                             kGrey, kGrey, kGrey, kWhite, kWhite, kWhite,  //
                             kGrey, kGrey, kGrey, kWhite, kWhite, kWhite}},
                     {2, 2, {kRed, kBlue, kGrey, kWhite}}},
        // Half as large again: the middle target pixel covers half of each.
        HalftoneCase{"EnlargedByAHalfTheEndsKeepTheirColour", {2, 1, {kRed, kBlue}}, {3, 1, {kRed, 0xFF800080, kBlue}}},
        // Red 16, 32, 48, 65 averages 40.25; green 0, 1, 0, 1 averages a
        // half, which rounds up; blue 255, 255, 255, 254 averages 254.75.
        HalftoneCase{"TwoByTwoToOne", {2, 2, {0xFFFF0010, 0xFFFF0120, 0xFFFF0030, 0xFFFE0141}}, {1, 1, {0xFFFF0128}}},
        // Target pixel 0 covers source pixel 0 whole and half of pixel 1.
        HalftoneCase{"ThreeToTwoAcross",
                     {3, 1, {0xFF000000, 0xFF000030, 0xFF000090}},
                     {2, 1, {0xFF000010, 0xFF000070}}},
        HalftoneCase{"ThreeToTwoDown", {1, 3, {0xFF000000, 0xFF003000, 0xFF009000}}, {1, 2, {0xFF001000, 0xFF007000}}},
        // Both ways at once: the corners take 4/9, 2/9, 2/9 and 1/9 of their
        // source pixels.
        HalftoneCase{"ThreeByThreeToTwoByTwo",
                     {3,
                      3,
                      {0xFF000090, 0xFF000000, 0xFF000000,  //
                       0xFF000000, 0xFF000000, 0xFF000000,  //
                       0xFF000000, 0xFF000000, 0xFF000000}},
                     {2, 2, {0xFF000040, 0xFF000000, 0xFF000000, 0xFF000000}}},
        // Target pixel 1 covers a third of each source pixel: (16 + 49) / 2.
        HalftoneCase{"TwoToThreeBlendsOnlyTheMiddle",
                     {2, 1, {0xFF000010, 0xFF000031}},
                     {3, 1, {0xFF000010, 0xFF000021, 0xFF000031}}},
        HalftoneCase{"DoublingRepeatsEachPixel",
                     {2, 2, {0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004}},
                     {4,
                      4,
                      {0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002,  //
                       0xFF000001, 0xFF000001, 0xFF000002, 0xFF000002,  //
                       0xFF000003, 0xFF000003, 0xFF000004, 0xFF000004,  //
                       0xFF000003, 0xFF000003, 0xFF000004, 0xFF000004}}},
        HalftoneCase{"SameSizeCopies", {2, 1, {0x80123456, 0xFF654321}}, {2, 1, {0x80123456, 0xFF654321}}}),
    [](const ::testing::TestParamInfo<HalftoneCase>& info) { return std::string(info.param.name); });

// The part of source pixel s (in source pixels) that destination pixel d
// covers, worked out on its own in floating point.
double Covered(int s, int d, int sourceCount, int destCount) {
    // The double comes first, so the division is not a whole-number one. From 3 source pixels to
    // 2, target pixel 0 runs from 0 to 1.5.
    const double low = double(d) * sourceCount / destCount;
    const double high = double(d + 1) * sourceCount / destCount;
    // The overlap of [low, high] with [s, s + 1], or 0 where they do not meet. For s = 1 and the
    // span 0 to 1.5 it is 1.5 - 1 = 0.5.
    return std::max(0.0, std::min(high, s + 1.0) - std::max(low, double(s)));
}

TEST(StretchBlt, HalftoneAtOddRatiosIsTheAreaAverageRounded) {
    constexpr int kSourceWidth = 97, kSourceHeight = 61;
    std::mt19937 random(13);
    VideoBuffer source;
    orvane::test::Paint(source, kSourceWidth, kSourceHeight, [&](int, int) { return DWORD(random()); });
    // The source's bytes with rows from the top.
    const auto byteAt = [&](int x, int y, int byte) {
        return double((source.GetPixel(x, kSourceHeight - 1 - y) >> (8 * byte)) & 0xFF);
    };
    for (const auto& size : {std::pair<int, int>{23, 17}, {131, 70}, {40, 61}, {1, 1}}) {
        const int width = size.first, height = size.second;
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        VideoBuffer target;
        ASSERT_EQ(target.Create(Padded(width), Padded(height)), 0);
        {
            Selected from(source);
            Selected to(target);
            SetStretchBltMode(to.dc(), HALFTONE);
            ASSERT_TRUE(
                StretchBlt(to.dc(), 0, 0, width, height, from.dc(), 0, 0, kSourceWidth, kSourceHeight, SRCCOPY));
        }
        int wrong = 0;
        for (int dy = 0; dy < height; ++dy) {
            const int firstRow = dy * kSourceHeight / height;
            const int endRow = std::min(kSourceHeight, ((dy + 1) * kSourceHeight + height - 1) / height);
            for (int dx = 0; dx < width; ++dx) {
                const int firstColumn = dx * kSourceWidth / width;
                const int endColumn = std::min(kSourceWidth, ((dx + 1) * kSourceWidth + width - 1) / width);
                for (int byte = 0; byte < 4; ++byte) {
                    double sum = 0;
                    for (int sy = firstRow; sy < endRow; ++sy)
                        for (int sx = firstColumn; sx < endColumn; ++sx)
                            sum += Covered(sx, dx, kSourceWidth, width) * Covered(sy, dy, kSourceHeight, height) *
                                   byteAt(sx, sy, byte);
                    const double mean = sum * width * height / (double(kSourceWidth) * kSourceHeight);
                    const double got = (target.GetPixel(dx, target.m_height - 1 - dy) >> (8 * byte)) & 0xFF;
                    if (std::fabs(got - mean) > 0.5 + 1e-9 && ++wrong <= 5)
                        ADD_FAILURE() << "(" << dx << ", " << dy << ") byte " << byte << ": " << got << ", mean "
                                      << mean;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(StretchBlt, HalftoneAveragesOnlyTheSourceOnTheBitmapAndDrawsOnlyOnTheTarget) {
    VideoBuffer source;
    // Both rows are alike, so only the clipping across can change a result.
    orvane::test::Paint(source, 2, 2, [](int x, int) { return x == 0 ? 0xFF000040u : 0xFF000010u; });
    VideoBuffer target;
    ASSERT_EQ(target.Create(4, 4), 0);
    target.Fill(0x12345678);
    {
        Selected from(source);
        Selected to(target);
        SetStretchBltMode(to.dc(), HALFTONE);
        // Source columns -1 to 4, of which only 0 and 1 are on the bitmap,
        // onto target columns 2 to 5, of which only 2 and 3 are on the target.
        EXPECT_TRUE(StretchBlt(to.dc(), 2, 0, 4, 4, from.dc(), -1, 0, 6, 2, SRCCOPY));
    }
    for (int y = 0; y < 4; ++y) {
        SCOPED_TRACE(y);
        // Column 1 is just left of the rectangle and keeps the fill.
        EXPECT_EQ(orvane::test::Hex(target.GetPixel(1, y)), orvane::test::Hex(0x12345678u));
        // Column 2 covers source column -1 and half of column 0: column 0 alone.
        EXPECT_EQ(orvane::test::Hex(target.GetPixel(2, y)), orvane::test::Hex(0xFF000040u));
        // Column 3 covers half of column 0 and all of column 1: (64 + 2 x 16) / 3.
        EXPECT_EQ(orvane::test::Hex(target.GetPixel(3, y)), orvane::test::Hex(0xFF000020u));
    }
}

// SetStretchBltMode returns the mode it replaces, or 0 when it refuses, so each call also checks
// what the one before left behind.
TEST(StretchBlt, TheModeIsTheContextsOwn) {
    HDC dc = CreateCompatibleDC(nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SetStretchBltMode(dc, HALFTONE), BLACKONWHITE);
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), HALFTONE);
    // The second context still has the default, though the first has been changed twice.
    EXPECT_EQ(SetStretchBltMode(other, HALFTONE), BLACKONWHITE);
    for (const int wrong : {0, 5, -1}) {
        SCOPED_TRACE(wrong);
        EXPECT_EQ(SetStretchBltMode(dc, wrong), 0);
    }
    // The refused values left the mode as it was.
    EXPECT_EQ(SetStretchBltMode(dc, COLORONCOLOR), COLORONCOLOR);
    EXPECT_EQ(SetStretchBltMode(nullptr, HALFTONE), 0);

    // Starts at a point the call should not return, so a call that leaves it unwritten is noticed.
    POINT previous{-1, -1};
    EXPECT_TRUE(SetBrushOrgEx(dc, 3, 4, &previous));
    EXPECT_EQ(previous.x, 0);
    EXPECT_EQ(previous.y, 0);
    EXPECT_TRUE(SetBrushOrgEx(dc, 0, 0, &previous));
    EXPECT_EQ(previous.x, 3);
    EXPECT_EQ(previous.y, 4);
    EXPECT_FALSE(SetBrushOrgEx(nullptr, 0, 0, nullptr));
    DeleteDC(other);
    DeleteDC(dc);
}

// The source is white and the target starts at 0, so a single pixel drawn by a refused call at the
// corner read below would show.
TEST(StretchBlt, AnEmptyRectangleOrAnEmptyContextDrawsNothing) {
    VideoBuffer source;
    orvane::test::Paint(source, 2, 2, [](int, int) { return 0xFFFFFFFFu; });
    VideoBuffer target;
    ASSERT_EQ(target.Create(2, 2), 0);
    // Declared after the buffers and so destroyed before them, while the bitmaps still exist.
    Selected from(source);
    Selected to(target);
    // No bitmap is ever selected into this context, so it has no picture to give.
    HDC empty = CreateCompatibleDC(nullptr);
    EXPECT_FALSE(StretchBlt(to.dc(), 0, 0, 2, 2, from.dc(), 0, 0, 0, 0, SRCCOPY));
    EXPECT_FALSE(StretchBlt(to.dc(), 0, 0, 0, 2, from.dc(), 0, 0, 2, 2, SRCCOPY));
    EXPECT_FALSE(StretchBlt(to.dc(), 0, 0, 2, 2, empty, 0, 0, 2, 2, SRCCOPY));
    // The rectangles are good here; the raster operation is what gets refused, being other than
    // SRCCOPY.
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
    const Image expected[] = {{48, 4}, {32, 4},   {24, 4},  {16, 4},  {48, 8},  {32, 8}, {24, 8},
                              {16, 8}, {256, 32}, {48, 32}, {32, 32}, {24, 32}, {16, 32}};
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
            EXPECT_EQ(dword(offset), 40u);                       // a bitmap header
            EXPECT_EQ(dword(offset + 8), 2 * expected[i].size);  // colours, then the mask
            EXPECT_EQ(word(offset + 14), expected[i].bits);
        }
    }
}

TEST(Icons, LoadIconSharesOneIconAndDecodesEveryImage) {
    HICON icon = LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(128));
    ASSERT_NE(icon, nullptr);
    // Asking again gives the same handle, so no caller owns an icon of its own.
    EXPECT_EQ(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(128)), icon);
    // An unknown number and a missing module both give null, not some other icon.
    EXPECT_EQ(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(129)), nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(128)), nullptr);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CYICON), 32);
}

// The 32 x 32 icon at (4, 4) covers columns 4 to 35 and, on a canvas 40 high, buffer rows 4 to 35
// as well.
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
    // Outside the icon, at the canvas's bottom left.
    EXPECT_EQ(canvas.GetPixel(0, 0), 0xFF00FF00u);
    EXPECT_NE(canvas.GetPixel(20, 20), 0xFF00FF00u);
    // Two columns past the icon's right edge, so a picture drawn too large would be caught.
    EXPECT_EQ(canvas.GetPixel(37, 20), 0xFF00FF00u);
}

}  // namespace
