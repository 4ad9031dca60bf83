// Window manager calls on windows and dialog controls: SendMessage,
// DefWindowProc, GetClientRect, IsIconic, GetDlgItem, texts, focus, and
// repainting, moving and showing.
#pragma once

#include "platform/WinTypes.h"

// Runs the message through the window's handler (the framework object
// attached to it, if any) and gives the handler's result.
LRESULT WINAPI SendMessage(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The window's own handling of a message nobody else handled.
LRESULT WINAPI DefWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Origin 0, 0 and the client area's width and height in pixels.
BOOL WINAPI GetClientRect(HWND hWnd, LPRECT lpRect);
BOOL WINAPI IsIconic(HWND hWnd);

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem);
BOOL WINAPI SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
UINT WINAPI GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
BOOL WINAPI SetWindowText(HWND hWnd, LPCSTR lpString);
// Copies at most cchMax - 1 bytes and a terminating zero; gives the bytes copied.
int WINAPI GetWindowText(HWND hWnd, LPSTR lpString, int cchMax);
int WINAPI GetWindowTextLength(HWND hWnd);

// The control holding the keyboard focus in the active window, or null.
HWND WINAPI GetFocus();
// Gives the window that had the focus before.
HWND WINAPI SetFocus(HWND hWnd);

// Has the rectangle of the client area (all of it when null) painted afresh,
// on the window and on its children under it. A null window is not offered
// (FALSE).
BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);

// Moves and sizes the window: a control in its dialog's client area, a dialog
// on the screen. A window whose size changes is painted afresh, children
// included. A dialog made without a sizing border keeps its size.
BOOL WINAPI MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint);

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_RESTORE 9
// Hides, shows, minimises or restores the window; a window restored from its
// minimised state is painted afresh. Gives whether it was visible before; any
// other command changes nothing.
BOOL WINAPI ShowWindow(HWND hWnd, int nCmdShow);
