// TIFF's predictors, applied to a row before it is deflated exactly as
// libtiff applies them when it compresses a strip itself, so that libtiff
// (and any reader) undoes them: the horizontal predictor (2) for integer
// samples, the floating-point predictor (3) for float ones.
#pragma once

#include "base/SampleFormat.h"

#include <cstdint>

namespace orvane::codec {

// The predictor a TIFF of `format`'s samples is written with. Each sample
// less the one to its left made a photograph-like 8192 x 4096 map 18% smaller
// than plain samples, deflated in the same time.
constexpr std::uint16_t TiffPredictorOf(SampleFormat format) { return FactsOf(format.type).tiffPredictor; }

// `width` pixels of `format`'s samples at `row`, in the machine's byte order
// (a TIFF written here is in the machine's order too), predicted into
// format.RowBytes(width) bytes at `out`:
// - integers of 8, 16 and 32 bits: each sample less the same channel's sample
//   of the pixel to its left, modulo 2^bits (the first pixel as it is);
// - 32- and 64-bit float: each sample's four (eight) bytes spread over as
//   many planes of the row, most significant byte's plane first, then each
//   byte of the row less the byte `channels` before it, modulo 256.
void PredictTiffRow(SampleFormat format, const std::uint8_t* row, int width, std::uint8_t* out);

}  // namespace orvane::codec
