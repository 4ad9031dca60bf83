// FindFileLatitudes over the codec's georeference readers: a GeoTIFF's tags,
// GDAL's sidecar or a world file beside INPUT.
#include "cli/EdgeLatitudes.h"

#include "cli/SlideJob.h"
#include "cli/SlideOutcomes.h"
#include "cli/SlideSource.h"
#include "codec/InputPicture.h"
#include "codec/geo/GeoReference.h"

#include <new>

namespace orvane {

std::optional<SlideOutcome> FindFileLatitudes(const SlideOptions& options, SlideJob& job, SlideSource& source) {
    const bool typed = options.latTop && options.latBottom;
    codec::GeoReference reference;
    try {
        reference = codec::ReadGeoReference(*source.file);
    } catch (const std::bad_alloc&) {
        // The tags' values and the world file's words are held in memory.
        return ReadFailed(options.input, {ReadProblem::OutOfMemory});
    }
    // The no-data value is the file's whatever its placement or the latitudes typed.
    job.noData = reference.noData;
    // Typed latitudes win: a georeference that gives none places nothing
    // either, and is no reason to refuse what was typed.
    if (typed) {
        if (options.georeference && reference.problem == codec::GeoProblem::None)
            job.georeference = std::move(reference);
        return std::nullopt;
    }
    switch (reference.problem) {
        case codec::GeoProblem::Absent: return std::nullopt;  // the defaults, as without georeferences
        case codec::GeoProblem::None: break;
        default: return SlideOutcome{kExitUsage, GeoreferenceRefusal(options, reference.reason)};
    }
    job.fromFile.top = !options.latTop;
    job.fromFile.bottom = !options.latBottom;
    job.fromFile.rows = reference.rows;
    job.fromFile.source = reference.source;
    job.fromFile.systemAssumed = reference.coordinateSystem.Assumed();
    if (options.georeference) job.georeference = std::move(reference);
    return std::nullopt;
}

}  // namespace orvane
