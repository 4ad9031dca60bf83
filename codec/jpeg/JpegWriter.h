// The batch command's JPEG output: the rows' red, green and blue (alpha
// dropped) at the quality asked for, written as they come.
#pragma once

#include "codec/PictureWriter.h"

#include <cstdint>
#include <memory>

namespace orvane::codec {

// The longest side libjpeg takes (its JPEG_MAX_DIMENSION, 65,500).
std::int64_t LargestJpegSide();

// Creates or empties the file at `path` for a width x height picture. Null,
// with `error` set to an errno, when it cannot: EINVAL for no pixels or a
// quality outside kLeastJpegQuality to kMostJpegQuality, EFBIG for a side
// past LargestJpegSide().
std::unique_ptr<PictureWriter> OpenJpegWriter(const char* path, int width, int height, const WriterSettings& settings,
                                              int& error);

}  // namespace orvane::codec
