// Orvane.exe started for real on the Windows build's platform (Wine with a
// display): it asks for the input picture first, and a cancelled choice opens
// the dialog unfilled, which then ends the process when it closes. The test
// drives the program from outside, as a person would, through its windows.
#include "res/resource.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr char kFileDialogTitle[] = "Input File In Equirectangular Projection";
// Each wait gets this limit anew, so a test that waits for two windows can take about two minutes
// before it fails.
constexpr auto kPatience = std::chrono::seconds(60);

// Asks `found` every tenth of a second until it gives a window or time is up.
HWND WaitForWindow(const std::function<HWND()>& found) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    // The window is asked for before the clock is read, so found runs at least once and a window
    // that appears during the last sleep still counts.
    for (;;) {
        if (HWND window = found()) return window;
        if (std::chrono::steady_clock::now() > end) return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

// Searches here cover the whole desktop, so this check keeps another process's window from being
// taken. If the window has closed meanwhile, owner stays 0 and matches no started program.
bool OwnedBy(HWND window, DWORD processId) {
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    return owner == processId;
}

// The zeroed buffer makes a missing control read as "", the same as an empty one. Longer text is
// cut at 511 characters.
std::string ItemText(HWND dialog, int id) {
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The program's visible dialog made from its template: the top-level dialog
// window of that process holding the input file button.
HWND MainDialogOf(DWORD processId) {
    // The callback must convert to a plain function pointer and so cannot capture anything; the
    // process id goes in and the window comes out through this struct.
    struct Search {
        DWORD processId;
        HWND found;
    } search{processId, nullptr};
    EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto* s = reinterpret_cast<Search*>(data);
            // #32770 is the class Windows gives to dialogs in general, so the class alone would
            // not tell this dialog from another of the same process. The button does that.
            if (OwnedBy(window, s->processId) && IsWindowVisible(window) && ClassOf(window) == "#32770" &&
                GetDlgItem(window, IDC_INPUT_FILE) != nullptr) {
                s->found = window;
                // Stopping early makes EnumWindows itself return FALSE, which is why the result is
                // read from search.found and not from the call.
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Windows can be made here only with a display (Wine needs an X server).
bool DisplayAvailable() {
    HWND probe = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe == nullptr) return false;
    DestroyWindow(probe);
    return true;
}

class Started {
public:
    explicit Started(const std::string& executable) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        std::string commandLine = "\"" + executable + "\"";
        m_started = CreateProcessA(executable.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &startup, &m_process) != 0;
    }
    ~Started() {
        if (!m_started) return;
        if (WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    // Tells whether the start succeeded, and stays true after the process has ended.
    bool Running() const { return m_started; }
    DWORD Id() const { return m_process.dwProcessId; }
    // A process handle becomes signalled when the process ends and stays so, so this returns at
    // once if that has already happened.
    bool EndsWithin(DWORD milliseconds) const {
        return WaitForSingleObject(m_process.hProcess, milliseconds) == WAIT_OBJECT_0;
    }

private:
    PROCESS_INFORMATION m_process{};
    bool m_started = false;
};

TEST(OrvaneAppOnWindows, AsksForTheInputFirstAndACancelOpensTheDialogUnfilled) {
    if (!DisplayAvailable()) {
        // With the variable set, a missing display is a failure, so a run meant to have one cannot
        // pass by skipping. FAIL returns from the test, so the skip below is not reached.
        if (std::getenv("ORVANE_REQUIRE_DISPLAY") != nullptr) FAIL() << "no display, though one was promised";
        GTEST_SKIP() << "no display to open windows on";
    }
    Started app(ORVANE_EXECUTABLE);
    ASSERT_TRUE(app.Running()) << "cannot start " << ORVANE_EXECUTABLE;

    HWND fileDialog = WaitForWindow([&] {
        HWND window = FindWindowA(nullptr, kFileDialogTitle);
        return window != nullptr && OwnedBy(window, app.Id()) && IsWindowVisible(window) ? window : nullptr;
    });
    ASSERT_NE(fileDialog, nullptr) << "no window titled \"" << kFileDialogTitle << "\"";
    EXPECT_EQ(MainDialogOf(app.Id()), nullptr) << "the dialog shows only after the choice";

    // This is what a press on Cancel sends. It is posted so that the test does not block until the
    // other process has handled it.
    PostMessageA(fileDialog, WM_COMMAND, IDCANCEL, 0);
    HWND dialog = WaitForWindow([&] { return MainDialogOf(app.Id()); });
    ASSERT_NE(dialog, nullptr) << "the dialog did not open after the cancelled choice";

    EXPECT_EQ(ItemText(dialog, IDC_INPUT_FILE), "Button1");
    EXPECT_EQ(ItemText(dialog, IDC_OUTPUT_FILE), "Button1");
    EXPECT_EQ(ItemText(dialog, IDC_IMAGE_SIZE), "Static");
    for (int box : {IDC_LAT_TOP, IDC_LAT_BOTTOM, IDC_OUT_LAT_TOP}) {
        SCOPED_TRACE(box);
        EXPECT_EQ(ItemText(dialog, box), "");
        // An absent box would also pass the empty text check above; its class would read "" and
        // fail here.
        EXPECT_EQ(ClassOf(GetDlgItem(dialog, box)), "Edit");
    }
    // Starts as "?" so that a call which leaves the buffer untouched does not pass for an empty
    // caption.
    char caption[64] = {'?', '\0'};
    GetWindowTextA(dialog, caption, sizeof caption);
    EXPECT_STREQ(caption, "");
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrA(dialog, GWL_STYLE));
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so the masked value is compared with
    // both; a border alone would pass a test for nonzero.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_EQ(style & WS_SYSMENU, 0u) << "no system menu, no close box";
    EXPECT_NE(GetWindowLongPtrA(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    // The default button's id is in the low word; the high word holds a flag that there is one.
    EXPECT_EQ(LOWORD(SendMessageA(dialog, DM_GETDEFID, 0, 0)), IDOK);
    EXPECT_EQ(ClassOf(GetDlgItem(dialog, IDC_PREVIEW_FRAME)), "Static");

    // Cancel ends the dialog, and with it the process.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(app.EndsWithin(30000)) << "the process goes on after its dialog closed";
}

// The version record compiled into Orvane.exe gives the project's version
// (the top CMakeLists.txt), in numbers and in words, as the file's properties
// show it to a person.
TEST(OrvaneAppOnWindows, ItsVersionRecordIsTheProjectsVersion) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(ORVANE_EXECUTABLE, &ignored);
    ASSERT_GT(size, 0u) << "no version record in " << ORVANE_EXECUTABLE;
    std::vector<char> record(size);
    ASSERT_TRUE(GetFileVersionInfoA(ORVANE_EXECUTABLE, 0, size, record.data()));

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    const auto dotted = [](DWORD high, DWORD low) {
        return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) +
               "." + std::to_string(LOWORD(low));
    };
    EXPECT_EQ(dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS), ORVANE_VERSION);
    EXPECT_EQ(dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS), ORVANE_VERSION);
    EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
    EXPECT_EQ(fixed->dwFileFlags, 0u);
    EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileSubtype, 0u);

    WORD* translation = nullptr;
    ASSERT_TRUE(
        VerQueryValueA(record.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
    ASSERT_EQ(length, 2 * sizeof(WORD));
    EXPECT_EQ(translation[0], 0x409);
    EXPECT_EQ(translation[1], 1200);

    for (const char* name : {"FileVersion", "ProductVersion"}) {
        SCOPED_TRACE(name);
        char* text = nullptr;
        const std::string path = std::string("\\StringFileInfo\\040904b0\\") + name;
        ASSERT_TRUE(VerQueryValueA(record.data(), path.c_str(), reinterpret_cast<void**>(&text), &length));
        EXPECT_STREQ(text, ORVANE_VERSION);
    }
}

}  // namespace
