// The fault hook's pointer, null until a test's library sets it.
#include "platform/FaultHook.h"

namespace orvane::platform {
FaultHook* faultHook = nullptr;
}  // namespace orvane::platform
