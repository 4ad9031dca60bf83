// INPUT read whole by the codec's own decoder where the whole-picture reader
// (raster/PictureIo.h) would decode it otherwise than the Linux build does.
// On Windows, whose whole-picture reader is the system's (the dialog's), a
// JPEG that does not stream (progressive) is decoded so, as the Linux
// build's reader decodes it, into the picture that reader would give; on
// POSIX that reader is the codec's already, and nothing is read here.
#pragma once

#include "raster/PictureIo.h"
#include "raster/VideoBuffer.h"

#include <optional>
#include <string>

namespace orvane {

// How reading `path` into `picture` went, errors as errno values; empty when
// the whole-picture reader is to read it.
std::optional<ReadError> ReadWholeByCodec(VideoBuffer& picture, const std::string& path);

}  // namespace orvane
