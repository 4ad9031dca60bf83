// SlidePicture: a whole picture moved to its output latitude, buffer to
// buffer. The dialog's ComputeSlide and the batch command both call it.
#pragma once

#include "base/WorkerPool.h"
#include "raster/VideoBuffer.h"
#include "slide/Latitudes.h"

namespace orvane {

enum class SlideResult {
    Made,         // output holds the slid picture
    NoPicture,    // no usable row, an output under 2 pixels wide, a latitude
                  // not a finite number, or under 2 rows: output untouched
    TooLarge,     // an output beyond what a buffer holds: output untouched
    OutOfMemory,  // the output's bitmap could not be made: output has its new
                  // size but no pixels
};

// Rebuilds `output` from `input`, each row rescaled by cos(input latitude) /
// cos(output latitude). The rows are shared among the pool's threads; the
// picture is the same, byte for byte, on any number.
SlideResult SlidePicture(const VideoBuffer& input, const Latitudes& latitudes, WorkerPool& pool, VideoBuffer& output);
// The same on a pool of its own of `threadCount` threads.
SlideResult SlidePicture(const VideoBuffer& input, const Latitudes& latitudes, int threadCount, VideoBuffer& output);

}  // namespace orvane
