// The fault-injection seams in the Windows build, where the real platform
// answers every call: nothing to make fail and nothing counted. Tests that
// need the seams look at kSeamsAvailable and skip.
#include "platform/testing/FaultInjection.h"

namespace orvane::testing {

void FailNextBitmapAllocations(int) {}
int LiveBitmapCount() { return 0; }

void FailNextFileReads(int) {}
void ShortenNextFileReads(int) {}
void FailNextGlobalAllocs(int) {}
void FailNextStreamCreations(int) {}
void FailThreadStarts(int, int) {}

int OpenFileHandleCount() { return 0; }
int LiveGlobalBlockCount() { return 0; }
int LiveStreamCount() { return 0; }
int LivePictureCount() { return 0; }

}  // namespace orvane::testing
