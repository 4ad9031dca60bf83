// ReadGeoTiffTags over libtiff's tag interface. libtiff keeps the GeoTIFF tags
// it does not know as fields of the type the file gives them; the GeoKey
// directory in them is a flat list of shorts, four a key, read here.
#include "codec/geo/GeoTiffTags.h"

#include "codec/InputPicture.h"

#include <cmath>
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

enum class Tag { Absent, Read, OtherType };

// The values of `tag` in the page, when the file gives them as `type`.
template <typename Value>
Tag ReadTag(TIFF* tiff, std::uint32_t tag, TIFFDataType type, std::vector<Value>& values) {
    const TIFFField* field = TIFFFindField(tiff, tag, TIFF_ANY);
    if (field == nullptr) return Tag::Absent;
    if (!TIFFFieldPassCount(field) || TIFFFieldDataType(field) != type) return Tag::OtherType;
    const Value* data = nullptr;
    std::uint32_t count = 0;
    int fetched = 0;
    if (TIFFFieldReadCount(field) == TIFF_VARIABLE2) {
        fetched = TIFFGetField(tiff, tag, &count, &data);
    } else {
        std::uint16_t shortCount = 0;
        fetched = TIFFGetField(tiff, tag, &shortCount, &data);
        count = shortCount;
    }
    if (fetched == 0) return Tag::Absent;
    if (data == nullptr) count = 0;
    values.assign(data, data + count);
    return Tag::Read;
}

// The directory's keys read here, each with its value; false when the
// directory is no version 1 directory, holds fewer keys than its header
// counts, or keeps one of those keys anywhere but in its entry (location 0),
// where GeoTIFF keeps every short.
bool ReadKeys(const std::vector<std::uint16_t>& directory, std::map<std::uint16_t, int>& keys) {
    if (directory.size() < 4 || directory[0] != 1) return false;
    const std::size_t count = directory[3];
    if (4 + 4 * count > directory.size()) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t* key = directory.data() + 4 + 4 * i;
        switch (key[0]) {
            case kGTModelTypeGeoKey:
            case kGTRasterTypeGeoKey:
            case kGeographicTypeGeoKey:
            case kGeogAngularUnitsGeoKey:
            case kProjectedCSTypeGeoKey:
                if (key[1] != 0 || key[2] != 1) return false;
                keys[key[0]] = key[3];
                break;
            default: break;  // citations, datums, ellipsoids: not needed for the latitudes
        }
    }
    return true;
}

// Why the keys do not say the page is in latitude and longitude, in degrees;
// empty when they do.
std::string NotGeographic(const std::map<std::uint16_t, int>& keys) {
    const auto model = keys.find(kGTModelTypeGeoKey);
    if (model == keys.end()) return "name no model type, so their coordinates may not be latitudes";
    if (model->second == kModelTypeProjected || keys.count(kProjectedCSTypeGeoKey) != 0)
        return "place it in a projected coordinate system, not in latitude and longitude";
    if (model->second != kModelTypeGeographic)
        return "give the model type " + std::to_string(model->second) + ", not geographic (2)";
    if (keys.count(kGeographicTypeGeoKey) == 0) return "name no geographic coordinate system";
    const auto units = keys.find(kGeogAngularUnitsGeoKey);
    if (units != keys.end() && units->second != kAngularDegree)
        return "measure angles in unit " + std::to_string(units->second) + ", not in degrees (9102)";
    return "";
}

bool AllFinite(const std::vector<double>& values) {
    for (double value : values)
        if (!std::isfinite(value)) return false;
    return true;
}
}  // namespace

GeoReference ReadGeoTiffTags(const std::string& path) {
    InputPicture input(path);
    return ReadGeoTiffTags(input.Tiff());
}

GeoReference ReadGeoTiffTags(TIFF* tiff) {
    if (tiff == nullptr) return GeoReference{};  // the picture's reader says what is wrong with it

    std::vector<double> scale, tiepoints, transformation;
    std::vector<std::uint16_t> directory;
    const Tag scaleTag = ReadTag(tiff, kModelPixelScaleTag, TIFF_DOUBLE, scale);
    const Tag tiepointTag = ReadTag(tiff, kModelTiepointTag, TIFF_DOUBLE, tiepoints);
    const Tag transformationTag = ReadTag(tiff, kModelTransformationTag, TIFF_DOUBLE, transformation);
    const Tag keyTag = ReadTag(tiff, kGeoKeyDirectoryTag, TIFF_SHORT, directory);
    if (tiepointTag == Tag::Absent && transformationTag == Tag::Absent) return GeoReference{};
    if (scaleTag == Tag::OtherType || tiepointTag == Tag::OtherType || transformationTag == Tag::OtherType)
        return Refused(GeoProblem::Malformed, "hold a placement that is not a list of doubles");
    if (!AllFinite(scale) || !AllFinite(tiepoints) || !AllFinite(transformation))
        return Refused(GeoProblem::Malformed, "hold a placement that is not a finite number");

    if (keyTag == Tag::Absent)
        return Refused(GeoProblem::NotGeographic,
                       "have no GeoKey directory, so their coordinates are of no known kind");
    std::map<std::uint16_t, int> keys;
    if (keyTag == Tag::OtherType || !ReadKeys(directory, keys))
        return Refused(GeoProblem::Malformed, "hold a GeoKey directory that cannot be read");
    const std::string notGeographic = NotGeographic(keys);
    if (!notGeographic.empty()) return Refused(GeoProblem::NotGeographic, notGeographic);
    const auto raster = keys.find(kGTRasterTypeGeoKey);
    const int rasterType = raster == keys.end() ? kRasterPixelIsArea : raster->second;
    if (rasterType != kRasterPixelIsArea && rasterType != kRasterPixelIsPoint)
        return Refused(GeoProblem::Malformed, "give the raster type " + std::to_string(rasterType) +
                                                  ", neither pixel-is-area (1) nor pixel-is-point (2)");
    // Pixel-is-point places the centres of pixels: the first row's top edge is
    // then half a row above the place its pixels' coordinates name.
    const double halfRow = rasterType == kRasterPixelIsPoint ? 0.5 : 0.0;

    GeoReference reference;
    reference.problem = GeoProblem::None;
    reference.source = "its GeoTIFF tags";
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
        reference.rows.rowDegrees = -m[5];
        reference.rows.top = m[7] - halfRow * m[5];
        return reference;
    }
    if (tiepoints.size() < 6 || tiepoints.size() % 6 != 0)
        return Refused(GeoProblem::Malformed, "hold a ModelTiepoint of " + std::to_string(tiepoints.size()) +
                                                  " numbers, not six for each tiepoint");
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
    const double j = tiepoints[1], y = tiepoints[4], rowDegrees = scale[1];
    reference.rows.rowDegrees = rowDegrees;
    reference.rows.top = y + (j + halfRow) * rowDegrees;
    return reference;
}

}  // namespace orvane::codec
