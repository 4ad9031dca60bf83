// The work of orvane-slide: load INPUT, slide it, write OUTPUT.
#pragma once

#include "cli/ExitCode.h"
#include "cli/SlideOptions.h"

#include <string>

namespace orvane {

struct SlideOutcome {
    ExitCode code;
    std::string message;  // one line for standard error; empty on success
};

// Loads options.input, slides it with the engine the dialog uses and writes
// options.output. Writes no file when any step before fails.
SlideOutcome RunSlide(const SlideOptions& options);

}  // namespace orvane
