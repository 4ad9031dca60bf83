// The value a picture without alpha gets where the slide leaves no picture:
// --fill's, checked against the picture's sample type, or the type's own.
#pragma once

#include "base/SampleFormat.h"

#include <optional>
#include <string>

namespace orvane {

// The lowest value of the type (0 unsigned, -32768 signed), NaN for float:
// what GIS tools take for "no data" when nothing else is said.
double DefaultFill(SampleType type);

// Empty when `value` is one a sample of `type` holds exactly; otherwise the
// phrase saying which values it takes.
std::string FillProblem(SampleType type, double value);

}  // namespace orvane
