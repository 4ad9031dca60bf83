// The work of orvane-slide: load INPUT, slide it, write OUTPUT.
#pragma once

#include "cli/ExitCode.h"
#include "cli/SlideOptions.h"

#include <string>

namespace orvane {

struct SlideJob;
struct SlideSource;

struct SlideOutcome {
    ExitCode code;
    std::string message;  // one line for standard error; empty on success
};

// Loads options.input, slides it with the engine the dialog uses and writes
// options.output. Writes no file when any step before fails.
SlideOutcome RunSlide(const SlideOptions& options);

// The job decided from the options (cli/JobDecision.h) run on its road, from
// INPUT as the decision opened it.
SlideOutcome RunJob(const SlideJob& job, SlideSource& source);

}  // namespace orvane
