// InitCommonControlsEx: registration of the common control classes.
#pragma once

#include "platform/WinTypes.h"

#define ICC_WIN95_CLASSES 0x000000FF

typedef struct tagINITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
} INITCOMMONCONTROLSEX, *LPINITCOMMONCONTROLSEX;

// Every control the layer makes is always available: nothing to register.
BOOL WINAPI InitCommonControlsEx(const INITCOMMONCONTROLSEX* picce);
