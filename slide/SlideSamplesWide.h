// The interior of a grey sample row (16-bit, signed 16-bit, float), 16 output
// pixels at a time with AVX-512 where the processor has it; SlideSampleRow
// (slide/SlideSamples.h) finishes what these leave. Taken on and off with the
// colour row's wide kernel (detail::EnableWideKernel in slide/SlideRow.h).
#pragma once

#include <cstdint>

namespace orvane::detail {

// Columns [begin, end) of a grey row, every one of them interior (both
// neighbours inside the row) and 1e-6 < ratio < 1e6. Each gives the column
// where it stopped; the caller does the rest the portable way.
int SlideGreyWide16(const std::uint16_t* in, bool isSigned, double ratio, std::uint16_t* out, int begin, int end);
int SlideGreyWideFloat(const float* in, double ratio, float* out, int begin, int end);

}  // namespace orvane::detail
