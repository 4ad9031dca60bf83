// The batch command's TIFF output: 8-bit RGBA with unassociated alpha,
// deflated in strips, written from the top; BigTIFF when a classic TIFF's
// 32-bit offsets might not reach the end.
#pragma once

#include "codec/PictureWriter.h"

#include <cstdint>
#include <memory>

namespace orvane::codec {

// Whether a width x height picture is written as BigTIFF: decided from its
// uncompressed size, since the compressed size is known only at the end.
bool TiffNeedsBigTiff(std::int64_t width, std::int64_t height);

// Creates or empties the file at `path` for a width x height picture. Null,
// with `error` set to an errno, when it cannot: ESPIPE for a pipe or anything
// else that cannot seek (the header's last fields are written at the end),
// EINVAL for no pixels.
std::unique_ptr<PictureWriter> OpenTiffWriter(const char* path, int width, int height, const WriterSettings& settings,
                                              int& error);

}  // namespace orvane::codec
