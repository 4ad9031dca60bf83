// The tests' way onto the streaming roads: a job decided from the options as
// RunSlide decides it, with bands of a chosen height, and run when it streams.
#pragma once

#include "cli/JobDecision.h"
#include "cli/SlideCommand.h"
#include "slide/Latitudes.h"

#include <optional>

namespace orvane::test {

// `latitudes` typed, so that no georeference is looked for.
inline void TypeLatitudes(SlideOptions& options, const Latitudes& latitudes) {
    options.latTop = latitudes.top;
    options.latBottom = latitudes.bottom;
    options.outLatTop = latitudes.outTop;
}

// The outcome of the job `options` ask for, in bands of `bandRows` rows (0:
// the pipeline's choice); nothing when INPUT would be slid whole.
inline std::optional<SlideOutcome> SlideStreamed(const SlideOptions& options, int bandRows = 0) {
    SlideJob job;
    SlideSource source;
    if (std::optional<SlideOutcome> refused = DecideJob(options, job, source)) return refused;
    if (job.road == SlideRoad::Whole) return std::nullopt;
    job.bandRows = bandRows;
    return RunJob(job, source);
}

}  // namespace orvane::test
