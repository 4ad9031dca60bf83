#include "app/OrvaneDlg.h"

#include "TestSupport.h"
#include "platform/testing/ModalWindows.h"
#include "platform/testing/PersonAtScreen.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using orvane::test::FileExists;
using orvane::test::ReadBytes;
using orvane::test::TempDir;
using orvane::testing::FileDialogAnswer;
using orvane::testing::FileDialogQuestion;
using orvane::testing::MessageBoxQuestion;

// Fontconfig, under Qt's fonts, keeps a few bytes of its configuration out of
// the leak checker's reach for the life of the process: not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// Answers the file dialogs from a list (cancelling when it runs out), presses
// OK in every message box, and once the dialog is on the screen does what the
// test says there. A dialog the test leaves open is cancelled, and fails it.
class Person : public orvane::testing::PersonAtScreen {
public:
    // The question is recorded even when no answer is left. Answers go out in queue order: the
    // first to the dialog asked at start, later ones to clicks on the file buttons.
    FileDialogAnswer AnswerFileDialog(const FileDialogQuestion& question) override {
        fileQuestions.push_back(question);
        if (fileAnswers.empty()) return {};
        FileDialogAnswer answer = fileAnswers.front();
        fileAnswers.pop_front();
        return answer;
    }
    int AnswerMessageBox(const MessageBoxQuestion& question) override {
        messages.push_back(question);
        return IDOK;
    }
    // This runs while DoModal is still waiting, so a dialog left open would hang the test. It also
    // catches a failed ASSERT in whileShown, which returns from that callback only, before its
    // closing click.
    void DialogShown(HWND dialog) override {
        if (whileShown) whileShown();
        if (orvane::testing::IsShown(dialog)) {
            ADD_FAILURE() << "the test left the dialog open";
            orvane::testing::ClickControl(dialog, IDCANCEL);
        }
    }

    // The last field is false here; ARealFileDialogGivesTheChosenFile sets it to true to have a
    // real file dialog deliver the path.
    void Choose(const std::string& path) { fileAnswers.push_back({true, path, false}); }
    // The empty answer equals what an exhausted queue gives, but it holds a place, so answers can
    // follow it.
    void Cancel() { fileAnswers.push_back({}); }
    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const MessageBoxQuestion& m : messages) texts.push_back(m.text);
        return texts;
    }

    std::deque<FileDialogAnswer> fileAnswers;
    std::vector<FileDialogQuestion> fileQuestions;
    std::vector<MessageBoxQuestion> messages;
    // The callbacks capture test locals by reference, so those locals must live until DoModal
    // returns. Left unset, the dialog is cancelled at once and the test fails.
    std::function<void()> whileShown;
};

// Display colours of the four quarters of the test picture.
constexpr DWORD kTopLeft = 0xFF0000FF;      // red
// These words hold red in the lowest byte, then green, then blue, with 0xFF on top, which is not
// the order of the grabbed pixels; compare them through OnScreen.
constexpr DWORD kTopRight = 0xFF00FF00;     // green
constexpr DWORD kBottomLeft = 0xFFFF0000;   // blue
constexpr DWORD kBottomRight = 0xFF00FFFF;  // yellow

// The same colour as the screen shows it, 0x00RRGGBB.
std::uint32_t OnScreen(DWORD word) { return (word & 0xFF) << 16 | (word & 0xFF00) | (word >> 16 & 0xFF); }

class OrvaneDlgTest : public ::testing::Test {
protected:
    // Registration comes before DoModal because the first file dialog is asked during the dialog's
    // start.
    void SetUp() override { orvane::testing::SetPersonAtScreen(&person); }
    // The registered pointer refers to a member of this fixture, so it is cleared here, before the
    // members are destroyed.
    void TearDown() override { orvane::testing::SetPersonAtScreen(nullptr); }

    // A .bmp of four coloured quarters, width x height, made by our writer.
    std::string Picture(const std::string& name, int width, int height) {
        VideoBuffer picture;
        orvane::test::Paint(picture, width, height, [&](int x, int y) {
            // With a height of 32, rows 16 to 31 are the top half, so pixel (0, 31) is the top
            // left corner and gets kTopLeft.
            const bool top = y >= height / 2;  // rows count from the bottom
            const bool left = x < width / 2;
            return top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight);
        });
        const std::string path = dir.File(name);
        EXPECT_EQ(picture.WriteBmp(path.c_str()), 0);
        return path;
    }

    // This works for buttons as well as boxes: the two file buttons carry their paths as captions.
    // The window must exist, so call it from whileShown only.
    std::string Text(int id) const {
        CString text;
        dlg.GetDlgItemText(id, text);
        return text.GetString();
    }
    HWND Control(int id) const { return ::GetDlgItem(dlg.m_hWnd, id); }
    void Click(int id) { orvane::testing::ClickControl(dlg.m_hWnd, id); }
    void Type(int id, const std::string& text) { orvane::testing::TypeText(Control(id), text); }
    // Each call takes a new picture, so a test that compares before and after has to keep the
    // first one.
    orvane::testing::ScreenPicture Frame() const { return orvane::testing::Grab(Control(IDC_PREVIEW_FRAME)); }

    TempDir dir;
    Person person;
    OrvaneDlg dlg;
};

TEST_F(OrvaneDlgTest, StartWithALoadablePictureFillsTheControlsAndFocusesOk) {
    const std::string input = Picture("map.bmp", 2048, 1024);
    person.Choose(input);
    person.whileShown = [&] {
        EXPECT_EQ(Text(IDC_INPUT_FILE), input);
        EXPECT_EQ(Text(IDC_IMAGE_SIZE), "2048 wide x 1024 high");
        // The start shows latitudes with three decimals, while UpdateData(FALSE) writes up to
        // fifteen digits, as WritingTheMembersUsesFifteenDigits checks.
        EXPECT_EQ(Text(IDC_LAT_TOP), "30.000");
        EXPECT_EQ(Text(IDC_LAT_BOTTOM), "-35.000");
        EXPECT_EQ(Text(IDC_OUT_LAT_TOP), "10.000");
        EXPECT_EQ(Text(IDC_OUTPUT_FILE), input + ".bmp");
        EXPECT_EQ(::GetFocus(), Control(IDOK));
        EXPECT_EQ(dlg.GetIcon(TRUE), dlg.m_hIcon);
        EXPECT_EQ(dlg.GetIcon(FALSE), dlg.m_hIcon);
        Click(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    ASSERT_EQ(person.fileQuestions.size(), 1u);
    const FileDialogQuestion& asked = person.fileQuestions[0];
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(asked.title, "Input File In Equirectangular Projection");
    EXPECT_EQ(asked.filter, "Windows Bitmap Files (*.bmp)|*.bmp|All Files (*.*)|*.*||");
    EXPECT_EQ(asked.filterIndex, 1u);
    EXPECT_EQ(asked.flags, 0x1006u);
    EXPECT_EQ(asked.defaultExtension, "");
    EXPECT_EQ(asked.fileName, "");
    EXPECT_TRUE(person.messages.empty());
    EXPECT_EQ(dlg.m_strOutputPath, input + ".bmp");
    // Filling in the output path must not create the file; writing waits for OK.
    EXPECT_FALSE(FileExists(input + ".bmp"));
}

TEST_F(OrvaneDlgTest, CancelledStartOpensTheDialogUnfilledWithoutAMessage) {
    person.Cancel();
    person.whileShown = [&] {
        // Button1 and Static are the texts the controls have before anything fills them, so
        // finding them here shows that the start stopped at the cancel.
        EXPECT_EQ(Text(IDC_INPUT_FILE), "Button1");
        EXPECT_EQ(Text(IDC_OUTPUT_FILE), "Button1");
        EXPECT_EQ(Text(IDC_IMAGE_SIZE), "Static");
        EXPECT_EQ(Text(IDC_LAT_TOP), "");
        EXPECT_EQ(Text(IDC_LAT_BOTTOM), "");
        EXPECT_EQ(Text(IDC_OUT_LAT_TOP), "");
        EXPECT_EQ(dlg.GetIcon(TRUE), nullptr);
        orvane::testing::PressKey(orvane::testing::Key::Escape);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(person.messages.empty());
    EXPECT_TRUE(dlg.m_strInputPath.IsEmpty());
    // A width of 0 means that no picture has been loaded.
    EXPECT_EQ(dlg.m_input.m_width, 0);
}

TEST_F(OrvaneDlgTest, FailedStartSaysSoThenOpensTheDialogUnfilled) {
    const std::string input = dir.File("notes.bmp");
    // The name ends in .bmp but the bytes are plain text, so it is the content that makes the load
    // fail.
    orvane::test::WriteBytes(input, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    person.Choose(input);
    person.whileShown = [&] {
        EXPECT_EQ(Text(IDC_INPUT_FILE), "Button1");
        EXPECT_EQ(Text(IDC_IMAGE_SIZE), "Static");
        EXPECT_EQ(Text(IDC_LAT_TOP), "");
        Click(IDCANCEL);
    };
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(person.messages.size(), 1u);
    EXPECT_EQ(person.messages[0].text, "Error reading image from " + input);
    EXPECT_EQ(person.messages[0].caption, AfxGetAppName());
    EXPECT_EQ(person.messages[0].type, static_cast<UINT>(MB_OK | MB_ICONWARNING));
    // The chosen path is kept although the load failed, whereas a cancelled choice leaves the
    // member empty.
    EXPECT_EQ(dlg.m_strInputPath, input);
}

// The name becomes part of the test's name, so it may hold only letters and digits. The value
// counts only when reads is true.
struct BoxCase {
    const char* name;
    const char* typed;
    bool reads;
    double value;
};

class ReadingTheBoxes : public OrvaneDlgTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ReadingTheBoxes, ReadsTheLeadingNumberOrFailsInThatBox) {
    const BoxCase& c = GetParam();
    person.Choose(Picture("map.bmp", 64, 32));
    person.whileShown = [&] {
        Type(IDC_LAT_TOP, c.typed);
        // Preview reads the boxes into the members before it draws, which makes it the way to test
        // the reading without closing the dialog.
        Click(IDC_PREVIEW);
        if (!c.reads) {
            EXPECT_EQ(::GetFocus(), Control(IDC_LAT_TOP));
            // The start value 99 is no valid result for these short texts, so a message that fills
            // in nothing cannot pass. The whole text must be selected, ready to be typed over; for
            // the empty box that is 0 to 0.
            DWORD start = 99, end = 99;
            ::SendMessage(Control(IDC_LAT_TOP), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                          reinterpret_cast<LPARAM>(&end));
            EXPECT_EQ(start, 0u);
            EXPECT_EQ(end, std::string(c.typed).size());
        }
        Click(IDCANCEL);
    };
    dlg.DoModal();
    if (c.reads) {
        EXPECT_TRUE(person.messages.empty());
        // Exact comparison works because 12.5, -7, 100 and 2 all have exact binary forms. Cancel
        // does not disturb what Preview stored.
        EXPECT_EQ(dlg.m_latTop, c.value);
    } else {
        // One bad box brings two messages: the first about the box itself, the second from the
        // command that needed the data.
        EXPECT_EQ(person.MessageTexts(),
                  (std::vector<std::string>{"Enter a number.", "Error reading data from dialog controls."}));
        // A failed read leaves the member at its starting value instead of setting it to zero.
        EXPECT_EQ(dlg.m_latTop, 30.0);
    }
}

INSTANTIATE_TEST_SUITE_P(OrvaneDlg, ReadingTheBoxes,
                         ::testing::Values(BoxCase{"TrailingLetters", "12.5abc", true, 12.5},
                                           BoxCase{"LeadingBlanks", "   -7", true, -7.0},
                                           BoxCase{"Exponent", "1e2", true, 100.0},
                                           BoxCase{"CommaIsNoDecimalPoint", "2,5", true, 2.0},
                                           BoxCase{"Empty", "", false, 0}, BoxCase{"Letters", "abc", false, 0}),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

TEST_F(OrvaneDlgTest, AFailingBoxKeepsTheValuesReadBeforeItAndDrawsNothing) {
    person.Choose(Picture("map.bmp", 64, 32));
    person.whileShown = [&] {
        const orvane::testing::ScreenPicture before = Frame();
        // The boxes are read in the order top, bottom, output top. 20 is stored, abc stops the
        // reading, and the valid 5 is never reached, so m_outLatTop stays 10.
        Type(IDC_LAT_TOP, "20");
        Type(IDC_LAT_BOTTOM, "abc");
        Type(IDC_OUT_LAT_TOP, "5");
        Click(IDC_PREVIEW);
        EXPECT_EQ(::GetFocus(), Control(IDC_LAT_BOTTOM));
        EXPECT_EQ(Frame().pixels, before.pixels);
        Click(IDCANCEL);
    };
    dlg.DoModal();
    EXPECT_EQ(person.MessageTexts(),
              (std::vector<std::string>{"Enter a number.", "Error reading data from dialog controls."}));
    EXPECT_EQ(dlg.m_latTop, 20.0);
    EXPECT_EQ(dlg.m_latBottom, -35.0);
    EXPECT_EQ(dlg.m_outLatTop, 10.0);
    // The output picture is still empty: the failed read ends the command before a slide is
    // computed.
    EXPECT_EQ(dlg.m_output.m_width, 0);
}

TEST_F(OrvaneDlgTest, PreviewStretchesTheSlidPictureOverTheWholeFrame) {
    person.Choose(Picture("map.bmp", 64, 32));
    person.whileShown = [&] {
        // The band stays where it is, so the slid picture is the input itself.
        Type(IDC_OUT_LAT_TOP, "30");
        Click(IDC_PREVIEW);
        RECT client;
        dlg.GetDlgItem(IDC_PREVIEW_FRAME)->GetClientRect(&client);
        const orvane::testing::ScreenPicture frame = Frame();
        ASSERT_EQ(frame.width, client.right);
        ASSERT_EQ(frame.height, client.bottom);
        const int w = frame.width;
        const int h = frame.height;
        struct Spot {
            int x, y;
            DWORD colour;
        };
        // The corners too: the picture covers the black frame.
        const Spot spots[] = {{0, 0, kTopLeft},
                              {w / 4, h / 4, kTopLeft},
                              {w - 1, 0, kTopRight},
                              {3 * w / 4, h / 4, kTopRight},
                              {0, h - 1, kBottomLeft},
                              {w / 4, 3 * h / 4, kBottomLeft},
                              {w - 1, h - 1, kBottomRight},
                              {3 * w / 4, 3 * h / 4, kBottomRight}};
        for (const Spot& spot : spots) {
            SCOPED_TRACE(::testing::Message() << "frame pixel (" << spot.x << ", " << spot.y << ")");
            EXPECT_EQ(orvane::test::Hex(frame.At(spot.x, spot.y)), orvane::test::Hex(OnScreen(spot.colour)));
        }
        Click(IDCANCEL);
    };
    dlg.DoModal();
    EXPECT_TRUE(person.messages.empty());
    EXPECT_EQ(dlg.m_output.m_width, 64);
}

TEST_F(OrvaneDlgTest, ASecondPreviewDrawsTheNewSlideOverTheFirst) {
    person.Choose(Picture("map.bmp", 64, 32));
    person.whileShown = [&] {
        Type(IDC_OUT_LAT_TOP, "30");
        Click(IDC_PREVIEW);
        const int right = Frame().width - 1;
        // Green is confirmed here first, so that the magenta found later proves that the second
        // preview replaced the first.
        EXPECT_EQ(orvane::test::Hex(Frame().At(right, 0)), orvane::test::Hex(OnScreen(kTopRight)));
        // Moved to 10 degrees, the top rows narrow: the slide's background
        // (magenta, shown opaque) fills the top right corner.
        Type(IDC_OUT_LAT_TOP, "10");
        Click(IDC_PREVIEW);
        // This value is already in screen order, so it does not go through OnScreen.
        EXPECT_EQ(orvane::test::Hex(Frame().At(right, 0)), orvane::test::Hex(0x00FF00FFu));
        Click(IDCANCEL);
    };
    dlg.DoModal();
    EXPECT_TRUE(person.messages.empty());
}

// How many pixels of the frame show one of the test picture's colours.
int PreviewPixels(const orvane::testing::ScreenPicture& frame, int fromX = 0, int toX = -1) {
    // A negative toX means the full width. The range takes in fromX but not toX, so two halves
    // meeting at the same column share no pixel.
    if (toX < 0) toX = frame.width;
    int count = 0;
    // Only exact matches count, which leaves out blended seams. The four colours differ, so a
    // pixel adds at most one.
    for (int y = 0; y < frame.height; ++y)
        for (int x = fromX; x < toX; ++x)
            for (const DWORD colour : {kTopLeft, kTopRight, kBottomLeft, kBottomRight})
                if (frame.At(x, y) == OnScreen(colour)) ++count;
    return count;
}

// What happens on the screen after a Preview.
enum class After {
    OutputDialogCancelled,
    InputDialogCancelled,
    MessageBoxes,
    TypingInABox,
    DialogCornerInvalidated,
    FrameInvalidated,
    DialogInvalidated,
    FrameResized,
    DialogMinimisedAndRestored,
};

// The windows are listed in the order they appear, and their number is also how many the test
// closes. A null title is looked up with AfxGetAppName when the test runs.
struct AfterCase {
    const char* name;
    After what;
    bool stays;                        // the preview is still on the frame afterwards
    std::vector<const char*> windows;  // the titles of the real windows shown; null: the application's name
};

class ThePreviewAfterwards : public OrvaneDlgTest, public ::testing::WithParamInterface<AfterCase> {};

TEST_P(ThePreviewAfterwards, StaysUntilTheFrameIsPaintedAfresh) {
    const AfterCase& c = GetParam();
    person.Choose(Picture("map.bmp", 64, 32));
    std::vector<std::string> shown;
    person.whileShown = [&] {
        Type(IDC_OUT_LAT_TOP, "30");
        Click(IDC_PREVIEW);
        const orvane::testing::ScreenPicture preview = Frame();
        // All but the seams between the quarters, where they blend.
        EXPECT_GT(PreviewPixels(preview), preview.width * preview.height * 9 / 10);

        // No stand-in from here: file dialogs and message boxes are real
        // windows, closed with Escape once they are on the screen.
        orvane::testing::SetPersonAtScreen(nullptr);
        orvane::testing::CloseNextModalWindows(static_cast<int>(c.windows.size()), [&](const std::string& title) {
            shown.push_back(title);
            EXPECT_EQ(Frame().pixels, preview.pixels) << "with \"" << title << "\" open";
        });
        HWND frame = Control(IDC_PREVIEW_FRAME);
        switch (c.what) {
            case After::OutputDialogCancelled: Click(IDC_OUTPUT_FILE); break;
            case After::InputDialogCancelled: Click(IDC_INPUT_FILE); break;
            case After::MessageBoxes:
                Type(IDC_LAT_TOP, "abc");
                Click(IDC_PREVIEW);
                break;
            case After::TypingInABox: Type(IDC_LAT_BOTTOM, "-20"); break;
            case After::DialogCornerInvalidated: {
                const RECT corner{0, 0, 8, 8};
                EXPECT_TRUE(::InvalidateRect(dlg.m_hWnd, &corner, TRUE));
                break;
            }
            case After::FrameInvalidated: EXPECT_TRUE(::InvalidateRect(frame, nullptr, TRUE)); break;
            case After::DialogInvalidated: EXPECT_TRUE(::InvalidateRect(dlg.m_hWnd, nullptr, TRUE)); break;
            case After::FrameResized: {
                RECT client;
                ::GetClientRect(frame, &client);
                EXPECT_TRUE(::MoveWindow(frame, 0, 0, client.right + 10, client.bottom, TRUE));
                break;
            }
            case After::DialogMinimisedAndRestored:
                EXPECT_TRUE(::ShowWindow(dlg.m_hWnd, SW_MINIMIZE));
                EXPECT_TRUE(dlg.IsIconic());
                EXPECT_TRUE(::ShowWindow(dlg.m_hWnd, SW_RESTORE));
                EXPECT_FALSE(dlg.IsIconic());
                break;
        }
        orvane::testing::SetPersonAtScreen(&person);

        const orvane::testing::ScreenPicture afterwards = Frame();
        if (c.stays)
            EXPECT_EQ(afterwards.pixels, preview.pixels);
        else
            EXPECT_EQ(PreviewPixels(afterwards), 0);
        Click(IDCANCEL);
    };
    dlg.DoModal();

    std::vector<std::string> expected;
    for (const char* title : c.windows) expected.push_back(title != nullptr ? title : AfxGetAppName());
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(person.messages.empty()) << "the stand-in answered a message box the test meant to be real";
}

INSTANTIATE_TEST_SUITE_P(
    OrvaneDlg, ThePreviewAfterwards,
    ::testing::Values(AfterCase{"OutputDialogCancelled",
                                After::OutputDialogCancelled,
                                true,
                                {"Output Windows Bitmap File In Equirectangular Projection"}},
                      AfterCase{"InputDialogCancelled",
                                After::InputDialogCancelled,
                                true,
                                {"Input File In Equirectangular Projection"}},
                      // "Enter a number." and "Error reading data from dialog controls."
                      AfterCase{"MessageBoxes", After::MessageBoxes, true, {nullptr, nullptr}},
                      AfterCase{"TypingInABox", After::TypingInABox, true, {}},
                      AfterCase{"DialogCornerInvalidated", After::DialogCornerInvalidated, true, {}},
                      AfterCase{"FrameInvalidated", After::FrameInvalidated, false, {}},
                      AfterCase{"DialogInvalidated", After::DialogInvalidated, false, {}},
                      AfterCase{"FrameResized", After::FrameResized, false, {}},
                      AfterCase{"DialogMinimisedAndRestored", After::DialogMinimisedAndRestored, false, {}}),
    [](const ::testing::TestParamInfo<AfterCase>& info) { return std::string(info.param.name); });

TEST_F(OrvaneDlgTest, InvalidatingHalfTheFrameTakesThePreviewOffThatHalfOnly) {
    person.Choose(Picture("map.bmp", 64, 32));
    person.whileShown = [&] {
        Type(IDC_OUT_LAT_TOP, "30");
        Click(IDC_PREVIEW);
        const orvane::testing::ScreenPicture preview = Frame();
        const int half = preview.width / 2;
        // The right edge of a RECT is exclusive, so column half belongs to the untouched side,
        // matching the ranges given to PreviewPixels.
        const RECT left{0, 0, half, preview.height};
        EXPECT_TRUE(::InvalidateRect(Control(IDC_PREVIEW_FRAME), &left, TRUE));
        const orvane::testing::ScreenPicture afterwards = Frame();
        EXPECT_EQ(PreviewPixels(afterwards, 0, half), 0);
        // This keeps the next comparison from passing with zero on both sides.
        EXPECT_GT(PreviewPixels(preview, half), 0);
        EXPECT_EQ(PreviewPixels(afterwards, half), PreviewPixels(preview, half));
        Click(IDCANCEL);
    };
    dlg.DoModal();
}

TEST_F(OrvaneDlgTest, PreviewBeforeAnyPictureDrawsNothing) {
    person.Cancel();
    person.whileShown = [&] {
        const orvane::testing::ScreenPicture before = Frame();
        // A cancelled start leaves the boxes empty, and an empty box would end the command with a
        // message. With numbers in them, the missing picture is the only thing left to stop the
        // drawing.
        Type(IDC_LAT_TOP, "30");
        Type(IDC_LAT_BOTTOM, "-35");
        Type(IDC_OUT_LAT_TOP, "10");
        Click(IDC_PREVIEW);
        EXPECT_EQ(Frame().pixels, before.pixels);
        Click(IDCANCEL);
    };
    dlg.DoModal();
    EXPECT_TRUE(person.messages.empty());
}

TEST_F(OrvaneDlgTest, OkWritesTheSlidPictureAndCloses) {
    const std::string input = Picture("map.bmp", 64, 32);
    person.Choose(input);
    // OK is pressed with the boxes untouched, so the values read back are the defaults 30, -35 and
    // 10, the same ones the reference object starts with.
    person.whileShown = [&] { Click(IDOK); };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(person.messages.empty());

    // The same slide made without a window, as the batch command makes it.
    OrvaneDlg reference;
    // LoadPicture and WriteBmp return 0 on success. The reference is never shown; it needs only
    // its picture and the default latitudes.
    ASSERT_EQ(reference.m_input.LoadPicture(input.c_str()), 0);
    reference.ComputeSlide();
    const std::string expected = dir.File("expected.bmp");
    ASSERT_EQ(reference.m_output.WriteBmp(expected.c_str()), 0);
    // Comparing whole files covers the headers as well as the pixels.
    EXPECT_EQ(ReadBytes(input + ".bmp"), ReadBytes(expected));
}

TEST_F(OrvaneDlgTest, EnterInALatitudeBoxIsOk) {
    const std::string input = Picture("map.bmp", 64, 32);
    person.Choose(input);
    person.whileShown = [&] {
        Type(IDC_LAT_BOTTOM, "-20");
        // Return in a box acts as the OK button, so the latitude just typed must be read before
        // the file is written.
        orvane::testing::PressKey(orvane::testing::Key::Return);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_latBottom, -20.0);
    EXPECT_TRUE(FileExists(input + ".bmp"));
}

TEST_F(OrvaneDlgTest, AFailedWriteIsReportedAndTheDialogStillCloses) {
    // The parent folder does not exist, so the file cannot be created.
    const std::string output = dir.File("no such folder/out.bmp");
    person.Choose(Picture("map.bmp", 64, 32));
    person.Choose(output);
    person.whileShown = [&] {
        // This click takes the second queued answer; the first went to the question at start.
        Click(IDC_OUTPUT_FILE);
        Click(IDOK);
    };
    // The result is IDOK even though nothing was written, so callers cannot take it as proof that
    // the file exists.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"Error writing to file " + output});
}

TEST_F(OrvaneDlgTest, OkBeforeAnyPictureReportsTheEmptyPathAndCloses) {
    person.Cancel();
    person.whileShown = [&] {
        Type(IDC_LAT_TOP, "30");
        Type(IDC_LAT_BOTTOM, "-35");
        Type(IDC_OUT_LAT_TOP, "10");
        Click(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // No input was chosen, so no output path was derived from it, and the message ends right after
    // its last space.
    EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"Error writing to file "});
}

TEST_F(OrvaneDlgTest, CancelAndEscapeWriteNothing) {
    const std::string input = Picture("map.bmp", 64, 32);
    for (const bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "Cancel");
        OrvaneDlg again;
        person.Choose(input);
        person.whileShown = [&] {
            if (escape)
                orvane::testing::PressKey(orvane::testing::Key::Escape);
            else
                orvane::testing::ClickControl(again.m_hWnd, IDCANCEL);
        };
        EXPECT_EQ(again.DoModal(), IDCANCEL);
        EXPECT_FALSE(FileExists(input + ".bmp"));
    }
    EXPECT_TRUE(person.messages.empty());
}

TEST_F(OrvaneDlgTest, ChoosingAnotherInputRefreshesTheControlsAndKeepsTheOutputPath) {
    const std::string first = Picture("first.bmp", 64, 32);
    const std::string second = Picture("second.bmp", 40, 20);
    person.Choose(first);
    person.Choose(second);
    person.whileShown = [&] {
        Type(IDC_LAT_TOP, "12.3456");
        // Preview stores 12.3456 in the member. Choosing the next input writes the members back to
        // the boxes with three decimals, which rounds it to 12.346.
        Click(IDC_PREVIEW);
        Type(IDC_LAT_BOTTOM, "-1");  // typed and never read: the refresh replaces it
        Click(IDC_INPUT_FILE);
        EXPECT_EQ(Text(IDC_INPUT_FILE), second);
        EXPECT_EQ(Text(IDC_IMAGE_SIZE), "40 wide x 20 high");
        EXPECT_EQ(Text(IDC_LAT_TOP), "12.346");
        EXPECT_EQ(Text(IDC_LAT_BOTTOM), "-35.000");
        // The output path is derived from the input only at the start; a later input does not
        // replace it.
        EXPECT_EQ(Text(IDC_OUTPUT_FILE), first + ".bmp");
        Click(IDCANCEL);
    };
    dlg.DoModal();
    ASSERT_EQ(person.fileQuestions.size(), 2u);
    EXPECT_EQ(person.fileQuestions[1].title, "Input File In Equirectangular Projection");
    EXPECT_EQ(person.fileQuestions[1].defaultExtension, first);
    EXPECT_EQ(dlg.m_strOutputPath, first + ".bmp");
    EXPECT_EQ(dlg.m_input.m_width, 40);
}

TEST_F(OrvaneDlgTest, AnInputThatDoesNotLoadShowsItsPathBesideTheOldSize) {
    const std::string broken = dir.File("broken.png");
    // Only the first four bytes of a PNG signature are here, so there is no picture to load.
    orvane::test::WriteBytes(broken, {0x89, 'P', 'N', 'G'});
    person.Choose(Picture("map.bmp", 64, 32));
    person.Choose(broken);
    person.whileShown = [&] {
        Click(IDC_INPUT_FILE);
        EXPECT_EQ(Text(IDC_INPUT_FILE), broken);
        // The path changes before the load is tried, and the failure leaves the size text of the
        // earlier picture in place.
        EXPECT_EQ(Text(IDC_IMAGE_SIZE), "64 wide x 32 high");
        Click(IDCANCEL);
    };
    dlg.DoModal();
    EXPECT_EQ(person.MessageTexts(), std::vector<std::string>{"Error reading image from " + broken});
}

TEST_F(OrvaneDlgTest, ACancelledChoiceOfInputChangesNothing) {
    const std::string input = Picture("map.bmp", 64, 32);
    person.Choose(input);
    person.Cancel();
    person.whileShown = [&] {
        Type(IDC_LAT_TOP, "1");  // not refreshed away: nothing runs after the cancel
        Click(IDC_INPUT_FILE);
        EXPECT_EQ(Text(IDC_LAT_TOP), "1");
        EXPECT_EQ(Text(IDC_INPUT_FILE), input);
        Click(IDCANCEL);
    };
    dlg.DoModal();
    EXPECT_EQ(dlg.m_strInputPath, input);
    EXPECT_TRUE(person.messages.empty());
}

TEST_F(OrvaneDlgTest, ChoosingAnOutputKeepsTheButtonTextButOkWritesThere) {
    const std::string input = Picture("map.bmp", 64, 32);
    const std::string output = dir.File("chosen.bmp");
    person.Choose(input);
    person.Choose(output);
    person.whileShown = [&] {
        Click(IDC_OUTPUT_FILE);
        // Choosing an output changes the path OK will use, while the button keeps its old caption;
        // the member, not the caption, decides where the file goes.
        EXPECT_EQ(Text(IDC_OUTPUT_FILE), input + ".bmp");
        Click(IDOK);
    };
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(person.fileQuestions.size(), 2u);
    const FileDialogQuestion& asked = person.fileQuestions[1];
    EXPECT_FALSE(asked.open);
    EXPECT_EQ(asked.title, "Output Windows Bitmap File In Equirectangular Projection");
    EXPECT_EQ(asked.filter, "Windows Bitmap Files (*.bmp)|*.bmp||");
    EXPECT_EQ(asked.flags, 6u);
    EXPECT_EQ(asked.defaultExtension, input + ".bmp");
    EXPECT_TRUE(FileExists(output));
    // The path derived at start is replaced by the chosen one, so only one file is written.
    EXPECT_FALSE(FileExists(input + ".bmp"));
}

TEST_F(OrvaneDlgTest, ARealFileDialogGivesTheChosenFile) {
    const std::string input = Picture("map.bmp", 64, 32);
    // The final true asks for a real file dialog, so this covers the way from its selection to the
    // loaded picture.
    person.fileAnswers.push_back({true, input, true});
    person.whileShown = [&] {
        EXPECT_EQ(Text(IDC_INPUT_FILE), input);
        Click(IDCANCEL);
    };
    dlg.DoModal();
    EXPECT_EQ(dlg.m_input.m_width, 64);
}

TEST_F(OrvaneDlgTest, WritingTheMembersUsesFifteenDigits) {
    person.Choose(Picture("map.bmp", 64, 32));
    person.whileShown = [&] {
        dlg.m_latTop = 1.0 / 3.0;
        dlg.m_latBottom = -35.0;
        dlg.m_outLatTop = 1e-20;
        // UpdateData(FALSE) copies members to boxes. It uses up to fifteen significant digits
        // without padding, so 1/3 fills them all, -35 gets no decimals and 1e-20 keeps its
        // exponent form.
        dlg.UpdateData(FALSE);
        EXPECT_EQ(Text(IDC_LAT_TOP), "0.333333333333333");
        EXPECT_EQ(Text(IDC_LAT_BOTTOM), "-35");
        EXPECT_EQ(Text(IDC_OUT_LAT_TOP), "1e-20");
        Click(IDCANCEL);
    };
    dlg.DoModal();
}

TEST_F(OrvaneDlgTest, TheMinimisedDialogShowsItsIconInTheMiddle) {
    person.Choose(Picture("map.bmp", 64, 32));
    person.whileShown = [&] {
        EXPECT_EQ(reinterpret_cast<HICON>(dlg.SendMessage(WM_QUERYDRAGICON)), dlg.m_hIcon);
        orvane::testing::Minimize(dlg.m_hWnd);
        // The picture taken next is meaningful only if the dialog really is minimised, so the
        // callback stops here otherwise.
        ASSERT_TRUE(dlg.IsIconic());
        const orvane::testing::ScreenPicture window = orvane::testing::Grab(dlg.m_hWnd);
        RECT client;
        dlg.GetClientRect(&client);
        // Adding 1 before halving rounds an odd remainder up: a client width of 160 gives 129 / 2
        // = 64, a width of 161 gives 130 / 2 = 65.
        const int left = (client.right - 32 + 1) / 2;
        const int top = (client.bottom - 32 + 1) / 2;
        // The corner lies outside the centred icon, so its colour serves as the background for the
        // whole scan.
        const std::uint32_t background = window.At(0, 0);
        int iconPixels = 0;
        for (int y = 0; y < window.height; ++y) {
            for (int x = 0; x < window.width; ++x) {
                const bool inIcon = x >= left && x < left + 32 && y >= top && y < top + 32;
                if (window.At(x, y) != background) {
                    if (!inIcon) ADD_FAILURE() << "painted outside the icon at (" << x << ", " << y << ")";
                    ++iconPixels;
                }
            }
        }
        // The icon may have see-through parts that show the background, so more than half of its
        // 1024 pixels is enough, while one stray pixel outside the square already fails the test.
        EXPECT_GT(iconPixels, 32 * 32 / 2);
        Click(IDCANCEL);
    };
    dlg.DoModal();
}

}  // namespace
