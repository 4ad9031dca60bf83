// A dialog's modal run: the focus on its first tab stop, the loop until
// EndModalLoop, and the window's end. A stand-in for the person, when a test
// has set one (PersonHook), acts once the dialog is on the screen.
#include "platform/user/DialogWindows.h"

#include "platform/user/DialogWidgets.h"
#include "platform/user/PersonHook.h"

#include <QTimer>

namespace orvane::user {
namespace {
// The dialog widget behind a dialog's handle, or null.
DialogWidget* DialogOf(HWND window) {
    QtWindow* qtWindow = AsQt(window);
    return qtWindow != nullptr ? dynamic_cast<DialogWidget*>(qtWindow->widget.data()) : nullptr;
}
}  // namespace

void FocusFirstTabStop(HWND window) {
    QtWindow* dialog = AsQt(window);
    if (dialog == nullptr) return;
    for (HWND child : dialog->Children()) {
        QtWindow* control = AsQt(child);
        if (control != nullptr && control->widget && control->widget->focusPolicy() == Qt::StrongFocus &&
            control->widget->isEnabled() && !control->widget->isHidden()) {
            control->Focus();
            return;
        }
    }
}

void RunModalLoop(HWND window) {
    DialogWidget* dialog = DialogOf(window);
    if (dialog == nullptr) return;
    if (CurrentPersonAtScreen() != nullptr) {
        QTimer::singleShot(0, dialog, [window] {
            if (PersonAtScreen* person = CurrentPersonAtScreen()) person->DialogShown(window);
        });
    }
    dialog->exec();
}

void EndModalLoop(HWND window) {
    if (DialogWidget* dialog = DialogOf(window)) dialog->done(0);
}

void DestroyDialogWindow(HWND window) {
    QtWindow* dialog = AsQt(window);
    if (dialog == nullptr) return;
    delete dialog->widget.data();
    delete dialog;
}

}  // namespace orvane::user
