// The stand-in for the person at the screen. Before a file dialog or message
// box is shown, the layer asks the stand-in, if one is set, to answer it in
// place of a person, and tells it when a modal dialog is on the screen so it
// can act on it. Tests set one; with none, the real windows are shown.
//
// A program run with ORVANE_TEST_PERSON set gets a scripted stand-in (see
// ScriptedPerson) so whole-process tests can drive it.
#pragma once

#include "platform/WinTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::testing {

struct FileDialogQuestion {
    bool open = true;  // GetOpenFileName; false for GetSaveFileName
    std::string title;
    std::string filter;  // as the caller wrote it, '|' between the parts and "||" at the end
    DWORD filterIndex = 0;
    DWORD flags = 0;
    std::string defaultExtension;
    std::string fileName;  // the name the dialog starts with
};

struct FileDialogAnswer {
    bool chosen = false;  // false: the person cancels
    std::string path;     // the full path chosen
    // Show the real dialog and choose `path` in it, as a person would, rather
    // than answering in its place.
    bool throughRealDialog = false;
};

struct MessageBoxQuestion {
    std::string text;
    std::string caption;
    UINT type = 0;
};

class PersonAtScreen {
public:
    virtual ~PersonAtScreen() = default;
    virtual FileDialogAnswer AnswerFileDialog(const FileDialogQuestion& question) = 0;
    // The identifier of the button the person presses (IDOK, ...).
    virtual int AnswerMessageBox(const MessageBoxQuestion& question) = 0;
    // A modal dialog is on the screen and its loop runs: what the person does
    // here happens inside that loop.
    virtual void DialogShown(HWND dialog) { (void)dialog; }
};

// The stand-in consulted from now on; null shows the real windows again.
void SetPersonAtScreen(PersonAtScreen* person);
// The stand-in set, or the scripted one when the environment asks for it.
PersonAtScreen* CurrentPersonAtScreen();

// What a person does to the windows on the screen, sent as real input.
enum class Key { Return, Escape, Tab };
// A mouse click in the middle of the dialog's control.
void ClickControl(HWND dialog, int id);
// A key pressed and released in the window that has the keyboard focus.
void PressKey(Key key);
// The focus into the box, all of its text selected and deleted, then each
// character typed.
void TypeText(HWND control, const std::string& text);
void Minimize(HWND window);

// The window as it looks on the screen now: 0x00RRGGBB words, top row first.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};
ScreenPicture Grab(HWND window);

// Whether the window is on the screen.
bool IsShown(HWND window);

}  // namespace orvane::testing
