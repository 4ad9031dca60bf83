// GeoReference: where a picture's rows lie on the globe, as the picture's own
// file or a world file beside it says: the latitude of the top edge of its
// first row and the height of a row, both in degrees. The batch command
// takes its latitudes from it when none are typed.
#pragma once

#include <string>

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

struct GeoReference {
    GeoProblem problem = GeoProblem::Absent;
    RowLatitudes rows;
    // Where it came from, for a message: "its GeoTIFF tags" or the world
    // file's path.
    std::string source;
    // For a problem: why, in a phrase.
    std::string reason;
};

// The georeference of the picture file at `path`: a GeoTIFF's own tags first,
// and when the picture carries none, a world file beside it (codec/geo/WorldFile.h).
GeoReference ReadGeoReference(const std::string& path);
// The same for a job's input, whose TIFF is then kept open for its reader
// (codec/InputPicture.h).
GeoReference ReadGeoReference(InputPicture& input);

}  // namespace orvane::codec
