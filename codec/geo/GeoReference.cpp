// ReadGeoReference: the picture's own GeoTIFF tags win over a world file, which
// is the way to georeference pictures whose formats hold no coordinates.
#include "codec/geo/GeoReference.h"

#include "codec/InputPicture.h"
#include "codec/geo/GeoTiffTags.h"
#include "codec/geo/WorldFile.h"

namespace orvane::codec {

GeoReference ReadGeoReference(InputPicture& input) {
    GeoReference inside = ReadGeoTiffTags(input.Tiff());
    if (inside.problem != GeoProblem::Absent) return inside;
    return ReadWorldFileOf(input.Path());
}

GeoReference ReadGeoReference(const std::string& path) {
    InputPicture input(path);
    return ReadGeoReference(input);
}

}  // namespace orvane::codec
