// GeoSidecars: the world file, the ".prj" and GDAL's sidecar for OUTPUT's
// format, system and no-data value, and the old ones of their names to go.
#include "cli/GeoSidecars.h"

#include "base/SystemPaths.h"
#include "codec/geo/CoordinateSystem.h"
#include "codec/geo/SlidGeoReference.h"
#include "codec/geo/WorldFile.h"

#include <cctype>
#include <sys/stat.h>

namespace orvane {

namespace {
bool Exists(const std::string& path) {
    struct stat status {};
    return LinkStatus(path.c_str(), status) == 0;
}

// `path` with the part after its last dot in upper or lower case.
std::string EndingInCase(const std::string& path, bool upper) {
    std::string cased = path;
    for (std::size_t i = cased.find_last_of('.') + 1; i < cased.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(cased[i]);
        cased[i] = static_cast<char>(upper ? std::toupper(c) : std::tolower(c));
    }
    return cased;
}

// The world files of `output` in the order GDAL looks for them: each of the
// names readers know (codec/geo/WorldFile.h) with its ending in lower case,
// then in upper case, as a system that tells the two apart has them.
std::vector<std::string> WorldFilesLookedFor(const std::string& output) {
    std::vector<std::string> names;
    for (const std::string& name : codec::WorldFileNames(output))
        for (const bool upper : {false, true}) {
            const std::string cased = EndingInCase(name, upper);
            bool known = false;
            for (const std::string& listed : names) known = known || listed == cased;
            if (!known) names.push_back(cased);
        }
    return names;
}

// `path` listed to be removed where an old file (or a link) bears its name,
// and it is none of those written.
void RemoveOld(const std::string& path, std::vector<OutputSidecar>& sidecars) {
    struct stat status {};
    if (LinkStatus(path.c_str(), status) != 0 || !(S_ISREG(status.st_mode) || S_ISLNK(status.st_mode))) return;
    for (const OutputSidecar& sidecar : sidecars)
        if (sidecar.path == path || (!sidecar.removed && NameOneFile(sidecar.path.c_str(), path.c_str()))) return;
    sidecars.push_back(OutputSidecar{path, {}, true});
}

// The world file and ".prj" of a PNG, JPEG or BMP placed by `geo`.
void PlacingSidecars(const std::string& output, const codec::OutputGeoReference& geo,
                     std::vector<OutputSidecar>& sidecars) {
    const codec::CoordinateSystem& system = geo.coordinateSystem;
    sidecars.push_back(OutputSidecar{codec::WorldFileNameFor(output), codec::WorldFileText(geo.placement)});
    const std::string prj = codec::PrjNameFor(output);
    if (!system.degreesWgs84 && !system.esriWkt.empty()) {
        sidecars.push_back(OutputSidecar{prj, system.esriWkt + "\n"});
    } else if (Exists(prj)) {
        // An old ".prj" of another system would move the new world file's
        // degrees elsewhere: it is replaced with WGS 84's, with OUTPUT.
        const std::string wgs84 = system.esriWkt.empty() ? codec::Wgs84EsriWkt() : system.esriWkt;
        if (!wgs84.empty()) sidecars.push_back(OutputSidecar{prj, wgs84 + "\n"});
    }
}
}  // namespace

std::vector<OutputSidecar> GeoSidecars(const std::string& output, codec::OutputFormat format,
                                       const OutputStatements& said) {
    const bool tiff = format == codec::OutputFormat::Tiff;
    const std::string aux = output + ".aux.xml";
    std::vector<OutputSidecar> sidecars;
    if (tiff && said.geo && said.geo->systemInSidecar)
        sidecars.push_back(OutputSidecar{aux, codec::PamText(&said.geo->coordinateSystem, std::nullopt, 0)});
    if (!tiff && said.geo) PlacingSidecars(output, *said.geo, sidecars);
    // GDAL takes a PNG's, JPEG's or BMP's system from its sidecar alone, never
    // from a ".prj" (which ESRI's readers take): a system other than WGS 84's
    // degrees is stated in both, one with an EPSG code as the registry has it.
    const codec::CoordinateSystem* system = nullptr;
    codec::CoordinateSystem registered;
    if (!tiff && said.geo && !said.geo->coordinateSystem.degreesWgs84 && !said.geo->coordinateSystem.wkt.empty()) {
        system = &said.geo->coordinateSystem;
        if (system->epsgCode != 0) registered = codec::EpsgSystem(system->epsgCode);
        if (!registered.wkt.empty()) system = &registered;
    }
    if (!tiff && (system != nullptr || said.noData))
        sidecars.push_back(OutputSidecar{aux, codec::PamText(system, said.noData, said.dataBands)});

    RemoveOld(aux, sidecars);
    // A TIFF's GeoTIFF tags come before any world file or table of GDAL's.
    if (tiff && said.geo) return sidecars;
    const std::string written = said.geo ? codec::WorldFileNameFor(output) : std::string();
    for (const std::string& name : WorldFilesLookedFor(output)) {
        if (name == written) break;
        RemoveOld(name, sidecars);
    }
    if (!said.geo && (tiff || format == codec::OutputFormat::Jpeg)) {
        const std::string prj = codec::PrjNames(output).back();  // the stem and "prj"
        const std::string stem = prj.substr(0, prj.size() - 3);
        RemoveOld(stem + "tab", sidecars);
        RemoveOld(stem + "TAB", sidecars);
    }
    return sidecars;
}

}  // namespace orvane
