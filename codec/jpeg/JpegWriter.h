// The batch command's JPEG output: the rows' red, green and blue (alpha
// dropped) at the quality asked for, written as they come.
#pragma once

#include "codec/PictureWriter.h"

#include <cstdint>
#include <memory>

namespace orvane::codec {

// The longest side libjpeg takes (its JPEG_MAX_DIMENSION, 65,500).
std::int64_t LargestJpegSide();

// The table of formats' opener (codec/OutputFormats.h), for a picture the
// table says a JPEG holds. Null, with `error` set to an errno, when it
// cannot: EINVAL for a quality outside kLeastJpegQuality to kMostJpegQuality.
std::unique_ptr<PictureWriter> OpenJpegWriter(int descriptor, int width, int height, const WriterSettings& settings,
                                              int& error);

}  // namespace orvane::codec
