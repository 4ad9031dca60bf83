// SlideSampleRow and SlideSampleBand: the latitude slide over rows in a
// picture's own sample format (8-, 16-, 32-bit, signed 16- and 32-bit, 32-
// and 64-bit float; grey or colour, with or without alpha, and any data bands
// beside them, up to kMostBands), for the outputs that keep it. A data band is
// slid as a colour is: weighed by the alpha, wherever it lies, never weighing
// another.
//
// Output column k samples input position sx = k / ratio, divided in double
// precision and rounded to single, as the 8-bit colour slide does: columns
// x0 = floor(sx) and x0 + 1 blended with weights 1 - f and f, f = sx - x0.
// Each value is v0 x (1 - f) + v1 x f in double precision, rounded to the
// nearest integer (halves away from zero) and clamped to the type's range,
// rounded to single for 32-bit float and kept for 64-bit; a float NaN counts
// only where its weight is not 0. With alpha, colours are
// weighed by their alpha, so that a transparent neighbour darkens nothing
// (where both alphas are equal the weights cancel, and the colours blend as
// without alpha).
// Past the last column (x0 = W - 1, f > 0) the pixel keeps the last column's
// value and, with alpha, its alpha times 1 - f: the part of it the picture
// covers. Where the row has no picture (sx < 0 or sx >= W, or a row the plan
// leaves unused) every sample is 0 with alpha, and `fill` without.
//
// A no-data value (`noData`, from the file: GDAL_NODATA or its PAM sidecar)
// is, like NaN, no sample: an output sample made from a no-data sample of its
// own channel with a weight other than 0 (either neighbour, or the last
// column past the edge) is no data too, and is written as `fill`, as where
// the slide leaves no picture (where, with alpha, the colours are then
// `fill` too, alpha 0). So a height beside a void stays a void rather
// than a blend of the two, and nothing is ever made of a void and a height.
// The samples made from real values alone are worked as without no-data, to
// the same bytes. A no-data value the type does not hold (not a whole number
// in an integer's range, NaN, a finite float beyond single precision) marks
// nothing; a float's is compared in single precision, as the file holds it.
//
// Where f is 0 the pixel is the first column's, sample for sample. A float
// NaN is written as the one quiet NaN (bits 0x7FC00000, or 0x7FF8000000000000
// in 64 bits) whatever bits it had, so that no compiler's choice of operand
// order shows in the bytes; a NaN fill gives 0 in an integer picture. Rows
// lie at their samples' natural alignment.
#pragma once

#include "base/SampleFormat.h"
#include "base/WorkerPool.h"
#include "slide/SlidePlan.h"

#include <cstddef>
#include <optional>

namespace orvane {

// One row: `in` holds inWidth pixels and `out` gets outWidth, both in `format`.
void SlideSampleRow(SampleFormat format, const void* in, int inWidth, double ratio, void* out, int outWidth,
                    double fill, std::optional<double> noData = std::nullopt);

// The same row worked pixel by pixel through the plainest code, kept as the
// reference the fast row must match byte for byte.
void SlideSampleRowPlain(SampleFormat format, const void* in, int inWidth, double ratio, void* out, int outWidth,
                         double fill, std::optional<double> noData = std::nullopt);

// A row with no picture: 0 with alpha, `fill` in every sample without; with
// alpha and a no-data value the type holds, `fill` in the colours, alpha 0.
void FillNoPicture(SampleFormat format, void* out, int outWidth, double fill,
                   std::optional<double> noData = std::nullopt);

// The rows of a band read from the top of a `height`-row picture, as
// SlideBand (slide/SlideBand.h) does for colour words, strides in bytes.
// Shared among the pool's threads; the bytes are the same on any number.
void SlideSampleBand(const SlidePlan& plan, SampleFormat format, int height, int firstFromTop, int count,
                     const void* in, std::ptrdiff_t inStrideBytes, int inWidth, void* out,
                     std::ptrdiff_t outStrideBytes, int outWidth, double fill, WorkerPool& pool,
                     std::optional<double> noData = std::nullopt);

}  // namespace orvane
