// Memory device contexts: CreateCompatibleDC, DeleteDC, GetDeviceCaps, the
// brush origin, and their clipping: IntersectClipRect, SelectClipRgn; GdiFlush.
#pragma once

#include "platform/WinTypes.h"

#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Kinds of clipping region, as IntersectClipRect gives them.
#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2

DECLARE_HANDLE(HRGN);

// A memory context holding the platform's stock 1 x 1 bitmap until another
// is selected. hdc may be null (the screen) or any other context.
HDC WINAPI CreateCompatibleDC(HDC hdc);

BOOL WINAPI DeleteDC(HDC hdc);

// LOGPIXELSX and LOGPIXELSY give 96, the logical resolution of a screen at
// normal size; every other index gives 0.
int WINAPI GetDeviceCaps(HDC hdc, int index);

// Moves the brush origin to x, y (device pixels), putting the former one in
// *lppt when lppt is not null. HALFTONE stretching asks for it to be set after
// the mode; the layer's drawing has no patterned brush it would shift. FALSE
// without a context.
BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt);

// Narrows the context's clipping to the part of the rectangle (device pixels,
// right and bottom excluded) inside it: SIMPLEREGION, or NULLREGION when
// nothing is left; ERROR without a context. Only IPicture::Render honours the
// clipping, the one drawing the system clips.
int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);

// With a null region, lifts the clipping (SIMPLEREGION); other regions are
// not offered (ERROR).
int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn);

// Drawing is never held back here: everything drawn is in the pixel memory at
// once. Gives TRUE.
BOOL WINAPI GdiFlush();
