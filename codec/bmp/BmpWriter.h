// The batch command's BMP output written a band of rows at a time: the same
// bytes WriteBmpFile writes for the whole picture, without holding it.
#pragma once

#include "codec/PictureWriter.h"

#include <memory>

namespace orvane::codec {

// The table of formats' opener (codec/OutputFormats.h), for a picture the
// table says a .bmp file holds. Null, with `error` set to an errno, when it
// cannot. The bottom row is stored first, so rows that come from
// the top are placed from the end, in a file that seeks; a whole picture
// (WriteBottomUp) goes in order into any.
std::unique_ptr<PictureWriter> OpenBmpWriter(int descriptor, int width, int height, const WriterSettings& settings,
                                             int& error);

}  // namespace orvane::codec
