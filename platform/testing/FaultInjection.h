// Seams that let a test make a platform call fail on demand, and count what
// the layer holds. They work through the layer's fault hook
// (platform/FaultHook.h), which only this library sets.
#pragma once

namespace orvane::testing {

// The seams drive the layer: where the real platform stands in for it (the
// Windows build), they are there to link against but change and count nothing.
#ifdef _WIN32
constexpr bool kSeamsAvailable = false;
#else
constexpr bool kSeamsAvailable = true;
#endif

// The next `count` calls of CreateDIBSection fail as if memory were exhausted.
void FailNextBitmapAllocations(int count);
// The next `count` calls of ReadFile fail.
void FailNextFileReads(int count);
// The next `count` calls of ReadFile stop after half of the bytes asked for,
// as when the file shrinks while it is read.
void ShortenNextFileReads(int count);
// The next `count` calls of GlobalAlloc fail as if memory were exhausted.
void FailNextGlobalAllocs(int count);
// The next `count` calls of CreateStreamOnHGlobal fail as if memory were exhausted.
void FailNextStreamCreations(int count);
// Of the next threads started through TryStartThread (base/ThreadStart.h),
// `after` start and the `count` after them fail, as when the system has no
// memory for their stacks. 0 lets every start through.
void FailThreadStarts(int count, int after = 0);

// What the layer holds now, so a test can see that an operation released
// everything it made, or that a replaced bitmap was freed.
int LiveBitmapCount();
int OpenFileHandleCount();
int LiveGlobalBlockCount();
int LiveStreamCount();
int LivePictureCount();

}  // namespace orvane::testing
