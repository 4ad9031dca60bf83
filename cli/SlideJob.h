// SlideJob: what one run of orvane-slide does, worked out from its options.
#pragma once

#include "base/WorkerPool.h"
#include "cli/EdgeLatitudes.h"
#include "codec/PictureWriter.h"
#include "slide/Latitudes.h"

namespace orvane {

struct SlideJob {
    // Typed, or the defaults; those not typed are replaced by fromFile's once
    // INPUT's height is known (cli/EdgeLatitudes.h).
    Latitudes latitudes;
    FileLatitudes fromFile;
    int threads = 1;  // for the slide and the writer
    // The job's workers, started once for the slide and the writer alike;
    // none: each starts `threads` of its own.
    WorkerPool* pool = nullptr;
    codec::WriterSettings writer;
    bool quiet = false;
    bool verbose = false;
};

}  // namespace orvane
