// The one header through which the system reaches its platform: the real
// Windows headers on Windows, our own layer everywhere else, and the framework
// classes on both.
#pragma once

#ifdef _WIN32
#include <windows.h>
#include <commctrl.h>  // InitCommonControlsEx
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

#ifndef _WIN32
#include "platform/gdi/StretchBlt.h"
#include "platform/user/CommonControls.h"
#include "platform/user/CommonDialogs.h"
#include "platform/user/Icon.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Messages.h"
#include "platform/user/Window.h"
#include "platform/user/WindowDC.h"
#include "platform/user/WindowStyles.h"
#endif

#include "platform/framework/Dialog.h"
#include "platform/framework/File.h"
#include "platform/framework/String.h"
#include "platform/framework/DataExchange.h"
#include "platform/framework/FileDialog.h"
#include "platform/framework/PaintDC.h"
#include "platform/framework/VisualManager.h"
#include "platform/framework/WinApp.h"
