// ReadGeoTiffTags over libtiff's tag interface. libtiff keeps the GeoTIFF tags
// it does not know as fields of the type the file gives them; the GeoKey
// directory in them is a flat list of shorts, four a key, read here.
#include "codec/geo/GeoTiffTags.h"

#include "base/NumberText.h"
#include "base/PrintableText.h"
#include "codec/InputPicture.h"
#include "codec/geo/CoordinateSystem.h"
#include "codec/geo/TiffDirectoryEntries.h"
#include "codec/geo/TiffTagValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <vector>

namespace orvane::codec {

namespace {
GeoReference Refused(GeoProblem problem, const std::string& why) {
    GeoReference reference;
    reference.problem = problem;
    reference.source = "its GeoTIFF tags";
    reference.reason = "its GeoTIFF tags " + why;
    return reference;
}

using Tag = TagRead;

// Why the directory cannot be read as its keys, each with its value, into
// `keys` (and those kept as doubles, from `doubles`, into `doubleKeys`); empty
// when it can. It cannot when it is no version 1 directory, holds fewer keys
// than its header counts, names one key twice with different entries, or
// keeps one of the short keys read here anywhere but in its entry (location
// 0), where GeoTIFF keeps every short, or a double one anywhere but in the
// double values.
std::string KeysProblem(const std::vector<std::uint16_t>& directory, const std::vector<double>& doubles,
                        std::map<std::uint16_t, int>& keys, std::map<std::uint16_t, double>& doubleKeys) {
    const std::string unreadable = "hold a GeoKey directory that cannot be read";
    if (directory.size() < 4 || directory[0] != 1) return unreadable;
    const std::size_t count = directory[3];
    if (4 + 4 * count > directory.size()) return unreadable;
    // Each key's entry: its location, count and value or offset.
    std::map<std::uint16_t, std::array<std::uint16_t, 3>> entries;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t* key = directory.data() + 4 + 4 * i;
        const std::array<std::uint16_t, 3> entry = {key[1], key[2], key[3]};
        const auto [known, first] = entries.emplace(key[0], entry);
        if (!first && known->second != entry)
            return "give the GeoKey " + std::to_string(key[0]) + " twice, with different values";
        switch (key[0]) {
            case kGTModelTypeGeoKey:
            case kGTRasterTypeGeoKey:
            case kGeographicTypeGeoKey:
            case kGeogGeodeticDatumGeoKey:
            case kGeogAngularUnitsGeoKey:
            case kGeogEllipsoidGeoKey:
            case kProjectedCSTypeGeoKey:
            case kProjCoordTransGeoKey:
            case kProjLinearUnitsGeoKey:
                if (key[1] != 0 || key[2] != 1) return unreadable;
                keys[key[0]] = key[3];
                break;
            case kGeogAngularUnitSizeGeoKey:
            case kGeogSemiMajorAxisGeoKey:
            case kGeogSemiMinorAxisGeoKey:
            case kGeogInvFlatteningGeoKey:
            case kProjLinearUnitSizeGeoKey:
            case kProjStdParallel1GeoKey:
            case kProjNatOriginLongGeoKey:
            case kProjNatOriginLatGeoKey:
            case kProjFalseEastingGeoKey:
            case kProjFalseNorthingGeoKey:
            case kProjCenterLongGeoKey:
            case kProjCenterLatGeoKey:
                if (key[1] != kGeoDoubleParamsTag || key[2] != 1 || key[3] >= doubles.size()) return unreadable;
                doubleKeys[key[0]] = doubles[key[3]];
                break;
            default: break;  // citations, prime meridians: not needed for the latitudes
        }
    }
    return "";
}

// The key's value, or `otherwise` when the directory does not give it.
template <typename Value>
Value KeyOr(const std::map<std::uint16_t, Value>& keys, std::uint16_t key, Value otherwise) {
    const auto found = keys.find(key);
    return found == keys.end() ? otherwise : found->second;
}

// The unit of angle of a user-defined geographic system: by EPSG code or by
// its size, degrees when the keys name none; why not when they cannot.
std::string AngularUnitOf(const std::map<std::uint16_t, int>& keys, const std::map<std::uint16_t, double>& doubles,
                          std::string& unitName, double& radiansPerUnit) {
    unitName = "degree";
    radiansPerUnit = 0.0174532925199433;
    const int unit = KeyOr(keys, kGeogAngularUnitsGeoKey, static_cast<int>(kAngularDegree));
    if (unit == kUserDefined) {
        radiansPerUnit = KeyOr(doubles, kGeogAngularUnitSizeGeoKey, 0.0);
        if (!(radiansPerUnit > 0.0) || !std::isfinite(radiansPerUnit))
            return "measure angles in a unit of their own and give it no size in radians";
        unitName = "unknown";
    } else if (!ProjSystem::AngularUnit(unit, unitName, radiansPerUnit)) {
        return "measure angles in unit " + std::to_string(unit) + ", which is no unit of angle PROJ knows";
    }
    return "";
}

// The ellipsoid of a user-defined geographic system that names no datum: by
// EPSG code, or by its semi-major axis and inverse flattening or semi-minor
// axis (a sphere when it gives neither), or WGS 84's; why not when they
// cannot.
std::string EllipsoidOf(const std::map<std::uint16_t, int>& keys, const std::map<std::uint16_t, double>& doubles,
                        double& semiMajor, double& inverseFlattening) {
    semiMajor = 6378137.0;
    inverseFlattening = 298.257223563;
    const int ellipsoid = KeyOr(keys, kGeogEllipsoidGeoKey, 0);
    if (ellipsoid != 0 && ellipsoid != kUserDefined) {
        if (!ProjSystem::Ellipsoid(ellipsoid, semiMajor, inverseFlattening))
            return "name the ellipsoid " + std::to_string(ellipsoid) + ", which PROJ does not know";
        return "";
    }
    if (doubles.count(kGeogSemiMajorAxisGeoKey) == 0) return "";
    semiMajor = doubles.at(kGeogSemiMajorAxisGeoKey);
    inverseFlattening = KeyOr(doubles, kGeogInvFlatteningGeoKey, 0.0);
    const double semiMinor = KeyOr(doubles, kGeogSemiMinorAxisGeoKey, semiMajor);
    if (doubles.count(kGeogInvFlatteningGeoKey) == 0 && semiMinor < semiMajor)
        inverseFlattening = semiMajor / (semiMajor - semiMinor);
    if (!(semiMajor > 0.0) || !std::isfinite(semiMajor) || !(inverseFlattening >= 0.0) ||
        !std::isfinite(inverseFlattening) || !(semiMinor > 0.0) || semiMinor > semiMajor)
        return "give an ellipsoid of no size or no shape";
    return "";
}

// The datum a user-defined geographic system names by EPSG code, or 0.
int DatumOf(const std::map<std::uint16_t, int>& keys) {
    const int datum = KeyOr(keys, kGeogGeodeticDatumGeoKey, 0);
    return datum == kUserDefined ? 0 : datum;
}

// The geographic system the keys put together (GeographicTypeGeoKey
// user-defined): its unit of angle, on the datum of an EPSG code or on its
// ellipsoid; why not when they cannot.
std::string UserGeographic(const std::map<std::uint16_t, int>& keys, const std::map<std::uint16_t, double>& doubles,
                           ProjSystem& system) {
    std::string unitName;
    double radiansPerUnit = 0.0, semiMajor = 0.0, inverseFlattening = 0.0;
    std::string why = AngularUnitOf(keys, doubles, unitName, radiansPerUnit);
    if (why.empty() && DatumOf(keys) == 0) why = EllipsoidOf(keys, doubles, semiMajor, inverseFlattening);
    if (!why.empty()) return why;
    system = ProjSystem::Geographic("unknown", unitName, radiansPerUnit, DatumOf(keys), semiMajor, inverseFlattening);
    if (system.Empty()) return "name the datum " + std::to_string(DatumOf(keys)) + ", which PROJ does not know";
    return "";
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A user-defined projected system the keys describe, when it is Plate
// Carree (the one projection whose rows may be equally spaced in latitude
// that GeoTIFF names by its keys): made as a PROJ string on the keys'
// ellipsoid; why not otherwise.
std::string UserProjected(const std::map<std::uint16_t, int>& keys, const std::map<std::uint16_t, double>& doubles,
                          ProjSystem& system) {
    const std::string projected = "place it in a projected coordinate system, not in latitude and longitude";
    if (KeyOr(keys, kProjCoordTransGeoKey, 0) != kTransformEquirectangular) return projected;
    const int geographic = KeyOr(keys, kGeographicTypeGeoKey, static_cast<int>(kUserDefined));
    std::string unitName;
    double radiansPerUnit = 0.0, semiMajor = 0.0, inverseFlattening = 0.0;
    std::string why = AngularUnitOf(keys, doubles, unitName, radiansPerUnit);
    if (why.empty() && (geographic != kUserDefined || DatumOf(keys) != 0)) {
        // On an EPSG system or datum: its ellipsoid, as PROJ knows it.
        ProjSystem base = geographic != kUserDefined
                              ? ProjSystem::FromCode("EPSG", geographic)
                              : ProjSystem::Geographic("unknown", unitName, radiansPerUnit, DatumOf(keys), 0, 0);
        if (!base.EllipsoidOf(semiMajor, inverseFlattening)) return projected;
    } else if (why.empty()) {
        why = EllipsoidOf(keys, doubles, semiMajor, inverseFlattening);
    }
    if (!why.empty()) return why;
    double metresPerUnit = 1.0;
    const int linear = KeyOr(keys, kProjLinearUnitsGeoKey, 9001);
    if (linear == kUserDefined) {
        metresPerUnit = KeyOr(doubles, kProjLinearUnitSizeGeoKey, 0.0);
    } else if (!ProjSystem::LinearUnit(linear, metresPerUnit)) {
        return "measure lengths in unit " + std::to_string(linear) + ", which is no unit of length PROJ knows";
    }
    if (!(metresPerUnit > 0.0) || !std::isfinite(metresPerUnit))
        return "measure lengths in a unit of their own and give it no size in metres";
    // Angles in the keys' unit of angle, PROJ's in degrees.
    const double degrees = radiansPerUnit * (180 / 3.14159265358979323846);
    const auto angle = [&](std::uint16_t key, std::uint16_t otherwise) {
        return Number(degrees * KeyOr(doubles, key, KeyOr(doubles, otherwise, 0.0)));
    };
    const std::string definition =
        "+proj=eqc +lat_ts=" + angle(kProjStdParallel1GeoKey, kProjStdParallel1GeoKey) +
        " +lat_0=" + angle(kProjCenterLatGeoKey, kProjNatOriginLatGeoKey) +
        " +lon_0=" + angle(kProjCenterLongGeoKey, kProjNatOriginLongGeoKey) +
        " +x_0=" + Number(KeyOr(doubles, kProjFalseEastingGeoKey, 0.0) * metresPerUnit) +
        " +y_0=" + Number(KeyOr(doubles, kProjFalseNorthingGeoKey, 0.0) * metresPerUnit) + " +a=" + Number(semiMajor) +
        (inverseFlattening == 0.0 ? " +b=" + Number(semiMajor) : " +rf=" + Number(inverseFlattening)) +
        " +to_meter=" + Number(metresPerUnit) + " +no_defs +type=crs";
    system = ProjSystem::FromDefinition(definition);
    return system.Empty() ? projected : "";
}

// Why the keys state no coordinate system PROJ reads into `system`; empty
// when they do. The kinds of keys this reader took before PROJ keep their
// own reasons.
std::string SystemOf(const std::map<std::uint16_t, int>& keys, const std::map<std::uint16_t, double>& doubles,
                     ProjSystem& system) {
    const auto model = keys.find(kGTModelTypeGeoKey);
    if (model == keys.end()) return "name no model type, so their coordinates may not be latitudes";
    const int projected = KeyOr(keys, kProjectedCSTypeGeoKey, 0);
    if (model->second == kModelTypeProjected) {
        if (projected == 0) return "place it in a projected coordinate system, not in latitude and longitude";
        if (projected == kUserDefined) return UserProjected(keys, doubles, system);
        system = ProjSystem::FromCode("EPSG", projected);
        if (system.Empty())
            return "place it in the projected coordinate system EPSG:" + std::to_string(projected) +
                   ", which PROJ does not know";
        return "";
    }
    if (projected != 0) return "place it in a projected coordinate system, not in latitude and longitude";
    if (model->second != kModelTypeGeographic)
        return "give the model type " + std::to_string(model->second) + ", not geographic (2)";
    const auto geographic = keys.find(kGeographicTypeGeoKey);
    if (geographic == keys.end()) return "name no geographic coordinate system";
    if (geographic->second == kUserDefined) return UserGeographic(keys, doubles, system);
    // An EPSG code is read as the registry defines it, its own unit of angle
    // whatever a units key beside it says, as GDAL reads it.
    system = ProjSystem::FromCode("EPSG", geographic->second);
    if (system.Empty())
        return "name the geographic coordinate system EPSG:" + std::to_string(geographic->second) +
               ", which PROJ does not know";
    return "";
}

// The values the GeoKeys point into, kept as they are for a copy of the
// system; the keys read here hold none of them, so they are not judged.
void ReadSystemParameters(TIFF* tiff, GeoTiffSystem& system) {
    ReadTagValues(tiff, kGeoDoubleParamsTag, TIFF_DOUBLE, system.doubles);
    const TIFFField* field = TIFFFindField(tiff, kGeoAsciiParamsTag, TIFF_ANY);
    if (field == nullptr || TIFFFieldDataType(field) != TIFF_ASCII) return;
    // A tag libtiff does not know is read with its count; one registered
    // beforehand (as a writer of GeoTIFFs does) as a plain string.
    if (!TIFFFieldPassCount(field)) {
        const char* text = nullptr;
        if (TIFFGetField(tiff, kGeoAsciiParamsTag, &text) == 1 && text != nullptr) system.ascii = text;
        return;
    }
    std::vector<char> text;
    if (ReadTagValues(tiff, kGeoAsciiParamsTag, TIFF_ASCII, text) != Tag::Read) return;
    // The text ends at its first NUL, which the count takes in.
    system.ascii.assign(text.begin(), std::find(text.begin(), text.end(), '\0'));
}

bool AllFinite(const std::vector<double>& values) {
    for (double value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

// The tags read, in this order, with the names the messages give them.
constexpr std::size_t kPlacementTags = 4;
const std::uint32_t kTagNumbers[kPlacementTags] = {kModelPixelScaleTag, kModelTiepointTag, kModelTransformationTag,
                                                   kGeoKeyDirectoryTag};
const char* const kTagNames[kPlacementTags] = {"ModelPixelScale", "ModelTiepoint", "ModelTransformation",
                                               "GeoKeyDirectory"};

// Why the page's directory and libtiff's answers `read` disagree: a tag
// stored that libtiff did not give (it drops what it cannot read), or one
// stored twice, of which libtiff gives one; empty when they agree.
std::string TagsInDoubt(TIFF* tiff, const Tag (&read)[kPlacementTags]) {
    const std::string unread = "lie in a directory that cannot be read again";
    int entries[kPlacementTags];
    if (!CountDirectoryEntries(tiff, kTagNumbers, kPlacementTags, entries)) return unread;
    for (std::size_t t = 0; t < kPlacementTags; ++t) {
        if (entries[t] > 1)
            return "hold the " + std::string(kTagNames[t]) + " tag " + std::to_string(entries[t]) + " times";
        if (entries[t] == 1 && read[t] == Tag::Absent)
            return "hold a " + std::string(kTagNames[t]) +
                   " tag that cannot be read: its count, its type or where its values lie is wrong";
        // libtiff gives only what the directory holds: a tag it gives that
        // is not found there means the directory was not read as it was.
        if (entries[t] == 0 && read[t] != Tag::Absent) return unread;
    }
    return "";
}

// `reference` with its rows in degrees, as `system` places them; refused
// when they are not equally spaced in latitude.
// The sidecar's placement, when it gives one, over the tags'.
GeoReference InDegrees(GeoReference reference, ProjSystem& system, const SidecarGeoreference& sidecar) {
    if (sidecar.placement) {
        reference.placement = *sidecar.placement;
        reference.source = sidecar.source;
    }
    const std::string why = system.RowsInDegrees(reference.placement, reference.rows);
    if (!why.empty() && !sidecar.system.empty()) {
        // The system is the sidecar's, which the message names.
        GeoReference refused = Refused(GeoProblem::NotGeographic, "");
        refused.source = sidecar.source;
        refused.reason = sidecar.source +
                         (system.Projected() ? " places it in a projected coordinate system, "
                                             : " places it in the coordinate system ") +
                         why;
        return refused;
    }
    if (!why.empty())
        return Refused(GeoProblem::NotGeographic,
                       std::string(system.Projected() ? "place it in a projected coordinate system, "
                                                      : "place it in the coordinate system ") +
                           why);
    reference.coordinateSystem = DescribedLater(std::move(system));
    return reference;
}

// Where a placement puts raster (i, j): longitude x0 + xi i + xj j,
// latitude y0 + yi i + yj j.
struct Placement {
    double x0, xi, xj, y0, yi, yj;
};

// Two coordinates that differ by rounding alone: by less than a millionth of
// a pixel, or than the last few bits of their own size (which the finest
// pixels come near: a pixel of 1e-10 degrees at 180 is 2 million of them).
bool Agree(double a, double b, double pixel) {
    constexpr double kLastBits = 16 * std::numeric_limits<double>::epsilon();
    return std::fabs(a - b) <= 1e-6 * pixel + kLastBits * std::fmax(std::fabs(a), std::fabs(b));
}

// Why the tiepoints from the `first` (numbered from 1) disagree with
// `placement` (named by `how`), which puts each tiepoint's pixel elsewhere;
// empty when they all agree.
std::string TiepointsOff(const std::vector<double>& tiepoints, std::size_t first, const Placement& p,
                         const std::string& how) {
    for (std::size_t n = first; n * 6 <= tiepoints.size(); ++n) {
        const double* t = tiepoints.data() + (n - 1) * 6;
        const double x = p.x0 + p.xi * t[0] + p.xj * t[1], y = p.y0 + p.yi * t[0] + p.yj * t[1];
        if (!Agree(x, t[3], std::fabs(p.xi) + std::fabs(p.xj)) || !Agree(y, t[4], std::fabs(p.yi) + std::fabs(p.yj)))
            return how + " put raster (" + NumberText(t[0]) + ", " + NumberText(t[1]) + ") at (" + NumberText(x) +
                   ", " + NumberText(y) + "), tiepoint " + std::to_string(n) + " at (" + NumberText(t[3]) + ", " +
                   NumberText(t[4]) + ")";
    }
    return "";
}
}  // namespace

GeoReference ReadGeoTiffTags(const std::string& path) {
    InputPicture input(path);
    return ReadGeoTiffTags(input.Tiff());
}

GeoReference ReadGeoTiffTags(TIFF* tiff, const SidecarGeoreference& sidecar) {
    if (tiff == nullptr) return GeoReference{};  // the picture's reader says what is wrong with it

    std::vector<double> scale, tiepoints, transformation;
    std::vector<std::uint16_t> directory;
    const Tag scaleTag = ReadTagValues(tiff, kModelPixelScaleTag, TIFF_DOUBLE, scale);
    const Tag tiepointTag = ReadTagValues(tiff, kModelTiepointTag, TIFF_DOUBLE, tiepoints);
    const Tag transformationTag = ReadTagValues(tiff, kModelTransformationTag, TIFF_DOUBLE, transformation);
    const Tag keyTag = ReadTagValues(tiff, kGeoKeyDirectoryTag, TIFF_SHORT, directory);
    const std::string inDoubt = TagsInDoubt(tiff, {scaleTag, tiepointTag, transformationTag, keyTag});
    if (!inDoubt.empty()) return Refused(GeoProblem::Malformed, inDoubt);
    // The sidecar places a page whose keys state its system but whose tags
    // place nothing.
    const bool tagsPlace = tiepointTag != Tag::Absent || transformationTag != Tag::Absent;
    if (!tagsPlace && (!sidecar.placement || keyTag == Tag::Absent)) return GeoReference{};
    if (scaleTag == Tag::OtherType || tiepointTag == Tag::OtherType || transformationTag == Tag::OtherType)
        return Refused(GeoProblem::Malformed, "hold a placement that is not a list of doubles");
    if (!AllFinite(scale) || !AllFinite(tiepoints) || !AllFinite(transformation))
        return Refused(GeoProblem::Malformed, "hold a placement that is not a finite number");

    std::map<std::uint16_t, int> keys;
    std::map<std::uint16_t, double> doubleKeys;
    std::string noSystem;  // why the keys state no system PROJ reads
    ProjSystem system;
    if (keyTag == Tag::Absent) {
        noSystem = "have no GeoKey directory, so their coordinates are of no known kind";
    } else {
        if (keyTag == Tag::OtherType)
            return Refused(GeoProblem::Malformed, "hold a GeoKey directory that cannot be read");
        std::vector<double> doubles;
        ReadTagValues(tiff, kGeoDoubleParamsTag, TIFF_DOUBLE, doubles);
        const std::string keysProblem = KeysProblem(directory, doubles, keys, doubleKeys);
        if (!keysProblem.empty()) return Refused(GeoProblem::Malformed, keysProblem);
        if (sidecar.system.empty()) noSystem = SystemOf(keys, doubleKeys, system);
    }
    if (!sidecar.system.empty()) {
        system = ProjSystem::FromDefinition(sidecar.system);
        if (system.Empty())
            return Refused(GeoProblem::Malformed, "are completed by " + sidecar.source + ", whose system ('" +
                                                      PrintableText(sidecar.system) + "') cannot be read");
    } else if (!noSystem.empty()) {
        return Refused(GeoProblem::NotGeographic, noSystem);
    }
    const auto raster = keys.find(kGTRasterTypeGeoKey);
    const int rasterType = raster == keys.end() ? kRasterPixelIsArea : raster->second;
    if (rasterType != kRasterPixelIsArea && rasterType != kRasterPixelIsPoint)
        return Refused(GeoProblem::Malformed, "give the raster type " + std::to_string(rasterType) +
                                                  ", neither pixel-is-area (1) nor pixel-is-point (2)");
    // Pixel-is-point places the centres of pixels: the first row's top edge is
    // then half a row above the place its pixels' coordinates name.
    const double halfRow = rasterType == kRasterPixelIsPoint ? 0.5 : 0.0;

    if (tiepointTag == Tag::Read && (tiepoints.size() < 6 || tiepoints.size() % 6 != 0))
        return Refused(GeoProblem::Malformed, "hold a ModelTiepoint of " + std::to_string(tiepoints.size()) +
                                                  " numbers, not six for each tiepoint");

    GeoReference reference;
    reference.problem = GeoProblem::None;
    reference.source = "its GeoTIFF tags";
    // The keys are the system only when the sidecar states none: the slid
    // map must not carry keys that its sidecar's system contradicts.
    if (sidecar.system.empty()) {
        reference.system.keys = directory;
        ReadSystemParameters(tiff, reference.system);
    }
    const double halfColumn = halfRow;
    if (!tagsPlace) return InDegrees(reference, system, sidecar);
    if (transformationTag == Tag::Read) {
        if (scaleTag == Tag::Read)
            return Refused(GeoProblem::Malformed, "place it twice, by ModelTransformation and by ModelPixelScale");
        if (transformation.size() != 16)
            return Refused(GeoProblem::Malformed, "hold a ModelTransformation of " +
                                                      std::to_string(transformation.size()) + " numbers, not 16");
        // Row by row: longitude = m[0] i + m[1] j + m[3], latitude = m[4] i + m[5] j + m[7].
        const std::vector<double>& m = transformation;
        if (m[1] != 0.0 || m[4] != 0.0)
            return Refused(GeoProblem::Rotated,
                           "turn the picture (its ModelTransformation mixes rows and columns): its rows do not run "
                           "along parallels");
        if (m[0] == 0.0 || m[5] == 0.0) return Refused(GeoProblem::Malformed, "give its pixels no width or no height");
        const std::string off = TiepointsOff(tiepoints, 1, {m[3], m[0], m[1], m[7], m[4], m[5]},
                                             "place it twice, differently: its ModelTransformation would");
        if (!off.empty()) return Refused(GeoProblem::Malformed, off);
        const double top = m[7] - halfRow * m[5];
        reference.placement = {m[3] - halfColumn * m[0], top, m[0], -m[5]};
        return InDegrees(reference, system, sidecar);
    }
    if (scaleTag == Tag::Absent) {
        if (tiepoints.size() > 6)
            return Refused(
                GeoProblem::Rotated,
                "place it by several tiepoints and no scale, a warp whose rows need not run along parallels");
        return Refused(GeoProblem::Malformed, "hold a tiepoint but no ModelPixelScale");
    }
    if (scale.size() < 2 || scale[0] == 0.0 || scale[1] == 0.0)
        return Refused(GeoProblem::Malformed, "hold a ModelPixelScale that gives its pixels no width or no height");
    // The first tiepoint: raster (I, J) is at latitude Y, and latitude falls
    // by the scale's second number with every row down.
    const double i = tiepoints[0], j = tiepoints[1], x = tiepoints[3], y = tiepoints[4], rowDegrees = scale[1];
    const std::string off =
        TiepointsOff(tiepoints, 2, {x - i * scale[0], scale[0], 0, y + j * rowDegrees, 0, -rowDegrees},
                     "place it by tiepoints off its ModelPixelScale: the first tiepoint and the scale would");
    if (!off.empty()) return Refused(GeoProblem::Malformed, off);
    reference.placement = {x - (i + halfColumn) * scale[0], y + (j + halfRow) * rowDegrees, scale[0], rowDegrees};
    return InDegrees(reference, system, sidecar);
}

}  // namespace orvane::codec
