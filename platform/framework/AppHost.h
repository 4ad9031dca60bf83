// What the application object takes from the system it runs on: the
// executable's path, the module's handle and the message loop. Each platform
// has its own (AppHost.cpp, win32/).
#pragma once

#include "platform/WinTypes.h"

#include <string>

namespace orvane::framework {

// The characters that end a folder in a path.
#ifdef _WIN32
constexpr char kPathSeparators[] = "\\/";
#else
constexpr char kPathSeparators[] = "/";
#endif

// The running executable's full path, as the platform reports the module's file.
std::string ExecutablePath();
// The handle that stands for the running module, and its resources.
HINSTANCE ModuleHandle();
// Handles the application's messages until it quits.
void RunMessageLoop();

}  // namespace orvane::framework
