// The hook through which a test makes the layer's calls fail on demand and
// counts what the layer holds. Nothing in the programs sets it, so there every
// call runs as written and nothing is counted; the tests' library sets one
// (platform/testing/FaultInjection.cpp).
#pragma once

namespace orvane::platform {

// The calls a test can make fail: as if memory were exhausted, or a read
// failed, or stopped after half the bytes asked for.
enum class Fault { BitmapAllocation, FileRead, ShortFileRead, GlobalAlloc, StreamCreation };
// What the layer hands out and takes back.
enum class Held { FileHandle, GlobalBlock, Stream, Picture, Bitmap };

class FaultHook {
public:
    virtual ~FaultHook() = default;
    // True when this call is to fail.
    virtual bool Fails(Fault fault) = 0;
    // One more (+1) or one fewer (-1) of `what` is held.
    virtual void Counted(Held what, int change) = 0;
};

// The hook set, or null.
extern FaultHook* faultHook;

inline bool InjectedFault(Fault fault) { return faultHook != nullptr && faultHook->Fails(fault); }
inline void CountHeld(Held what, int change) {
    if (faultHook != nullptr) faultHook->Counted(what, change);
}

}  // namespace orvane::platform
