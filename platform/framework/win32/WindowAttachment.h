// The tie between a window and its CWnd in the Windows build: attaching
// subclasses the window so its messages reach the object's message map.
#pragma once

#include "platform/WinTypes.h"

class CWnd;

namespace orvane::framework {

// wnd handles hWnd's messages from now on; what it leaves unhandled goes to
// the window's former procedure.
void AttachWindow(HWND hWnd, CWnd* wnd);
// Undoes AttachWindow; done by itself when the window is destroyed.
void DetachWindow(HWND hWnd);

}  // namespace orvane::framework
