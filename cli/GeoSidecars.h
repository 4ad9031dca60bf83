// The files that say where OUTPUT lies when its format holds no coordinates
// (PNG, JPEG, BMP): a world file beside it, named as readers look for it,
// and a ".prj" with its system; or, for a TIFF whose system no GeoKey names,
// GDAL's sidecar stating it.
#pragma once

#include "cli/OutputReplacement.h"
#include "codec/PictureWriter.h"

#include <string>
#include <vector>

namespace orvane {

// The sidecars of an OUTPUT at `output` written as `format` and placed by
// `geo`: for a TIFF, whose own tags place it, "map.tif.aux.xml" only when
// its system is stated there (geo.systemInSidecar); otherwise its world file
// ("map.pgw" for "map.png", codec/geo/SlidGeoReference.h) and, for a system
// other than WGS 84 in degrees, "map.prj" with its ESRI WKT. An old "map.prj"
// beside an OUTPUT in WGS 84 degrees is replaced with WGS 84's, so that it
// does not move the new world file's place.
std::vector<OutputSidecar> GeoSidecars(const std::string& output, codec::OutputFormat format,
                                       const codec::OutputGeoReference& geo);

}  // namespace orvane
