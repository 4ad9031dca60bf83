// How orvane-slide's own lines on standard error start: its name, so that a
// line read in a script's log says which program wrote it.
#pragma once

namespace orvane {

inline constexpr char kLineStart[] = "orvane-slide: ";

}  // namespace orvane
