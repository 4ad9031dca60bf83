// SlideJob: what one run of orvane-slide does, worked out from its options.
#pragma once

#include "cli/EdgeLatitudes.h"
#include "codec/PictureWriter.h"
#include "slide/Latitudes.h"

struct SlideJob {
    // Typed, or the defaults; those not typed are replaced by fromFile's once
    // INPUT's height is known (cli/EdgeLatitudes.h).
    orvane::Latitudes latitudes;
    FileLatitudes fromFile;
    int threads = 1;  // for the slide and the writer
    orvane::codec::WriterSettings writer;
    bool quiet = false;
    bool verbose = false;
};
