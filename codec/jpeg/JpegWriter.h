// The batch command's JPEG output: the rows' red, green and blue (alpha
// dropped) at the quality asked for, written as they come.
#pragma once

#include "codec/PictureWriter.h"

#include <memory>

namespace orvane::codec {

// Creates or empties the file at `path` for a width x height picture. Null,
// with `error` set to an errno, when it cannot: EINVAL for no pixels or a
// quality outside 1-100, EFBIG for a side past JPEG's 65,500.
std::unique_ptr<PictureWriter> OpenJpegWriter(const char* path, int width, int height, const WriterSettings& settings,
                                              int& error);

}  // namespace orvane::codec
