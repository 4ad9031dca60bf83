// The README's example map: a graticule of the band from 30 degrees north to
// 35 degrees south, drawn by the repo's own code. The README's pictures show
// it, and the preview's tests check that the dialog shows it in its colours.
#pragma once

#include "raster/VideoBuffer.h"

namespace orvane::docs {

constexpr double kReadmeMapTop = 30.0;
constexpr double kReadmeMapBottom = -35.0;

// Makes `map` the example map, 1440 x 260 pixels (4 to a degree); leaves it
// as it was when the picture cannot be made.
void DrawReadmeMap(VideoBuffer& map);

}  // namespace orvane::docs
