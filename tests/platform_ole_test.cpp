#include "platform/Platform.h"

#include "PictureFiles.h"
#include "TestSupport.h"
#include "platform/testing/FaultInjection.h"
#include "raster/VideoBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace orvane::test;

namespace {

// The block comes back unlocked and belongs to the caller until a stream takes it over. Empty
// input skips the copy, because a block of no bytes cannot be locked and GlobalLock would give
// null.
HGLOBAL BlockHolding(const Bytes& bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
    if (block != nullptr && !bytes.empty()) {
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
    }
    return block;
}

LPSTREAM StreamHolding(const Bytes& bytes) {
    LPSTREAM stream = nullptr;
    // TRUE hands the block to the stream, so callers release only the stream. EXPECT is used
    // because ASSERT works only in functions returning void.
    EXPECT_EQ(CreateStreamOnHGlobal(BlockHolding(bytes), TRUE, &stream), S_OK);
    return stream;
}

// The picture OleLoadPicture makes of `bytes`, or null.
LPPICTURE PictureOf(const Bytes& bytes, HRESULT* result = nullptr) {
    LPSTREAM stream = StreamHolding(bytes);
    LPPICTURE picture = nullptr;
    const HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(bytes.size()), FALSE, IID_IPicture,
                                      reinterpret_cast<LPVOID*>(&picture));
    // The stream and its block are gone before the picture is used, so every test through this
    // helper also needs the picture to hold its own pixels.
    stream->Release();
    if (result != nullptr) *result = hr;
    return picture;
}

TEST(HGlobalStream, ReadsSeeksAndReportsItsSize) {
    LPSTREAM stream = StreamHolding({10, 11, 12, 13, 14});
    unsigned char buffer[8] = {};
    ULONG count = 0;
    EXPECT_EQ(stream->Read(buffer, 2, &count), S_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(buffer[1], 11);

    LARGE_INTEGER move{};
    ULARGE_INTEGER position{};
    // One back from the end of five bytes is position 4, which leaves just the byte 14 for the
    // next read.
    move.QuadPart = -1;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_END, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 4u);
    EXPECT_EQ(stream->Read(buffer, 8, &count), S_OK);  // the end of the block is no failure
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(buffer[0], 14);
    EXPECT_EQ(stream->Read(buffer, 8, &count), S_OK);
    EXPECT_EQ(count, 0u);
    // From position 5 this would land at -5, before the start.
    move.QuadPart = -10;
    EXPECT_EQ(stream->Seek(move, STREAM_SEEK_CUR, &position), STG_E_INVALIDFUNCTION);

    STATSTG info{};
    // STATFLAG_NONAME leaves the name out; otherwise the caller would have to free it.
    EXPECT_EQ(stream->Stat(&info, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(info.cbSize.QuadPart, 5u);
    EXPECT_EQ(info.type, static_cast<DWORD>(STGTY_STREAM));
    EXPECT_EQ(stream->Release(), 0u);
}

TEST(HGlobalStream, FreesItsBlockOnTheLastReleaseOnlyWhenItOwnsIt) {
    for (BOOL owns : {TRUE, FALSE}) {
        SCOPED_TRACE(owns ? "owns the block" : "borrows the block");
        HGLOBAL block = BlockHolding({1, 2, 3});
        LPSTREAM stream = nullptr;
        ASSERT_EQ(CreateStreamOnHGlobal(block, owns, &stream), S_OK);
        void* second = nullptr;
        EXPECT_EQ(stream->QueryInterface(IID_IStream, &second), S_OK);
        // `second` still holds the stream from the call above, so the null check shows that a
        // refused query clears it. The reference taken by the first query remains and is given
        // back by the first Release.
        EXPECT_EQ(stream->QueryInterface(IID_IPicture, &second), E_NOINTERFACE);
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(stream->Release(), 1u);
        // One reference is left, so even an owned block must still be there.
        EXPECT_EQ(orvane::testing::LiveGlobalBlockCount(), 1);
        EXPECT_EQ(stream->Release(), 0u);
        EXPECT_EQ(orvane::testing::LiveGlobalBlockCount(), owns ? 0 : 1);
        // A borrowed block outlives its stream and is freed here by the test.
        if (!owns) GlobalFree(block);
    }
    EXPECT_EQ(orvane::testing::LiveStreamCount(), 0);
}

TEST(CreateStreamOnHGlobal, RefusesAFreedBlockAndANullOne) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 4);
    GlobalFree(block);
    // A non-null start value shows that the failing call itself writes the null.
    LPSTREAM stream = reinterpret_cast<LPSTREAM>(1);
    EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), E_INVALIDARG);
    EXPECT_EQ(stream, nullptr);
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), E_INVALIDARG);
    EXPECT_EQ(CreateStreamOnHGlobal(block, TRUE, nullptr), E_INVALIDARG);
}

TEST(OleLoadPicture, AnswersBadCallsAndBadBytesWithTheirCodes) {
    const Bytes text = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};
    HRESULT result = S_OK;
    EXPECT_EQ(PictureOf(text, &result), nullptr);
    EXPECT_EQ(result, CTL_E_INVALIDPICTURE);

    // A sound picture, so the refusals that follow come from the arguments and not from the bytes.
    const Bytes png = Encoded("png", 4, 3, [](int, int) { return 0xFF102030u; });
    LPSTREAM stream = StreamHolding(png);
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(OleLoadPicture(stream, 0, FALSE, IID_IStream, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(OleLoadPicture(stream, 0, FALSE, IID_IPicture, nullptr), E_POINTER);
    EXPECT_EQ(OleLoadPicture(nullptr, 0, FALSE, IID_IPicture, &object), E_INVALIDARG);
    // More bytes than the stream holds: a cut picture.
    EXPECT_EQ(OleLoadPicture(stream, static_cast<LONG>(png.size() + 1), FALSE, IID_IPicture, &object),
              CTL_E_INVALIDPICTURE);
    stream->Release();
    EXPECT_EQ(orvane::testing::LivePictureCount(), 0);
}

TEST(OleLoadPicture, WithSizeZeroReadsTheRestOfTheStream) {
    const Bytes png = Encoded("png", 4, 3, [](int, int) { return 0xFF102030u; });
    LPSTREAM stream = StreamHolding(png);
    LPPICTURE picture = nullptr;
    // PictureOf passes the exact byte count, so the call with size 0 is made directly here.
    ASSERT_EQ(OleLoadPicture(stream, 0, FALSE, IID_IPicture, reinterpret_cast<LPVOID*>(&picture)), S_OK);
    stream->Release();
    // A count of 0 shows that the caller held the only reference.
    EXPECT_EQ(picture->Release(), 0u);
}

TEST(IPicture, SizesAreHimetricAtNinetySixPixelsAnInch) {
    LPPICTURE picture = PictureOf(Encoded("png", 96, 48, [](int, int) { return 0xFF000000u; }));
    ASSERT_NE(picture, nullptr);
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
    EXPECT_EQ(picture->get_Width(&width), S_OK);
    EXPECT_EQ(picture->get_Height(&height), S_OK);
    // HIMETRIC is a hundredth of a millimetre, 2540 to the inch: 96 pixels give 96 * 2540 / 96 =
    // 2540, and 48 give 1270.
    EXPECT_EQ(width, 2540);
    EXPECT_EQ(height, 1270);
    EXPECT_EQ(picture->get_Width(nullptr), E_POINTER);
    picture->Release();
}

// A 2 x 2 picture: red, green on top; blue and a transparent pixel below.
Argb Quadrants(int x, int y) {
    // The last colour is white with alpha 0, so a renderer that ignored alpha would leave white
    // there instead of the old contents.
    static const Argb colours[2][2] = {{0xFFFF0000, 0xFF00FF00}, {0xFF0000FF, 0x00FFFFFF}};
    return colours[y][x];
}

// The top byte is 0x12, while painted pixels get 0 there, so no painted pixel can be taken for an
// untouched one.
constexpr DWORD kUntouched = 0x12345678;

// Renders `picture` into a fresh width x height buffer filled with kUntouched.
void RenderInto(VideoBuffer& target, int width, int height, LPPICTURE picture, LONG x, LONG y, LONG cx, LONG cy,
                LONG xSrc, LONG ySrc, LONG cxSrc, LONG cySrc) {
    // ASSERT leaves only this helper, which must return void for it; the calling test goes on.
    ASSERT_EQ(target.Create(width, height), 0);
    target.Fill(kUntouched);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, target.m_hBitmap);
    EXPECT_EQ(picture->Render(dc, x, y, cx, cy, xSrc, ySrc, cxSrc, cySrc, nullptr), S_OK);
    // Puts the old bitmap back before the context goes, since a bitmap that is still selected
    // cannot be deleted.
    SelectObject(dc, previous);
    DeleteDC(dc);
}

// Callers unpack this as [w, h], so the order of the fields matters.
struct HimetricSize {
    OLE_XSIZE_HIMETRIC width = 0;
    OLE_YSIZE_HIMETRIC height = 0;
};

HimetricSize HimetricSizeOf(LPPICTURE picture) {
    HimetricSize size;
    picture->get_Width(&size.width);
    picture->get_Height(&size.height);
    return size;
}

// Row `yFromTop` of the buffer as colour words, left to right.
std::vector<DWORD> RowFromTop(const VideoBuffer& buffer, int yFromTop) {
    std::vector<DWORD> row;
    // GetPixel counts rows from the bottom: in a buffer 4 high, row 0 from the top is y = 3.
    for (int x = 0; x < buffer.m_width; ++x) row.push_back(buffer.GetPixel(x, buffer.m_height - 1 - yFromTop));
    return row;
}

// Painted pixels keep their red, green and blue and get a fourth byte of 0,
// as the platform's GDI leaves it; unpainted ones keep what they held.
constexpr DWORD R = 0x000000FF, G = 0x0000FF00, B = 0x00FF0000, U = kUntouched;

TEST(IPictureRender, ScalesUprightAndLeavesTransparentPixelsAlone) {
    LPPICTURE picture = PictureOf(Encoded("png", 2, 2, Quadrants));
    ASSERT_NE(picture, nullptr);
    const auto [w, h] = HimetricSizeOf(picture);
    VideoBuffer target;
    // The source starts at the top edge, y = h, and runs down by h. Each source pixel covers a 2 x
    // 2 square, and the transparent one leaves its square as it was.
    RenderInto(target, 4, 4, picture, 0, 0, 4, 4, 0, h, w, -h);
    EXPECT_EQ(RowFromTop(target, 0), (std::vector<DWORD>{R, R, G, G}));
    EXPECT_EQ(RowFromTop(target, 1), (std::vector<DWORD>{R, R, G, G}));
    EXPECT_EQ(RowFromTop(target, 2), (std::vector<DWORD>{B, B, U, U}));
    EXPECT_EQ(RowFromTop(target, 3), (std::vector<DWORD>{B, B, U, U}));
    picture->Release();
}

TEST(IPictureRender, APositiveSourceHeightDrawsUpsideDown) {
    LPPICTURE picture = PictureOf(Encoded("png", 2, 2, Quadrants));
    const auto [w, h] = HimetricSizeOf(picture);
    VideoBuffer target;
    // Starting at y = 0 and running up puts the picture's bottom row, blue and transparent, at the
    // top.
    RenderInto(target, 2, 2, picture, 0, 0, 2, 2, 0, 0, w, h);
    EXPECT_EQ(RowFromTop(target, 0), (std::vector<DWORD>{B, U}));
    EXPECT_EQ(RowFromTop(target, 1), (std::vector<DWORD>{R, G}));
    picture->Release();
}

TEST(IPictureRender, DrawsOnlyInsideTheBitmap) {
    LPPICTURE picture = PictureOf(Encoded("png", 2, 2, Quadrants));
    const auto [w, h] = HimetricSizeOf(picture);
    VideoBuffer target;
    // The destination covers columns 2 and 3 and rows -1 and 0. Only column 2 of row 0 lies in the
    // 3 x 2 bitmap, and it takes the picture's lower left pixel, blue.
    RenderInto(target, 3, 2, picture, 2, -1, 2, 2, 0, h, w, -h);
    EXPECT_EQ(RowFromTop(target, 0), (std::vector<DWORD>{U, U, B}));
    EXPECT_EQ(RowFromTop(target, 1), (std::vector<DWORD>{U, U, U}));
    picture->Release();
}

TEST(IPictureRender, PaintsPartlyTransparentPixelsOpaque) {
    // Alpha 0x01 is the least that is not fully transparent. Neither pixel is blended with the
    // background: 0x102030 reads back as 0x00302010, with red in the lowest byte.
    LPPICTURE picture = PictureOf(Encoded("png", 2, 2, [](int x, int) { return x == 0 ? 0x01102030u : 0x80405060u; }));
    const auto [w, h] = HimetricSizeOf(picture);
    VideoBuffer target;
    RenderInto(target, 2, 2, picture, 0, 0, 2, 2, 0, h, w, -h);
    EXPECT_EQ(RowFromTop(target, 0), (std::vector<DWORD>{0x00302010, 0x00605040}));
    picture->Release();
}

TEST(IPictureRender, PaintsThreeBytesInATwentyFourBitBitmap) {
    LPPICTURE picture = PictureOf(Encoded("png", 2, 2, Quadrants));
    const auto [w, h] = HimetricSizeOf(picture);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bitmap, nullptr);
    // The fill shows up any byte written to the padding or to the transparent pixel.
    std::memset(bits, 0x77, 16);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    EXPECT_EQ(picture->Render(dc, 0, 0, 2, 2, 0, h, w, -h, nullptr), S_OK);
    SelectObject(dc, previous);
    DeleteDC(dc);
    // Rows of 8 bytes (6 and 2 of padding), the bottom row first.
    const unsigned char expected[16] = {0xFF, 0, 0, 0x77, 0x77, 0x77, 0x77, 0x77, 0, 0, 0xFF, 0, 0xFF, 0, 0x77, 0x77};
    // The bottom row holds blue as FF 00 00, then three untouched bytes for the transparent pixel.
    // The top row holds red as 00 00 FF and green as 00 FF 00. Both rows keep their two padding
    // bytes.
    EXPECT_EQ(std::memcmp(bits, expected, 16), 0);
    DeleteObject(bitmap);
    picture->Release();
}

TEST(IPictureRender, RefusesAnEmptyDestination) {
    LPPICTURE picture = PictureOf(Encoded("png", 2, 2, Quadrants));
    HDC dc = CreateCompatibleDC(nullptr);
    // The source rectangle is usable in all three calls, so the answer depends on the destination
    // width and the context alone.
    EXPECT_EQ(picture->Render(dc, 0, 0, 0, 2, 0, 10, 10, -10, nullptr), E_INVALIDARG);
    EXPECT_EQ(picture->Render(nullptr, 0, 0, 2, 2, 0, 10, 10, -10, nullptr), E_INVALIDARG);
    // The stock bitmap a new context holds has no pixels: nothing is drawn.
    EXPECT_EQ(picture->Render(dc, 0, 0, 2, 2, 0, 10, 10, -10, nullptr), S_OK);
    DeleteDC(dc);
    picture->Release();
}

TEST(GetHGlobalFromStream, GivesTheBlockUnderAStreamOverOne) {
    HGLOBAL block = BlockHolding({1, 2, 3});
    LPSTREAM stream = nullptr;
    ASSERT_EQ(CreateStreamOnHGlobal(block, TRUE, &stream), S_OK);
    HGLOBAL under = nullptr;
    // The stream keeps owning the block it reports, so the test does not free `under`; the Release
    // at the end does that.
    EXPECT_EQ(GetHGlobalFromStream(stream, &under), S_OK);
    EXPECT_EQ(under, block);
    EXPECT_EQ(GetHGlobalFromStream(nullptr, &under), E_INVALIDARG);
    EXPECT_EQ(under, nullptr);
    EXPECT_EQ(GetHGlobalFromStream(stream, nullptr), E_INVALIDARG);
    stream->Release();
}

TEST(OleLoadPicture, TakesThePictureFromTheStreamsPositionAndMovesPastIt) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    const Bytes bmp = BmpFile(spec, [](int x, int) { return x == 0 ? 0x00FF0000u : 0x000000FFu; });
    // Three bytes before the picture and one after it catch a loader that reads from the start of
    // the stream or past the given size.
    Bytes bytes = {'x', 'y', 'z'};
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    bytes.push_back('!');
    LPSTREAM stream = StreamHolding(bytes);
    LARGE_INTEGER skip{};
    skip.QuadPart = 3;
    ASSERT_EQ(stream->Seek(skip, STREAM_SEEK_SET, nullptr), S_OK);
    LPPICTURE picture = nullptr;
    ASSERT_EQ(OleLoadPicture(stream, static_cast<LONG>(bmp.size()), FALSE, IID_IPicture,
                             reinterpret_cast<LPVOID*>(&picture)),
              S_OK);
    ULARGE_INTEGER position{};
    // Moving by 0 from the current position changes nothing and only reports where the stream
    // stands: behind the picture, before the '!'.
    EXPECT_EQ(stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 3 + bmp.size());
    VideoBuffer target;
    const auto [w, h] = HimetricSizeOf(picture);
    RenderInto(target, 3, 2, picture, 0, 0, 3, 2, 0, h, w, -h);
    EXPECT_EQ(RowFromTop(target, 0), (std::vector<DWORD>{R, B, B}));
    picture->Release();
    stream->Release();
}

TEST(IPictureRender, AtItsOwnSizeDrawsLongRowsAlikeWithTransparentRunsOrNot) {
    // Transparent pixels in some runs of 16 and none in others, and a row
    // length that is no multiple of 16.
    const std::vector<Argb> palette = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x00000000};
    const auto index = [](int x, int y) -> std::uint32_t {
        return (x == 5 || (x >= 33 && x < 36 && y == 1)) ? 3 : (x + y) % 3;
    };
    LPPICTURE picture = PictureOf(GifFile(37, 3, palette, index, 3));
    ASSERT_NE(picture, nullptr);
    const auto [w, h] = HimetricSizeOf(picture);
    VideoBuffer target;
    RenderInto(target, 37, 3, picture, 0, 0, 37, 3, 0, h, w, -h);
    for (int y = 0; y < 3; ++y) {
        std::vector<DWORD> expected;
        for (int x = 0; x < 37; ++x)
            expected.push_back(index(x, y) == 3 ? U : LoadedWord(palette[index(x, y)]) & 0x00FFFFFFu);
        EXPECT_EQ(RowFromTop(target, y), expected) << "row " << y;
    }
    picture->Release();
}

TEST(IPictureRender, DrawsOnlyInsideTheClipRectangle) {
    LPPICTURE picture = PictureOf(BmpFile(
        [] {
            BmpSpec spec;
            spec.width = 4;
            spec.height = 4;
            return spec;
        }(),
        [](int, int) { return 0x0000FF00u; }));
    ASSERT_NE(picture, nullptr);
    const auto [w, h] = HimetricSizeOf(picture);
    VideoBuffer target;
    // RenderInto makes its own context, but the clip has to be set before Render and last over
    // several calls, so the steps are written out here.
    ASSERT_EQ(target.Create(4, 4), 0);
    target.Fill(kUntouched);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, target.m_hBitmap);
    // Rows 1 and 2 from the top, columns 1 to 3, narrowed twice.
    EXPECT_EQ(IntersectClipRect(dc, 1, 1, 4, 4), SIMPLEREGION);
    // Right and bottom edges are exclusive, and a clip can only shrink this way: (1,1,4,4) with
    // (0,0,4,3) leaves (1,1,4,3).
    EXPECT_EQ(IntersectClipRect(dc, 0, 0, 4, 3), SIMPLEREGION);
    EXPECT_EQ(picture->Render(dc, 0, 0, 4, 4, 0, h, w, -h, nullptr), S_OK);
    EXPECT_EQ(RowFromTop(target, 0), (std::vector<DWORD>{U, U, U, U}));
    EXPECT_EQ(RowFromTop(target, 1), (std::vector<DWORD>{U, G, G, G}));
    EXPECT_EQ(RowFromTop(target, 2), (std::vector<DWORD>{U, G, G, G}));
    EXPECT_EQ(RowFromTop(target, 3), (std::vector<DWORD>{U, U, U, U}));
    // Lifted, the drawing reaches every pixel again; an empty clip reaches none.
    EXPECT_EQ(SelectClipRgn(dc, nullptr), SIMPLEREGION);
    EXPECT_EQ(picture->Render(dc, 0, 0, 4, 4, 0, h, w, -h, nullptr), S_OK);
    EXPECT_EQ(RowFromTop(target, 3), (std::vector<DWORD>{G, G, G, G}));
    // The last Render painted the whole bitmap, so it is refilled; otherwise old green would hide
    // whether the empty clip held.
    target.Fill(kUntouched);
    // Left and right are both 2, so the rectangle has no width. Render still reports S_OK when the
    // clip lets nothing through.
    EXPECT_EQ(IntersectClipRect(dc, 2, 2, 2, 4), NULLREGION);
    EXPECT_EQ(picture->Render(dc, 0, 0, 4, 4, 0, h, w, -h, nullptr), S_OK);
    EXPECT_EQ(RowFromTop(target, 2), (std::vector<DWORD>{U, U, U, U}));
    SelectClipRgn(dc, nullptr);
    SelectObject(dc, previous);
    DeleteDC(dc);
    picture->Release();
}

}  // namespace
