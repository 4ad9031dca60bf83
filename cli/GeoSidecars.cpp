// GeoSidecars: the world file's name and text for OUTPUT's format.
#include "cli/GeoSidecars.h"

#include "codec/geo/SlidGeoReference.h"

namespace orvane {

std::vector<OutputSidecar> GeoSidecars(const std::string& output, codec::OutputFormat format,
                                       const codec::OutputGeoReference& geo) {
    if (format == codec::OutputFormat::Tiff) return {};
    return {OutputSidecar{codec::WorldFileNameFor(output), codec::WorldFileText(geo.placement)}};
}

}  // namespace orvane
