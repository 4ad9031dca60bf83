// The files that say where OUTPUT lies when its format holds no coordinates
// (PNG, JPEG, BMP): a world file beside it, named as readers look for it,
// and a ".prj" with its system; or, for a TIFF whose system no GeoKey names,
// GDAL's sidecar stating it; GDAL's sidecar declaring the no-data value of a
// format with no place for one. And the old ones of those names that would
// tell of the new OUTPUT what only the file it replaces held.
#pragma once

#include "cli/OutputReplacement.h"
#include "codec/PictureWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace orvane {

// What OUTPUT states beside it: where it lies (none for a picture of no
// known place, or with --no-georeference) and, for PNG, JPEG and BMP, the
// no-data value its first `dataBands` bands declare (none where nothing is
// declared; a TIFF holds its own).
struct OutputStatements {
    std::optional<codec::OutputGeoReference> geo;
    std::optional<double> noData;
    int dataBands = 0;
};

// The sidecars of an OUTPUT at `output` written as `format`, in the order
// they are replaced:
// - placed by `said.geo`: for a TIFF, whose own tags place it,
//   "map.tif.aux.xml" only when its system is stated there
//   (geo.systemInSidecar); otherwise its world file ("map.pgw" for
//   "map.png", codec/geo/SlidGeoReference.h) and, for a system other than
//   WGS 84 in degrees, "map.prj" with its ESRI WKT. An old "map.prj" beside
//   an OUTPUT in WGS 84 degrees is replaced with WGS 84's, so that it does
//   not move the new world file's place;
// - with `said.noData`, for PNG, JPEG and BMP, "map.png.aux.xml" declaring it;
// - removed (OutputSidecar::removed), the old files there that GDAL would
//   read for the new OUTPUT and this job does not write: "map.png.aux.xml"
//   (its placement and no-data values come before the file's own), the
//   world files it looks for before the one written, or all of them where
//   none is (a TIFF's too, where it has no GeoTIFF tags), and, where a JPEG
//   or a TIFF gets no placement, the MapInfo table "map.tab" it would read.
//   Only what is there is listed: a regular file or a symbolic link.
std::vector<OutputSidecar> GeoSidecars(const std::string& output, codec::OutputFormat format,
                                       const OutputStatements& said);

}  // namespace orvane
