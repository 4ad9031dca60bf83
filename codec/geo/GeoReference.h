// GeoReference: where a picture's rows lie on the globe, as the picture's own
// file or a world file beside it says: the latitude of the top edge of its
// first row and the height of a row, both in degrees. The batch command
// takes its latitudes from it when none are typed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvane::codec {

class InputPicture;

// The rows of a picture in latitude: north-up pictures have a positive
// rowDegrees (each row lies further south than the one above it).
struct RowLatitudes {
    double top = 0.0;         // of the top edge of the first row
    double rowDegrees = 0.0;  // from one row's top edge to the next one's, southwards
    // The latitude of the bottom edge of the last of `rows` rows.
    double BottomOf(int rows) const { return top - rowDegrees * rows; }
};

enum class GeoProblem {
    None,           // `rows` holds the picture's latitudes
    Absent,         // the picture has no georeference
    NotGeographic,  // its coordinates are not latitude and longitude in degrees
    Rotated,        // its rows do not run along parallels
    Malformed,      // a georeference that cannot be read as one
};

// Where the pixels lie in the coordinate system's own units: the west edge
// of the first column, the top edge of the first row, and a pixel's width
// and height (positive southwards when north is up), whatever corner or
// centre the file itself names.
struct PixelPlacement {
    double west = 0.0;
    double top = 0.0;
    double pixelWidth = 0.0;
    double pixelHeight = 0.0;
};

// The coordinate system as a GeoTIFF states it: its GeoKey directory and the
// double and ASCII values its keys point into, as the file holds them.
struct GeoTiffSystem {
    std::vector<std::uint16_t> keys;
    std::vector<double> doubles;
    std::string ascii;
};

struct GeoReference {
    GeoProblem problem = GeoProblem::Absent;
    RowLatitudes rows;
    // With `rows`: the placement, and for a GeoTIFF its system (empty for a
    // world file, whose coordinates are degrees of WGS 84).
    PixelPlacement placement;
    GeoTiffSystem system;
    // Where it came from, for a message: "its GeoTIFF tags" or the world
    // file's path.
    std::string source;
    // For a problem: why, in a phrase.
    std::string reason;
    // The value that marks pixels holding no data: the GDAL_NODATA tag's,
    // or else the PAM sidecar's <NoDataValue> (the tag wins, as in GDAL);
    // none when neither gives one. Read whatever the placement's problem.
    std::optional<double> noData;
};

// Where a slid map lies, for its writer: its pixels' placement and its
// system's GeoKeys, pixel-is-area, as a GeoTIFF's tags give them.
struct OutputGeoReference {
    PixelPlacement placement;
    GeoTiffSystem system;
};

// The georeference of the picture file at `path`: a GeoTIFF's own tags first,
// and when the picture carries none, a world file beside it (codec/geo/WorldFile.h).
GeoReference ReadGeoReference(const std::string& path);
// The same for a job's input, whose TIFF is then kept open for its reader
// (codec/InputPicture.h).
GeoReference ReadGeoReference(InputPicture& input);

}  // namespace orvane::codec
