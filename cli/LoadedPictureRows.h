// LoadedPictureRows: a picture loaded whole (the formats only the whole
// decoders read) handed to the sample slide as 8-bit RGBA rows from the top,
// so that every PNG and TIFF output goes the same way, whatever read it.
#pragma once

#include "codec/SampleRows.h"
#include "raster/VideoBuffer.h"

#include <memory>

namespace orvane {

// Rows of `picture`, which must outlive them; alpha as loaded (0 or 255).
std::unique_ptr<codec::SampleRows> LoadedPictureRows(const VideoBuffer& picture);

}  // namespace orvane
