// Where a slid map lies: the rows keep their places in the band, each pixel
// the input's size, and the band starts at the output's top latitude, from
// the input's own west edge. Also the world file that says so beside a
// picture whose format holds no coordinates.
#pragma once

#include "codec/geo/GeoReference.h"

#include <optional>
#include <string>

namespace orvane::codec {

// A height of `degrees` of latitude in the units of `input`'s coordinate
// system, and the northing of the latitude `latitude` in them: the one place
// where the slide's degrees become the file's own numbers. The systems read
// have rows equally spaced in latitude (codec/geo/CoordinateSystem.h), so
// that a northing is the same straight line of the latitude everywhere: the
// one through the input's first row with its rows' slope. Exact for degrees.
double UnitsOfDegrees(const GeoReference& input, double degrees);
double NorthingOfLatitude(const GeoReference& input, double latitude);

// The latitudes a slide of `height` rows used, in degrees: the band's top and
// bottom edges and the top's new latitude. `fileRows`: both edges were the
// input file's, whose row height is then kept as the file states it.
struct SlidBand {
    double top = 0.0;
    double bottom = 0.0;
    double outTop = 0.0;
    int height = 0;
    bool fileRows = false;
};

// The slid map's georeference from `input`'s (problem None): west edge and
// pixel width as the input's, top edge at band.outTop and rows of the band's
// height over its rows, in the input's units; the input's GeoKeys with
// pixel-is-area, or, for a world file's degrees, WGS 84 (EPSG:4326).
// `tiff`: it is written to a TIFF, whose GeoKeys state its system; the other
// formats state it beside them in a ".prj" of its ESRI WKT, and get no keys.
// Only the parts of the system's description the format needs are worked
// out (codec/geo/CoordinateSystem.h).
OutputGeoReference SlidGeoReference(const GeoReference& input, const SlidBand& band, bool tiff);

// The world file of `placement`: A, D, B, E, C, F, each the shortest decimal
// that reads back as the same double, one a line.
std::string WorldFileText(const PixelPlacement& placement);

// The world file a picture at `path` is given: the first name a reader looks
// for (codec/geo/WorldFile.h), "map.pgw" for "map.png", "MAP.JGW" for "MAP.JPG".
std::string WorldFileNameFor(const std::string& path);

// The ".prj" that states the system of a picture at `path`: its name with
// "prj" for its extension, in the case of its last letter ("MAP.PRJ" for
// "MAP.PNG"), the first a reader looks for (codec/geo/GeoReference.h).
std::string PrjNameFor(const std::string& path);

// GDAL's sidecar of a picture: with `system` (a TIFF whose system no GeoKey
// states), its WKT in the <SRS>, with the order of its axes in the file;
// with `noData` (a format with no place for one), the <NoDataValue> of each
// of the first `bands` bands, as GDAL_NODATA writes it.
std::string PamText(const CoordinateSystem* system, std::optional<double> noData, int bands);

}  // namespace orvane::codec
