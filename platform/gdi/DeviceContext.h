// Memory device contexts: CreateCompatibleDC, DeleteDC, GetDeviceCaps.
#pragma once

#include "platform/WinTypes.h"

#define LOGPIXELSX 88
#define LOGPIXELSY 90

// A memory context holding the platform's stock 1 x 1 bitmap until another
// is selected. hdc may be null (the screen) or any other context.
HDC WINAPI CreateCompatibleDC(HDC hdc);

BOOL WINAPI DeleteDC(HDC hdc);

// LOGPIXELSX and LOGPIXELSY give 96, the logical resolution of a screen at
// normal size; every other index gives 0.
int WINAPI GetDeviceCaps(HDC hdc, int index);
