// The files that say where OUTPUT lies when its format holds no coordinates
// (PNG, JPEG, BMP): a world file beside it, named as readers look for it.
#pragma once

#include "cli/OutputReplacement.h"
#include "codec/PictureWriter.h"

#include <string>
#include <vector>

namespace orvane {

// The sidecars of an OUTPUT at `output` written as `format` and placed by
// `geo`: none for a TIFF, whose own tags place it; otherwise its world file
// ("map.pgw" for "map.png", codec/geo/SlidGeoReference.h). A system other
// than WGS 84 in degrees would also have its .prj, once the coordinate
// system is known as text.
std::vector<OutputSidecar> GeoSidecars(const std::string& output, codec::OutputFormat format,
                                       const codec::OutputGeoReference& geo);

}  // namespace orvane
