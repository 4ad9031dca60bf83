// One output row of the slide. SlideRow is the fast one, working on the rows'
// memory; SlideRowPlain is the same row sampled pixel by pixel through
// VideoBuffer, kept as the reference the fast one must match byte for byte.
#pragma once

#include "raster/VideoBuffer.h"

#include <cstdint>

namespace orvane {

// Colour word 0x00FF00FF (magenta, alpha 0), where no input column lands. Its
// stored 32-bit pixel reads the same, blue and red being equal.
constexpr DWORD kSlideBackground = 0x00FF00FF;

// Output column k shows input column k / ratio, divided in double precision and
// rounded to single; between two columns the row is blended as SampleBilinear
// does at a whole-number row, beyond the last column it blends with 0, exactly
// at the input width it gives 0, and past it the row is background.
// `in` and `out` are 32-bit rows as stored (blue, green, red, alpha).
void SlideRow(const std::uint32_t* in, int inWidth, double ratio, std::uint32_t* out, int outWidth);

// Columns [begin, end) of the same row of outWidth pixels, `out` being the
// row's start: the bytes SlideRow writes there, for a row shared among threads.
void SlideRowColumns(const std::uint32_t* in, int inWidth, double ratio, std::uint32_t* out, int outWidth, int begin,
                     int end);

// The same for output row `row` of `output`, read from row `row` of `input`
// with SampleBilinear and written with SetPixel, for pictures of any layout.
// Writes the sampled pixels only: the rest of the row must already be background.
void SlideRowPlain(const VideoBuffer& input, int row, double ratio, VideoBuffer& output);

// Background over `count` pixels of a row, as stored.
void FillBackground(std::uint32_t* out, int count);

namespace detail {
// The columns [begin, end) whose sample lies strictly inside the row, with
// both neighbours in it, done 16 at a time with AVX-512 where the processor
// has it; `out` is the row's start. Gives the column where it stopped; the
// caller finishes the rest.
int SlideInteriorWide(const std::uint32_t* in, int inWidth, double ratio, std::uint32_t* out, int begin, int end);
// `value` in columns [0, count), 16 at a time with AVX-512 where the processor
// has it; gives the column where it stopped.
int FillWide(std::uint32_t* out, int count, std::uint32_t value);
// True where the processor has the wide kernel and it has not been turned off.
bool WideKernelAvailable();
// True where the processor has AVX2 and the wide kernels have not been turned
// off: the 8-bit sample row's kernel (slide/SlideRgba8Wide.h) needs no more.
bool Avx2KernelAvailable();
// Lets a test run the portable rows on a processor that has the wide kernels.
void EnableWideKernel(bool enable);
}  // namespace detail

}  // namespace orvane
