// The interior of an 8-bit RGBA sample row, 8 output pixels at a time with
// AVX2 where the processor has it, in the whole numbers of
// slide/BlendBytes.h; SlideSampleRow (slide/SlideSamples.h) does what it
// leaves. Taken on and off with the other wide kernels
// (detail::EnableWideKernel in slide/SlideRow.h).
#pragma once

#include <cstdint>

namespace orvane::detail {

// Output pixels [0, count) at `out` from the row `in`, pixel i at position
// sx[i] >= 1 with both neighbours inside the row of inWidth pixels. Gives the
// pixel where it stopped: before fewer than 8 were left, or before 8 of which
// one needs the division (its alphas differ and both weigh), for the caller
// to do in double precision.
int SlideRgba8Wide(const std::uint8_t* in, int inWidth, const float* sx, int count, std::uint8_t* out);

}  // namespace orvane::detail
