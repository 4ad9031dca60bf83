// The outcomes of orvane-slide's failures: each one's exit status and the line
// that says why, shared by the whole-picture and the streaming roads.
#pragma once

#include "cli/SlideCommand.h"
#include "raster/PictureIo.h"

#include <string>

namespace orvane {

SlideOutcome ReadFailed(const std::string& path, const ReadError& error);
// The slide leaves no row to write (every row beyond the limit near the poles,
// an output under 2 pixels wide, a latitude not a finite number).
SlideOutcome NothingToSlide();
// Status 4 and its line, or status 5 when the writer ran out of memory.
SlideOutcome WriteFailed(const std::string& path, const WriteError& error);
// OUTPUT's format cannot hold the slid picture: `reason` says why and what would.
SlideOutcome OutputTooLarge(const std::string& path, const std::string& reason);

}  // namespace orvane
