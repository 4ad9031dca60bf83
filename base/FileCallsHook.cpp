// The file calls' hook, null until a test sets it, and the calls a caller
// gets: the system's (base/FileCalls.cpp, or base/win32/FileCalls.cpp on
// Windows) or the hook's.
#include "base/FileCalls.h"

namespace orvane {

FileCalls* fileCallsHook = nullptr;

FileCalls& Files() {
    static FileCalls systemCalls;
    return fileCallsHook != nullptr ? *fileCallsHook : systemCalls;
}

}  // namespace orvane
