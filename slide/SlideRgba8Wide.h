// The interior of an 8-bit RGBA sample row, 8 output pixels at a time with
// AVX2 where the processor has it, in the whole numbers of
// slide/BlendBytes.h; SlideSampleRow (slide/SlideSamples.h) does what it
// leaves. Taken on and off with the other wide kernels
// (detail::EnableWideKernel in slide/SlideRow.h).
#pragma once

#include <cstdint>

namespace orvane::detail {

// Columns [begin, end) of a row, `out` being its start, every one of them at
// a position of 1 or more with both neighbours inside the row of inWidth
// pixels, and 1e-6 < ratio < 1e6. Gives the column where it stopped: before
// fewer than 8 were left, or before 8 of which one needs the division (its
// alphas differ and both weigh), for the caller to do the portable way.
int SlideRgba8Wide(const std::uint8_t* in, int inWidth, double ratio, std::uint8_t* out, int begin, int end);

}  // namespace orvane::detail
