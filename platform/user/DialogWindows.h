// Making a dialog's window and controls from its template (DialogTemplate.cpp),
// its modal run (ModalRun.cpp), and the Qt application behind the windows
// (GuiSession.cpp). Only platform/ sources include this, and tests that need
// a bare dialog.
#pragma once

#include "platform/WinTypes.h"
#include "platform/resources/ResourceScript.h"

class CWnd;
class QWidget;

namespace orvane::user {

// The dialog's window and its controls, hidden, with `handler` receiving
// their messages; null when there is no display to make them on.
HWND CreateDialogWindow(const orvane::resources::DialogTemplate& dialogTemplate, CWnd* handler);
// Puts the keyboard focus on the first control with WS_TABSTOP.
void FocusFirstTabStop(HWND dialog);
// Shows the dialog and handles its messages until EndModalLoop.
void RunModalLoop(HWND dialog);
void EndModalLoop(HWND dialog);
void DestroyDialogWindow(HWND dialog);

// Where the windows of the layer come from: makes the Qt application when the
// program has not made one. False when no display can be had.
bool EnsureGuiSession();

}  // namespace orvane::user

namespace orvane::user {
// The control with the keyboard focus in the active (or modal) window, or null.
HWND FocusedWindow();
// The widget behind one of the layer's windows, or null for a handle that is
// not (or no longer) one.
QWidget* WidgetOf(HWND window);
}  // namespace orvane::user
