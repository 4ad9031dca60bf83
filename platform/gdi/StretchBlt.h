// StretchBlt: a copy from one device context to another, scaled to fit.
#pragma once

#include "platform/WinTypes.h"

#define SRCCOPY 0x00CC0020

// Copies the source rectangle onto the destination rectangle, each
// destination pixel taking the source pixel its centre falls on. Only
// SRCCOPY is offered; the source must be a memory context holding a bitmap.
// Gives FALSE, drawing nothing, for an empty rectangle on either side.
BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop);
