// GeoReference: where a picture's rows lie on the globe, as the picture's own
// file or a world file beside it says: the latitude of the top edge of its
// first row and the height of a row, both in degrees. The batch command
// takes its latitudes from it when none are typed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orvane::codec {

class InputPicture;
class ProjSystem;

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
    NotGeographic,  // its rows are not equally spaced in latitude, or its system is unknown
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

// The coordinate system a georeference is in, as PROJ read it
// (codec/geo/CoordinateSystem.h); a world file with none stated anywhere is
// taken to be in degrees of WGS 84, and says so.
struct CoordinateSystem {
    // For messages: `EPSG:4807 "NTF (Paris)"`, or the quoted name alone of a
    // system with no authority's code; empty when none was stated.
    std::string name;
    // Its WKT (WKT2 2019) as PROJ writes it; empty when none was stated.
    std::string wkt;
    // The same as ESRI's WKT 1, the text of a ".prj" as GIS programs write it.
    std::string esriWkt;
    // The EPSG code PROJ identifies it with, 0 for none (an IAU system, one
    // of the user's own), and whether it is geographic rather than projected.
    int epsgCode = 0;
    bool geographic = false;
    // Which of its axes a file's first and second coordinates are, as GDAL's
    // sidecars write it: "2,1" when its latitude (northing) axis comes first.
    std::string axisMapping = "1,2";
    // Latitude and longitude in degrees on WGS 84, the system assumed when
    // none is stated.
    bool degreesWgs84 = true;
    bool Assumed() const { return name.empty(); }
    // The parts of the above a job's reading leaves for its output to ask
    // for (SystemPart in codec/geo/CoordinateSystem.h), and the system they
    // are worked out from; none once they are, and none to a system assumed.
    // Until then `name` lacks the code PROJ would identify.
    unsigned pendingParts = 0;
    std::shared_ptr<const ProjSystem> proj;
};

struct GeoReference {
    GeoProblem problem = GeoProblem::Absent;
    RowLatitudes rows;
    // With `rows`: the placement in the system's own units, for a GeoTIFF its
    // system as its keys state it (empty for a world file's or a sidecar's),
    // and the system as PROJ read it.
    PixelPlacement placement;
    GeoTiffSystem system;
    CoordinateSystem coordinateSystem;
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
// system's GeoKeys, pixel-is-area, as a GeoTIFF's tags give them, and the
// system as PROJ read it, for the sidecars that state it. `systemInSidecar`:
// no GeoKeys can state the system (no EPSG code), so a TIFF has it stated in
// GDAL's sidecar beside it, which GDAL reads over the tags.
struct OutputGeoReference {
    PixelPlacement placement;
    GeoTiffSystem system;
    CoordinateSystem coordinateSystem;
    bool systemInSidecar = false;
};

// The georeference of the picture file at `path`: a GeoTIFF's own tags, GDAL's
// sidecar "INPUT.aux.xml" (codec/geo/AuxXml.h) and a world file beside the
// picture (codec/geo/WorldFile.h), whose system is the sidecar's or that of
// a ".prj" beside it, in the order GDAL takes them. Its rows come out in
// degrees of latitude (codec/geo/CoordinateSystem.h).
GeoReference ReadGeoReference(const std::string& path);
// The same for a job's input, whose TIFF is then kept open for its reader
// (codec/InputPicture.h), with the parts of its system's description only
// some outputs need left for the output to ask for (DescribeParts in
// codec/geo/CoordinateSystem.h).
GeoReference ReadGeoReference(InputPicture& input);

}  // namespace orvane::codec
