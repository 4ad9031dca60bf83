// Seams that let a test make a platform call fail on demand.
#pragma once

namespace orvane::testing {

// The next `count` calls of CreateDIBSection fail as if memory were exhausted.
void FailNextBitmapAllocations(int count);

}  // namespace orvane::testing

namespace orvane::testing {

// Bitmap sections alive now, so a test can see that a replaced one was freed.
int LiveBitmapCount();

}  // namespace orvane::testing
