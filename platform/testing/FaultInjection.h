// Seams that let a test make a platform call fail on demand.
#pragma once

namespace orvane::testing {

// The seams live in the layer: where the real platform stands in for it (the
// Windows build), they are there to link against but change and count nothing.
#ifdef _WIN32
constexpr bool kSeamsAvailable = false;
#else
constexpr bool kSeamsAvailable = true;
#endif

// The next `count` calls of CreateDIBSection fail as if memory were exhausted.
void FailNextBitmapAllocations(int count);

}  // namespace orvane::testing

namespace orvane::testing {

// Bitmap sections alive now, so a test can see that a replaced one was freed.
int LiveBitmapCount();

}  // namespace orvane::testing

namespace orvane::testing {

// The next `count` calls of ReadFile fail.
void FailNextFileReads(int count);
// The next `count` calls of ReadFile stop after half of the bytes asked for,
// as when the file shrinks while it is read.
void ShortenNextFileReads(int count);
// The next `count` calls of GlobalAlloc fail as if memory were exhausted.
void FailNextGlobalAllocs(int count);
// The next `count` calls of CreateStreamOnHGlobal fail as if memory were exhausted.
void FailNextStreamCreations(int count);

// What the kernel and picture services hold now, so a test can see that an
// operation released everything it made.
int OpenFileHandleCount();
int LiveGlobalBlockCount();
int LiveStreamCount();
int LivePictureCount();

}  // namespace orvane::testing
