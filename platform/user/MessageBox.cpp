// MessageBox: answered by the stand-in for the person when one is set,
// otherwise a real modal Qt message box over the active dialog.
#include "platform/user/MessageBox.h"

#include "platform/Platform.h"
#include "platform/user/PersonHook.h"
#include "platform/user/DialogWindows.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {
// Only the icon bits of the type count, so 0x21 (MB_OKCANCEL with MB_ICONQUESTION) is masked to
// 0x20 and gives Question.
QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
        case MB_ICONHAND: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONEXCLAMATION: return QMessageBox::Warning;
        case MB_ICONASTERISK: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}
}  // namespace

// The owner window is ignored, as the box is placed over whichever modal widget is active. A null
// caption becomes "Error" and a null text an empty one.
int WINAPI MessageBox(HWND, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    const std::string text = lpText != nullptr ? lpText : "";
    const std::string caption = lpCaption != nullptr ? lpCaption : "Error";
    if (orvane::user::PersonAtScreen* person = orvane::user::CurrentPersonAtScreen())
        return person->AnswerMessageBox({text, caption, uType});
    if (!orvane::user::EnsureGuiSession()) {
        // No screen to show it on: the message still reaches someone.
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return IDOK;
    }

    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (uType & MB_TYPEMASK) {
        case MB_OKCANCEL: buttons = QMessageBox::Ok | QMessageBox::Cancel; break;
        case MB_YESNO: buttons = QMessageBox::Yes | QMessageBox::No; break;
        default: break;
    }
    QMessageBox box(IconOf(uType), QString::fromStdString(caption), QString::fromStdString(text), buttons,
                    QApplication::activeModalWidget());
    // Left to itself Qt guesses the format, and a message holding something like tags would be
    // rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    // Qt's button values differ from the Windows identifiers, so they are mapped one by one.
    switch (box.exec()) {
        case QMessageBox::Cancel: return IDCANCEL;
        case QMessageBox::Yes: return IDYES;
        case QMessageBox::No: return IDNO;
        default: return IDOK;
    }
}
