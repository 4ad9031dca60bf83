// ReadGeoTiffTags over libtiff's tag interface. libtiff keeps the GeoTIFF tags
// it does not know as fields of the type the file gives them; the GeoKey
// directory in them is a flat list of shorts, four a key, read here.
#include "codec/geo/GeoTiffTags.h"

#include "base/NumberText.h"
#include "codec/InputPicture.h"
#include "codec/geo/TiffDirectoryEntries.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// Why the directory cannot be read as its keys, each with its value, into
// `keys`; empty when it can. It cannot when it is no version 1 directory,
// holds fewer keys than its header counts, names one key twice with
// different entries, or keeps one of the keys read here anywhere but in its
// entry (location 0), where GeoTIFF keeps every short.
std::string KeysProblem(const std::vector<std::uint16_t>& directory, std::map<std::uint16_t, int>& keys) {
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
            case kGeogAngularUnitsGeoKey:
            case kProjectedCSTypeGeoKey:
                if (key[1] != 0 || key[2] != 1) return unreadable;
                keys[key[0]] = key[3];
                break;
            default: break;  // citations, datums, ellipsoids: not needed for the latitudes
        }
    }
    return "";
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

// The values the GeoKeys point into, kept as they are for a copy of the
// system; the keys read here hold none of them, so they are not judged.
void ReadSystemParameters(TIFF* tiff, GeoTiffSystem& system) {
    ReadTag(tiff, kGeoDoubleParamsTag, TIFF_DOUBLE, system.doubles);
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
    if (ReadTag(tiff, kGeoAsciiParamsTag, TIFF_ASCII, text) != Tag::Read) return;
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

GeoReference ReadGeoTiffTags(TIFF* tiff) {
    if (tiff == nullptr) return GeoReference{};  // the picture's reader says what is wrong with it

    std::vector<double> scale, tiepoints, transformation;
    std::vector<std::uint16_t> directory;
    const Tag scaleTag = ReadTag(tiff, kModelPixelScaleTag, TIFF_DOUBLE, scale);
    const Tag tiepointTag = ReadTag(tiff, kModelTiepointTag, TIFF_DOUBLE, tiepoints);
    const Tag transformationTag = ReadTag(tiff, kModelTransformationTag, TIFF_DOUBLE, transformation);
    const Tag keyTag = ReadTag(tiff, kGeoKeyDirectoryTag, TIFF_SHORT, directory);
    const std::string inDoubt = TagsInDoubt(tiff, {scaleTag, tiepointTag, transformationTag, keyTag});
    if (!inDoubt.empty()) return Refused(GeoProblem::Malformed, inDoubt);
    if (tiepointTag == Tag::Absent && transformationTag == Tag::Absent) return GeoReference{};
    if (scaleTag == Tag::OtherType || tiepointTag == Tag::OtherType || transformationTag == Tag::OtherType)
        return Refused(GeoProblem::Malformed, "hold a placement that is not a list of doubles");
    if (!AllFinite(scale) || !AllFinite(tiepoints) || !AllFinite(transformation))
        return Refused(GeoProblem::Malformed, "hold a placement that is not a finite number");

    if (keyTag == Tag::Absent)
        return Refused(GeoProblem::NotGeographic,
                       "have no GeoKey directory, so their coordinates are of no known kind");
    std::map<std::uint16_t, int> keys;
    if (keyTag == Tag::OtherType) return Refused(GeoProblem::Malformed, "hold a GeoKey directory that cannot be read");
    const std::string keysProblem = KeysProblem(directory, keys);
    if (!keysProblem.empty()) return Refused(GeoProblem::Malformed, keysProblem);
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

    if (tiepointTag == Tag::Read && (tiepoints.size() < 6 || tiepoints.size() % 6 != 0))
        return Refused(GeoProblem::Malformed, "hold a ModelTiepoint of " + std::to_string(tiepoints.size()) +
                                                  " numbers, not six for each tiepoint");

    GeoReference reference;
    reference.problem = GeoProblem::None;
    reference.source = "its GeoTIFF tags";
    reference.system.keys = directory;
    ReadSystemParameters(tiff, reference.system);
    const double halfColumn = halfRow;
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
        reference.rows.rowDegrees = -m[5];
        reference.rows.top = m[7] - halfRow * m[5];
        reference.placement = {m[3] - halfColumn * m[0], reference.rows.top, m[0], reference.rows.rowDegrees};
        return reference;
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
    reference.rows.rowDegrees = rowDegrees;
    reference.rows.top = y + (j + halfRow) * rowDegrees;
    reference.placement = {x - (i + halfColumn) * scale[0], reference.rows.top, scale[0], rowDegrees};
    return reference;
}

}  // namespace orvane::codec
