// INPUT read whole by the layer's own decoder (platform/ole/PictureDecoder.h,
// over the codec libraries) where the whole-picture reader (raster/PictureIo.h)
// would decode it otherwise than the Linux build does. On Windows, whose
// whole-picture reader is the system's (the dialog's), every picture read
// whole is decoded so, into the picture the Linux build's reader would give,
// with its refusals; on POSIX that reader is the layer's decoder already,
// and nothing is read here.
#pragma once

#include "raster/PictureIo.h"
#include "raster/VideoBuffer.h"

#include <optional>
#include <string>

namespace orvane {

// How reading `path` into `picture` went, errors as errno values; empty when
// the whole-picture reader is to read it (on Windows, a file that cannot be
// opened, which that reader refuses with the system's reason).
std::optional<ReadError> ReadWholeByCodec(VideoBuffer& picture, const std::string& path);

}  // namespace orvane
