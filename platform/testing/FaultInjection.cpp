// The fault-injection seams over the layer's fault hook: set before main, so
// that everything the layer hands out from the start is counted.
#include "platform/testing/FaultInjection.h"

#include "base/ThreadStart.h"
#include "platform/FaultHook.h"

#include <atomic>
#include <map>

namespace orvane::testing {
namespace {
using orvane::platform::Fault;
using orvane::platform::Held;

class Seams final : public orvane::platform::FaultHook {
public:
    Seams() { orvane::platform::faultHook = this; }
    ~Seams() override { orvane::platform::faultHook = nullptr; }

    bool Fails(Fault fault) override {
        int& left = toFail[fault];
        if (left <= 0) return false;
        --left;
        return true;
    }
    void Counted(Held what, int change) override { held[what] += change; }

    std::map<Fault, int> toFail;
    std::map<Held, int> held;
};

Seams seams;

// Thread starts to let through, then to fail. Starts may be asked for on any
// thread.
std::atomic<int> startsToPass{0};
std::atomic<int> startsToFail{0};

bool ThreadStartFails() {
    for (int pass = startsToPass.load(); pass > 0;)
        if (startsToPass.compare_exchange_weak(pass, pass - 1)) return false;
    for (int fail = startsToFail.load(); fail > 0;)
        if (startsToFail.compare_exchange_weak(fail, fail - 1)) return true;
    return false;
}

// In place before main, as the layer's hook is.
struct ThreadSeam {
    ThreadSeam() { orvane::threadStartFails = ThreadStartFails; }
    ~ThreadSeam() { orvane::threadStartFails = nullptr; }
} threadSeam;
}  // namespace

void FailNextBitmapAllocations(int count) { seams.toFail[Fault::BitmapAllocation] = count; }
void FailNextFileReads(int count) { seams.toFail[Fault::FileRead] = count; }
void ShortenNextFileReads(int count) { seams.toFail[Fault::ShortFileRead] = count; }
void FailNextGlobalAllocs(int count) { seams.toFail[Fault::GlobalAlloc] = count; }
void FailNextStreamCreations(int count) { seams.toFail[Fault::StreamCreation] = count; }
void FailThreadStarts(int count, int after) {
    startsToFail = 0;
    startsToPass = after;
    startsToFail = count;
}

int LiveBitmapCount() { return seams.held[Held::Bitmap]; }
int OpenFileHandleCount() { return seams.held[Held::FileHandle]; }
int LiveGlobalBlockCount() { return seams.held[Held::GlobalBlock]; }
int LiveStreamCount() { return seams.held[Held::Stream]; }
int LivePictureCount() { return seams.held[Held::Picture]; }

}  // namespace orvane::testing
