// ReadGeoReference: the picture's own GeoTIFF tags win over a world file, which
// is the way to georeference pictures whose formats hold no coordinates.
#include "codec/geo/GeoReference.h"

#include "codec/geo/GeoTiffTags.h"
#include "codec/geo/WorldFile.h"

namespace orvane::codec {

GeoReference ReadGeoReference(const std::string& path) {
    GeoReference inside = ReadGeoTiffTags(path);
    if (inside.problem != GeoProblem::Absent) return inside;
    return ReadWorldFileOf(path);
}

}  // namespace orvane::codec
