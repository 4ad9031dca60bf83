// Preview's drawing on the platform the build runs on (the layer here, the
// real platform under Wine in the Windows build): the slid picture shrunk or
// enlarged into the frame keeps its colours, block by block, and the README's
// map keeps its brightness.
#include "app/OrvaneDlg.h"

#include "TestSupport.h"
#include "docs/ReadmeMap.h"

#ifndef _WIN32
#include "platform/resources/ModuleResources.h"
#include "platform/user/DialogWindows.h"
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef _WIN32
// Fontconfig, under Qt's fonts, keeps a few bytes of its configuration out of
// the leak checker's reach for the life of the process: not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

// How far a mean in the frame may be from the picture's: the platform's
// halftone filter is its own, and rounds its own way.
constexpr double kLevels = 3.0;

#ifdef _WIN32
// A bare black-frame window the size of the dialog's frame at normal size, on
// top of the screen so that what is drawn on it can be read back.
class Frame {
public:
    Frame() {
        m_window = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "", WS_POPUP | WS_VISIBLE | SS_BLACKFRAME, 0, 0, 210, 150,
                                   nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (m_window == nullptr) return;
        // Its first paint done now, so none comes after the drawing.
        UpdateWindow(m_window);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    ~Frame() {
        if (m_window != nullptr) DestroyWindow(m_window);
    }
    HWND Handle() const { return m_window; }

private:
    HWND m_window = nullptr;
};
#else
// The dialog's own frame control, in the dialog made from its template (not
// shown: the layer draws on hidden windows just the same).
class Frame {
public:
    Frame() {
        const auto* dialogTemplate = orvane::resources::FindDialogTemplate(MAKEINTRESOURCE(IDD_ORVANE_DIALOG));
        if (dialogTemplate != nullptr) m_dialog = orvane::user::CreateDialogWindow(*dialogTemplate, nullptr);
    }
    ~Frame() { orvane::user::DestroyDialogWindow(m_dialog); }
    HWND Handle() const { return ::GetDlgItem(m_dialog, IDC_PREVIEW_FRAME); }

private:
    HWND m_dialog = nullptr;
};
#endif

// Whether windows can be made here; on Windows they need a display (Wine an
// X server), which scripts/test-windows promises.
bool WindowsAvailable(const Frame& frame) {
    if (frame.Handle() != nullptr) return true;
    if (std::getenv("ORVANE_REQUIRE_DISPLAY") != nullptr) ADD_FAILURE() << "no display, though one was promised";
    return false;
}

// What the frame shows, read back through its context.
void ReadShown(HWND frame, VideoBuffer& seen) {
    RECT client;
    GetClientRect(frame, &client);
    if (seen.Create(client.right, client.bottom) != 0) return;
    HDC frameDC = GetDC(frame);
    HDC memoryDC = CreateCompatibleDC(frameDC);
    HGDIOBJ previous = SelectObject(memoryDC, seen.m_hBitmap);
    StretchBlt(memoryDC, 0, 0, client.right, client.bottom, frameDC, 0, 0, client.right, client.bottom, SRCCOPY);
    SelectObject(memoryDC, previous);
    DeleteDC(memoryDC);
    ReleaseDC(frame, frameDC);
}

// The mean of one byte of the words (0 red, 1 green, 2 blue) over a
// rectangle; x and y count from the top left.
double Mean(const VideoBuffer& picture, int left, int top, int right, int bottom, int byte) {
    double sum = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) sum += (picture.GetPixel(x, picture.m_height - 1 - y) >> (8 * byte)) & 0xFF;
    return sum / (double(right - left) * (bottom - top));
}

double Brightness(const VideoBuffer& picture) {
    double sum = 0;
    for (int byte = 0; byte < 3; ++byte) sum += Mean(picture, 0, 0, picture.m_width, picture.m_height, byte);
    return sum / 3;
}

// Blocks of flat colour in `columns` x `rows`, their words from the top left.
constexpr int kColumns = 4;
constexpr int kRows = 3;
constexpr DWORD kBlocks[kRows][kColumns] = {
    {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF},
    {0xFFA85F1F, 0xFFC87F3A, 0xFF3030D8, 0xFF3AA3F2},
    {0xFF000000, 0xFF808080, 0xFF102030, 0xFFF0E0D0},
};

struct BlocksCase {
    const char* name;
    int width;  // of the picture
    int height;
};

class PreviewOfBlocks : public ::testing::TestWithParam<BlocksCase> {};

TEST_P(PreviewOfBlocks, EachBlockKeepsItsColourInTheFrame) {
    const BlocksCase& c = GetParam();
    Frame frame;
    if (!WindowsAvailable(frame)) GTEST_SKIP() << "no display to open windows on";
    OrvaneDlg dlg;
    orvane::test::Paint(dlg.m_input, c.width, c.height, [&](int x, int y) {
        return kBlocks[(c.height - 1 - y) * kRows / c.height][x * kColumns / c.width];
    });
    // The band stays where it is: the slid picture is the input itself.
    dlg.m_latTop = 30.0;
    dlg.m_latBottom = -35.0;
    dlg.m_outLatTop = 30.0;
    dlg.ComputeSlide();
    dlg.DrawPreview(CWnd::FromHandle(frame.Handle()));

    VideoBuffer shown;
    ReadShown(frame.Handle(), shown);
    // Left out at each edge of a block, where its neighbours blend in: the
    // width of a picture pixel in the frame and 2 more.
    const int marginX = 2 + (shown.m_width + c.width - 1) / c.width;
    const int marginY = 2 + (shown.m_height + c.height - 1) / c.height;
    ASSERT_GT(shown.m_width, kColumns * 4 * marginX);
    ASSERT_GT(shown.m_height, kRows * 4 * marginY);
    double largest = 0;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int left = column * shown.m_width / kColumns + marginX;
            const int right = (column + 1) * shown.m_width / kColumns - marginX;
            const int top = row * shown.m_height / kRows + marginY;
            const int bottom = (row + 1) * shown.m_height / kRows - marginY;
            for (int byte = 0; byte < 3; ++byte) {
                SCOPED_TRACE(::testing::Message() << "block " << column << ", " << row << " byte " << byte);
                const double mean = Mean(shown, left, top, right, bottom, byte);
                const double colour = (kBlocks[row][column] >> (8 * byte)) & 0xFF;
                EXPECT_NEAR(mean, colour, kLevels);
                largest = std::max(largest, std::fabs(mean - colour));
            }
        }
    std::printf("largest difference of a block's mean from its colour: %.2f levels\n", largest);
}

INSTANTIATE_TEST_SUITE_P(Preview, PreviewOfBlocks,
                         ::testing::Values(BlocksCase{"Shrunk", 1440, 260}, BlocksCase{"ShrunkAtOddRatios", 997, 613},
                                           BlocksCase{"Enlarged", 40, 24}),
                         [](const ::testing::TestParamInfo<BlocksCase>& info) { return std::string(info.param.name); });

TEST(Preview, TheReadmeMapKeepsItsBrightness) {
    Frame frame;
    if (!WindowsAvailable(frame)) GTEST_SKIP() << "no display to open windows on";
    OrvaneDlg dlg;
    orvane::docs::DrawReadmeMap(dlg.m_input);
    ASSERT_GT(dlg.m_input.m_width, 0);
    dlg.m_latTop = orvane::docs::kReadmeMapTop;
    dlg.m_latBottom = orvane::docs::kReadmeMapBottom;
    dlg.m_outLatTop = 10.0;
    dlg.ComputeSlide();
    dlg.DrawPreview(CWnd::FromHandle(frame.Handle()));

    const double slid = Brightness(dlg.m_output);
    VideoBuffer preview;
    ReadShown(frame.Handle(), preview);
    const double shown = Brightness(preview);
    std::printf("mean brightness: slid map %.2f, its preview %.2f\n", slid, shown);
    EXPECT_NEAR(shown, slid, kLevels);
}

}  // namespace
