// FindFileLatitudes over the codec's georeference readers: a GeoTIFF's tags or
// a world file beside INPUT.
#include "cli/EdgeLatitudes.h"

#include "cli/SlideJob.h"
#include "cli/SlideOutcomes.h"
#include "cli/SlideSource.h"
#include "codec/InputPicture.h"
#include "codec/geo/GeoReference.h"

#include <new>

namespace orvane {

std::optional<SlideOutcome> FindFileLatitudes(const SlideOptions& options, SlideJob& job, SlideSource& source) {
    // Typed latitudes win: the file is not even read when both are given.
    if (options.latTop && options.latBottom) return std::nullopt;
    codec::GeoReference reference;
    try {
        reference = codec::ReadGeoReference(*source.file);
    } catch (const std::bad_alloc&) {
        // The tags' values and the world file's words are held in memory.
        return ReadFailed(options.input, {ReadProblem::OutOfMemory});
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
    return std::nullopt;
}

}  // namespace orvane
