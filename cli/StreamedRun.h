// RunStreamed: a decided job of the streaming roads (SlideRoad::Words and
// SlideRoad::Samples) run: its rows read, slid and written a band at a time
// (cli/BandPipeline.h) into OUTPUT, replaced whole (cli/OutputReplacement.h).
// The Linux build has it; the Windows build reads whole pictures only.
#pragma once

#include "cli/SlideCommand.h"
#include "cli/SlideJob.h"
#include "cli/SlideSource.h"

namespace orvane {

SlideOutcome RunStreamed(const SlideJob& job, SlideSource& source);

}  // namespace orvane
