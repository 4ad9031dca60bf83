// RunWhole: a decided job of the whole road (SlideRoad::Whole) run: the
// picture loaded whole slid by the engine the dialog uses and written to
// OUTPUT, replaced whole (cli/OutputReplacement.h), as BMP or JPEG.
#pragma once

#include "cli/SlideCommand.h"
#include "cli/SlideJob.h"
#include "cli/SlideSource.h"

namespace orvane {

SlideOutcome RunWhole(const SlideJob& job, SlideSource& source);

}  // namespace orvane
