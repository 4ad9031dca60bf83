// GeoSidecars: the world file, the ".prj" and GDAL's sidecar for OUTPUT's
// format and system.
#include "cli/GeoSidecars.h"

#include "codec/geo/CoordinateSystem.h"
#include "codec/geo/SlidGeoReference.h"

#include <sys/stat.h>

namespace orvane {

namespace {
bool Exists(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}
}  // namespace

std::vector<OutputSidecar> GeoSidecars(const std::string& output, codec::OutputFormat format,
                                       const codec::OutputGeoReference& geo) {
    const codec::CoordinateSystem& system = geo.coordinateSystem;
    if (format == codec::OutputFormat::Tiff) {
        if (!geo.systemInSidecar) return {};
        return {OutputSidecar{output + ".aux.xml", codec::PamText(system)}};
    }
    std::vector<OutputSidecar> sidecars = {
        OutputSidecar{codec::WorldFileNameFor(output), codec::WorldFileText(geo.placement)}};
    const std::string prj = codec::PrjNameFor(output);
    if (!system.degreesWgs84 && !system.esriWkt.empty()) {
        sidecars.push_back(OutputSidecar{prj, system.esriWkt + "\n"});
    } else if (Exists(prj)) {
        // An old ".prj" of another system would move the new world file's
        // degrees elsewhere: it is replaced with WGS 84's, with OUTPUT.
        const std::string wgs84 = system.esriWkt.empty() ? codec::Wgs84EsriWkt() : system.esriWkt;
        if (!wgs84.empty()) sidecars.push_back(OutputSidecar{prj, wgs84 + "\n"});
    }
    return sidecars;
}

}  // namespace orvane
