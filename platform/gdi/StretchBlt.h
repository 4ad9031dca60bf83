// StretchBlt: a copy from one device context to another, scaled to fit, in
// the context's stretching mode (SetStretchBltMode).
#pragma once

#include "platform/WinTypes.h"

#define SRCCOPY 0x00CC0020

// Stretching modes. The layer's pictures are all in full colour, so the two
// modes made for monochrome pictures take the nearest pixel, as COLORONCOLOR.
#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3
#define HALFTONE 4

// Copies the source rectangle onto the destination rectangle. In HALFTONE
// mode each destination pixel is the mean of the source pixels it covers; in
// the other modes it takes the source pixel its centre falls on. Only SRCCOPY
// is offered; the source must be a memory context holding a bitmap or a
// window's context. Gives FALSE, drawing nothing, for an empty rectangle on
// either side.
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop);

// Gives the mode the context had, or 0 (changing nothing) without a context
// or for a mode that is none of the four.
int WINAPI SetStretchBltMode(HDC hdc, int mode);
