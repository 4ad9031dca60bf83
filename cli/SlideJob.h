// SlideJob: what one run of orvane-slide does, worked out from its options.
#pragma once

#include "codec/PictureWriter.h"
#include "slide/Latitudes.h"

struct SlideJob {
    orvane::Latitudes latitudes;
    int threads = 1;  // for the slide and the writer
    orvane::codec::WriterSettings writer;
    bool quiet = false;
};
