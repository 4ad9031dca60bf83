// The georeference a GeoTIFF carries in the tags of its first page: the model
// type and coordinate system from its GeoKey directory, and where its pixels
// lie from ModelTiepoint with ModelPixelScale, or from ModelTransformation.
#pragma once

#include "codec/geo/GeoReference.h"

#include <tiffio.h>

#include <cstdint>
#include <optional>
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
    kGeogGeodeticDatumGeoKey = 2050,
    kGeogAngularUnitsGeoKey = 2054,
    kGeogAngularUnitSizeGeoKey = 2055,  // a double: radians in the unit
    kGeogEllipsoidGeoKey = 2056,
    kGeogSemiMajorAxisGeoKey = 2057,  // a double, in metres
    kGeogSemiMinorAxisGeoKey = 2058,  // a double, in metres
    kGeogInvFlatteningGeoKey = 2059,  // a double
    kProjectedCSTypeGeoKey = 3072,
    kProjCoordTransGeoKey = 3075,
    kProjLinearUnitsGeoKey = 3076,
    kProjLinearUnitSizeGeoKey = 3077,  // doubles from here: metres in the unit
    kProjStdParallel1GeoKey = 3078,    // angles in the geographic unit
    kProjNatOriginLongGeoKey = 3080,
    kProjNatOriginLatGeoKey = 3081,
    kProjFalseEastingGeoKey = 3082,  // in the linear unit
    kProjFalseNorthingGeoKey = 3083,
    kProjCenterLongGeoKey = 3088,
    kProjCenterLatGeoKey = 3089,
};
// The one user-defined projection read from its keys, Plate Carree's.
constexpr std::uint16_t kTransformEquirectangular = 17;
constexpr std::uint16_t kModelTypeProjected = 1;
constexpr std::uint16_t kModelTypeGeographic = 2;
constexpr std::uint16_t kRasterPixelIsArea = 1;
constexpr std::uint16_t kRasterPixelIsPoint = 2;
constexpr std::uint16_t kAngularDegree = 9102;
constexpr std::uint16_t kGeographicWgs84 = 4326;
constexpr std::uint16_t kUserDefined = 32767;

// Absent for a file that is no TIFF libtiff opens, or whose first page has no
// ModelTiepoint and no ModelTransformation. With pixel-is-area (the default)
// a tiepoint names the corner of its pixel; with pixel-is-point its centre.
// Malformed, never absent, for tags in doubt: one the page's directory holds
// that libtiff cannot read, or holds twice (codec/geo/TiffDirectoryEntries.h);
// a GeoKey given twice with different values; a ModelTransformation that puts
// a tiepoint's pixel elsewhere, or a tiepoint off the first one's scale.
// The keys' system is read by PROJ (codec/geo/CoordinateSystem.h): an EPSG
// code, geographic or projected, or a geographic system the keys describe
// (its unit of angle, datum or ellipsoid); its rows come out in degrees, and
// a system whose rows are not equally spaced in latitude is NotGeographic.
GeoReference ReadGeoTiffTags(const std::string& path);
// What GDAL's sidecar (codec/geo/AuxXml.h) gives a GeoTIFF, which GDAL takes
// over its tags: a system (a WKT or PROJ definition; empty for none) over
// the keys' one, a placement over the tags' one.
struct SidecarGeoreference {
    std::string system;
    std::optional<PixelPlacement> placement;
    std::string source;  // the sidecar's name, for messages
};

// The same from the current page of `tiff`, opened already (by a job's input,
// codec/InputPicture.h), with what `sidecar` gives over the tags; absent for
// null, or when neither the tags nor the sidecar place the picture. Tags in
// doubt are refused whatever the sidecar says.
GeoReference ReadGeoTiffTags(TIFF* tiff, const SidecarGeoreference& sidecar = {});

}  // namespace orvane::codec
