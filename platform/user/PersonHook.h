// The hook through which a stand-in for the person at the screen answers the
// layer's file dialogs and message boxes, and acts once a modal dialog is on
// the screen. Nothing in the application sets it, so there the real windows
// are shown and a person answers them; tests set one (platform/testing/).
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace orvane::user {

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
// The stand-in set, or null.
PersonAtScreen* CurrentPersonAtScreen();

}  // namespace orvane::user
