// DecideJob: everything orvane-slide's options and INPUT's header settle,
// settled once before OUTPUT is touched: the output format, the road (a band
// at a time, in colour words or in samples, or the picture whole), the
// samples written and the fill, the latitudes of the slide and the writer's
// settings. What it refuses is refused with OUTPUT untouched.
#pragma once

#include "cli/SlideCommand.h"
#include "cli/SlideJob.h"
#include "cli/SlideSource.h"

#include <optional>

namespace orvane {

// Fills `job` and opens INPUT into `source` for the job's road; the outcome
// to end with when the job is refused. `source` is not moved afterwards.
std::optional<SlideOutcome> DecideJob(const SlideOptions& options, SlideJob& job, SlideSource& source);

}  // namespace orvane
