// Device contexts for a window's client area: GetDC and ReleaseDC, BeginPaint
// and EndPaint.
#pragma once

#include "platform/WinTypes.h"

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// What is drawn through the context stays on the window until something is
// drawn over it or the window is painted afresh there: resized, restored
// after being minimised, or invalidated (InvalidateRect).
HDC WINAPI GetDC(HWND hWnd);
int WINAPI ReleaseDC(HWND hWnd, HDC hDC);

// Only inside the window's painting: what is drawn appears in this paint.
HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
