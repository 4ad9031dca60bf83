// The georeference a GeoTIFF carries in the tags of its first page: the model
// type and coordinate system from its GeoKey directory, and where its pixels
// lie from ModelTiepoint with ModelPixelScale, or from ModelTransformation.
#pragma once

#include "codec/geo/GeoReference.h"

#include <tiffio.h>

#include <cstdint>
#include <string>

namespace orvane::codec {

// The tags' numbers, as GeoTIFF registers them.
enum GeoTiffTag : std::uint32_t {
    kModelPixelScaleTag = 33550,
    kModelTiepointTag = 33922,
    kModelTransformationTag = 34264,
    kGeoKeyDirectoryTag = 34735,
    kGeoDoubleParamsTag = 34736,
    kGeoAsciiParamsTag = 34737,
};

// The keys read from the GeoKey directory, and the values meant here.
enum GeoKey : std::uint16_t {
    kGTModelTypeGeoKey = 1024,
    kGTRasterTypeGeoKey = 1025,
    kGeographicTypeGeoKey = 2048,
    kGeogAngularUnitsGeoKey = 2054,
    kProjectedCSTypeGeoKey = 3072,
};
constexpr std::uint16_t kModelTypeProjected = 1;
constexpr std::uint16_t kModelTypeGeographic = 2;
constexpr std::uint16_t kRasterPixelIsArea = 1;
constexpr std::uint16_t kRasterPixelIsPoint = 2;
constexpr std::uint16_t kAngularDegree = 9102;
constexpr std::uint16_t kGeographicWgs84 = 4326;

// Absent for a file that is no TIFF libtiff opens, or whose first page has no
// ModelTiepoint and no ModelTransformation. With pixel-is-area (the default)
// a tiepoint names the corner of its pixel; with pixel-is-point its centre.
// Malformed, never absent, for tags in doubt: one the page's directory holds
// that libtiff cannot read, or holds twice (codec/geo/TiffDirectoryEntries.h);
// a GeoKey given twice with different values; a ModelTransformation that puts
// a tiepoint's pixel elsewhere, or a tiepoint off the first one's scale.
GeoReference ReadGeoTiffTags(const std::string& path);
// The same from the current page of `tiff`, opened already (by a job's input,
// codec/InputPicture.h); absent for null.
GeoReference ReadGeoTiffTags(TIFF* tiff);

}  // namespace orvane::codec
