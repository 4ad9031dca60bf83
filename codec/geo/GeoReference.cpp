// ReadGeoReference: the picture's own GeoTIFF tags win over a world file, which
// is the way to georeference pictures whose formats hold no coordinates; the
// no-data value is the GDAL_NODATA tag's wherever the placement comes from.
#include "codec/geo/GeoReference.h"

#include "codec/InputPicture.h"
#include "codec/geo/GdalNoData.h"
#include "codec/geo/GeoTiffTags.h"
#include "codec/geo/WorldFile.h"

namespace orvane::codec {

namespace {
GeoReference Placement(InputPicture& input) {
    GeoReference inside = ReadGeoTiffTags(input.Tiff());
    if (inside.problem != GeoProblem::Absent) return inside;
    return ReadWorldFileOf(input.Path());
}
}  // namespace

GeoReference ReadGeoReference(InputPicture& input) {
    GeoReference reference = Placement(input);
    // The tag wins over a sidecar's value, as GDAL has it.
    if (const std::optional<double> tag = ReadGdalNoData(input.Tiff())) reference.noData = tag;
    return reference;
}

GeoReference ReadGeoReference(const std::string& path) {
    InputPicture input(path);
    return ReadGeoReference(input);
}

}  // namespace orvane::codec
