// SlidePlannedRow and SlideBand: rows of the slide taken from 32-bit rows as
// stored, wherever they come from: the whole picture's buffer (SlidePicture)
// or a band of a picture read as it streams (the batch command).
#pragma once

#include "base/WorkerPool.h"
#include "slide/SlidePlan.h"

#include <cstddef>
#include <cstdint>

namespace orvane {

// Output row `row` (counted from the bottom, as a buffer stores rows) made
// from input row `row`: background where the plan leaves the row unused, the
// sampled row otherwise. Rows from 2^24 up are left to the plain way, whose
// sampler holds the row in single precision.
void SlidePlannedRow(const SlidePlan& plan, int row, const std::uint32_t* in, int inWidth, std::uint32_t* out,
                     int outWidth);

// The rows of a band read from the top of a `height`-row picture: rows
// firstFromTop .. firstFromTop + count - 1, `in` and `out` holding the first
// of them and each next one `inStride` and `outStride` words on. Shared among
// the pool's threads; the bytes are the same on any number.
void SlideBand(const SlidePlan& plan, int height, int firstFromTop, int count, const std::uint32_t* in,
               std::ptrdiff_t inStride, int inWidth, std::uint32_t* out, std::ptrdiff_t outStride, int outWidth,
               WorkerPool& pool);

// The most rows a picture may have to be slid a band at a time.
constexpr int kMostBandedRows = 1 << 24;

}  // namespace orvane
