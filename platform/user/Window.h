// Window manager calls on windows and dialog controls: SendMessage,
// DefWindowProc, GetClientRect, IsIconic, GetDlgItem, texts, focus.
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
int WINAPI GetDlgCtrlID(HWND hWnd);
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
