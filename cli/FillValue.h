// The value a picture without alpha gets where the slide leaves no picture:
// --fill's, checked against the picture's sample type, INPUT's no-data
// value, or the type's own.
#pragma once

#include "base/SampleFormat.h"

#include <optional>
#include <string>

namespace orvane {

// The lowest value of the type (0 unsigned, -32768 or -2147483648 signed), NaN
// for float: what GIS tools take for "no data" when nothing else is said.
double DefaultFill(SampleType type);

// Empty when `value` is one a sample of `type` holds exactly; otherwise the
// phrase saying which values it takes.
std::string FillProblem(SampleType type, double value);

// INPUT's no-data value when a sample of `type` holds it, as --fill must be
// held (NaN by a float); none otherwise, since then no sample is a void.
std::optional<double> HeldNoData(SampleType type, std::optional<double> noData);

}  // namespace orvane
