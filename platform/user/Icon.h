// Icons: LoadIcon from the application's resources, DrawIcon, and the size
// the system draws them at (GetSystemMetrics).
#pragma once

#include "platform/WinTypes.h"

#define MAKEINTRESOURCE(i) (reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<std::uintptr_t>(r) >> 16) == 0)

#define SM_CXICON 11
#define SM_CYICON 12

// The icon group with that name or number in the module's resources, shared:
// the same handle each time, never to be destroyed by the caller. Null when
// the module has no such icon.
HICON WINAPI LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);

// Draws the icon's image of the system icon size with its top left corner at
// x, y, blending it by its transparency.
BOOL WINAPI DrawIcon(HDC hDC, int x, int y, HICON hIcon);

// SM_CXICON and SM_CYICON give 32; other indexes give 0.
int WINAPI GetSystemMetrics(int nIndex);
