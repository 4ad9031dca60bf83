// The three latitudes of a slide, in degrees, and the ones both the dialog and
// the batch command start from.
#pragma once

namespace orvane {

struct Latitudes {
    double top;     // of the input's top edge (its top row as displayed)
    double bottom;  // of the input's bottom edge
    double outTop;  // where the top edge moves to
};

constexpr Latitudes kDefaultLatitudes{30.0, -35.0, 10.0};

}  // namespace orvane
