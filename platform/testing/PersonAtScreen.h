// What a test does as the person at the screen: it sets the stand-in that the
// layer asks in place of a person (platform/user/PersonHook.h), sends real
// input to the dialog's windows and looks at them as the screen shows them.
// Part of the test seams' library (orvane_testing), which only tests and the
// test builds of the programs link.
#pragma once

#include "platform/WinTypes.h"
#include "platform/user/PersonHook.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvane::testing {

using orvane::user::CurrentPersonAtScreen;
using orvane::user::FileDialogAnswer;
using orvane::user::FileDialogQuestion;
using orvane::user::MessageBoxQuestion;
using orvane::user::PersonAtScreen;
using orvane::user::SetPersonAtScreen;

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
