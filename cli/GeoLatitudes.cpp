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
    const bool typed = options.latTop && options.latBottom;
    // Typed latitudes win: the file is not even read when both are given,
    // unless it is to place OUTPUT.
    if (typed && !options.georeference) return std::nullopt;
    codec::GeoReference reference;
    try {
        reference = codec::ReadGeoReference(*source.file);
    } catch (const std::bad_alloc&) {
        // The tags' values and the world file's words are held in memory.
        return ReadFailed(options.input, {ReadProblem::OutOfMemory});
    }
    // Under typed latitudes, a georeference that gives none places nothing
    // either, and is no reason to refuse what was typed.
    if (typed) {
        if (reference.problem == codec::GeoProblem::None) job.georeference = std::move(reference);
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
    if (options.georeference) job.georeference = std::move(reference);
    return std::nullopt;
}

}  // namespace orvane
