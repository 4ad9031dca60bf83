// ReadGeoReference, in the order GDAL reads a picture's georeference: GDAL's
// sidecar over a GeoTIFF's own tags (its system over the keys', its
// placement over the tags'), and over a world file for TIFF and JPEG, under
// it for the other formats. A world file's system is the sidecar's, or a
// ".prj" beside it, or degrees of WGS 84 when neither states one. The no-data
// value is the GDAL_NODATA tag's, or the sidecar's, wherever the placement
// comes from.
#include "codec/geo/GeoReference.h"

#include "base/FileNames.h"
#include "base/PrintableText.h"
#include "codec/InputPicture.h"
#include "codec/geo/AuxXml.h"
#include "codec/geo/CoordinateSystem.h"
#include "codec/geo/GdalNoData.h"
#include "codec/geo/GeoTiffTags.h"
#include "codec/geo/SidecarText.h"
#include "codec/geo/WorldFile.h"

#include <optional>

namespace orvane::codec {

namespace {
// A ".prj" holds one WKT; the longest PROJ writes is a few KiB.
constexpr std::size_t kMostPrjBytes = 64u << 10;

GeoReference Refused(GeoProblem problem, const std::string& source, const std::string& why) {
    GeoReference reference;
    reference.problem = problem;
    reference.source = source;
    reference.reason = source + " " + why;
    return reference;
}

std::string SidecarName(const AuxXml& aux) { return "GDAL's sidecar '" + aux.path + "'"; }

// `reference`, placed in the system's own units, with its rows in degrees of
// `definition` (read by PROJ); `stated` names where it is stated.
GeoReference InSystem(GeoReference reference, const std::string& definition, const std::string& stated) {
    ProjSystem system = ProjSystem::FromDefinition(definition);
    if (system.Empty())
        return Refused(GeoProblem::Malformed, reference.source,
                       "is in a coordinate system that cannot be read ('" + PrintableText(definition) + "' in " +
                           stated + ")");
    const std::string why = system.RowsInDegrees(reference.placement, reference.rows);
    if (!why.empty())
        return Refused(GeoProblem::NotGeographic, reference.source,
                       std::string(system.Projected() ? "is in a projected coordinate system, "
                                                      : "is in the coordinate system ") +
                           why + " (" + stated + ")");
    reference.coordinateSystem = DescribedLater(std::move(system));
    return reference;
}

// The ".prj" beside the picture at `path` (its name with ".prj" for its
// extension, in the extension's case, then in lower case): its text, or why
// it cannot be read; `name` is empty when there is none.
std::string ReadPrj(const std::string& path, std::string& name, std::string& text) {
    for (const std::string& candidate : PrjNames(path)) {
        bool there = false;
        std::string why = LookedFor(candidate, there);
        if (!why.empty() || !there) {
            if (!why.empty()) {
                name = candidate;
                return why;
            }
            continue;
        }
        name = candidate;
        if (!ReadSidecarText(candidate, kMostPrjBytes, "more than one coordinate system takes", text, why)) return why;
        return "";
    }
    return "";
}

// The placement of GDAL's sidecar, refused when it turns the rows.
GeoReference FromSidecar(const AuxXml& aux) {
    const std::array<double, 6>& t = *aux.geoTransform;
    const std::string source = SidecarName(aux);
    if (t[2] != 0.0 || t[4] != 0.0)
        return Refused(GeoProblem::Rotated, source,
                       "turns the picture (its GeoTransform mixes rows and columns): its rows do not run along "
                       "parallels");
    if (t[1] == 0.0 || t[5] == 0.0)
        return Refused(GeoProblem::Malformed, source, "gives its pixels no width or no height");
    GeoReference reference;
    reference.problem = GeoProblem::None;
    reference.source = source;
    reference.placement = {t[0], t[3], t[1], -t[5]};
    reference.rows = {t[3], -t[5]};
    return reference;
}

// The world file's rows in the system the sidecar or a ".prj" states.
GeoReference WorldFileInItsSystem(GeoReference reference, const AuxXml& aux, const std::string& picture) {
    if (!aux.system.empty()) return InSystem(reference, aux.system, SidecarName(aux));
    std::string prj, text;
    const std::string why = ReadPrj(picture, prj, text);
    if (!why.empty()) return Refused(GeoProblem::Malformed, "the coordinate system's file '" + prj + "'", why);
    if (prj.empty()) return reference;  // degrees of WGS 84, assumed
    return InSystem(reference, text, "'" + prj + "'");
}
}  // namespace

GeoReference ReadGeoReference(InputPicture& input) {
    const ProjReading reading;
    AuxXml aux;
    const std::string auxProblem = ReadAuxXml(input.Path(), aux);
    if (!auxProblem.empty()) return Refused(GeoProblem::Malformed, SidecarName(aux), auxProblem);
    std::optional<PixelPlacement> sidecarPlacement;
    GeoReference sidecar;
    if (aux.geoTransform) {
        sidecar = FromSidecar(aux);
        if (sidecar.problem != GeoProblem::None) return sidecar;
        sidecarPlacement = sidecar.placement;
    }
    const PictureFormat format = input.Format();
    GeoReference reference;
    if (format == PictureFormat::Tiff)
        reference = ReadGeoTiffTags(input.Tiff(), {aux.system, sidecarPlacement, SidecarName(aux)});
    if (reference.problem == GeoProblem::Absent) {
        // GDAL's readers of TIFF and JPEG take the sidecar's placement over a
        // world file; those of PNG, BMP and GIF the world file's.
        const bool sidecarFirst = format == PictureFormat::Tiff || format == PictureFormat::Jpeg;
        if (!(sidecarFirst && aux.geoTransform)) reference = ReadWorldFileOf(input.Path());
        if (reference.problem == GeoProblem::None) {
            reference = WorldFileInItsSystem(reference, aux, input.Path());
        } else if (reference.problem == GeoProblem::Absent && aux.geoTransform) {
            reference = aux.system.empty() ? sidecar : InSystem(sidecar, aux.system, SidecarName(aux));
        }
    }
    // A system refused because PROJ itself could not be opened says so.
    const std::string unopened = reading.Problem();
    if (reference.problem != GeoProblem::None && reference.problem != GeoProblem::Absent && !unopened.empty())
        reference.reason = unopened;
    // GDAL_NODATA wins over the sidecar's value, as GDAL has it.
    const std::optional<double> tag = ReadGdalNoData(input.Tiff());
    reference.noData = tag ? tag : aux.noData;
    return reference;
}

GeoReference ReadGeoReference(const std::string& path) {
    InputPicture input(path);
    GeoReference reference = ReadGeoReference(input);
    DescribeParts(reference.coordinateSystem, kWholeSystem);
    return reference;
}

}  // namespace orvane::codec
