// The one header through which the system reaches its platform: the real
// Windows headers on Windows, our own layer everywhere else, and the framework
// classes on both.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <olectl.h>
#else
#include "platform/WinTypes.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/kernel/MulDiv.h"
#include "platform/kernel/Files.h"
#include "platform/kernel/GlobalMemory.h"
#include "platform/ole/Picture.h"
#endif

#include "platform/framework/Dialog.h"
#include "platform/framework/File.h"
#include "platform/framework/String.h"
