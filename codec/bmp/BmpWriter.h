// The batch command's BMP output written a band of rows at a time: the same
// bytes WriteBmpFile writes for the whole picture, without holding it.
#pragma once

#include "codec/PictureWriter.h"

#include <memory>

namespace orvane::codec {

// Creates or empties the file at `path` for a width x height picture. Null,
// with `error` set to an errno, when it cannot: ESPIPE for a pipe or anything
// else that cannot seek (the bottom row is stored first, so the rows, which
// come from the top, are placed from the end), EFBIG for a picture too large
// for a .bmp file's 32-bit sizes, EINVAL for no pixels.
std::unique_ptr<PictureWriter> OpenBmpWriter(const char* path, int width, int height,
                                                    const WriterSettings& settings, int& error);

}  // namespace orvane::codec
