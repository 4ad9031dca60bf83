// The batch command's PNG output: 8-bit RGBA words, or 8- or 16-bit samples
// of grey, grey + alpha, RGB or RGBA, deflated in bands of rows on as many
// threads as it is given, the file's bytes the same for any number.
#pragma once

#include "codec/PictureWriter.h"

#include <memory>

namespace orvane::codec {

// Creates or empties the file at `path` for a width x height picture. Null,
// with `error` set to an errno, when it cannot (EINVAL for no pixels, or
// settings.samples signed or float, which PNG cannot hold).
std::unique_ptr<PictureWriter> OpenPngWriter(const char* path, int width, int height, const WriterSettings& settings,
                                             int& error);

}  // namespace orvane::codec
