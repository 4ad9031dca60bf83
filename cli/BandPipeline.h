// RunBands: a picture slid as it streams. One thread reads bands of rows from
// the top, the calling thread slides them with the job's workers, and one
// thread writes them, each stage a few bands ahead of the next, so memory
// follows a band (or a row, when a row is wider) and not the picture.
#pragma once

#include "base/MemoryBudget.h"
#include "base/WorkerPool.h"
#include "codec/PictureRows.h"
#include "codec/PictureWriter.h"
#include "codec/SampleRows.h"
#include "slide/SlidePlan.h"

#include <functional>
#include <optional>

namespace orvane {

// Rows in a band of a picture `inWidth` wide slid to `outWidth`, in colour words.
int BandRowsFor(int inWidth, int outWidth);
// Rows in a band whose widest row, in or out, is `rowBytes` bytes.
int BandRowsForBytes(std::size_t rowBytes);

struct BandFailure {
    codec::RowsStatus read;  // problem None when every row was read
    int writeError = 0;      // errno of the writer; 0 when every row was written
    bool outOfMemory = false;
    bool Any() const { return read.problem != codec::RowsProblem::None || writeError != 0 || outOfMemory; }
};

struct BandSettings {
    int threads = 1;  // for the slide
    // The job's workers, for the slide; none: `threads` of its own for this run.
    WorkerPool* pool = nullptr;
    int bandRows = 0;  // 0: BandRowsFor's
    // Told the rows written so far, from the calling thread.
    std::function<void(int rowsDone)> progress;
};

// Reads every row of `rows`, slides it with `plan` (made for rows' width and
// height) into rows `outWidth` wide, and writes them to `writer` top to
// bottom; Finish is the caller's. A pixel of alpha 0 becomes colour word 0,
// any other keeps its colour with alpha 255, as a loaded picture has it.
// Stops at the first failure of either side. The reader and the writer run
// on threads of their own; one the system will not start is done by the
// calling thread between the slides, so the bytes are the same either way.
// Memory running out is a failure (outOfMemory), not an exception.
BandFailure RunBands(codec::PictureRows& rows, const SlidePlan& plan, int outWidth, codec::PictureWriter& writer,
                     const BandSettings& settings);

// The same for a picture in its own sample format, written with WriteSamples
// in that format (the writer opened for rows.Format()): the slide of samples
// (slide/SlideSamples.h), `fill` where a picture without alpha has none and
// for the samples made from `noData`'s voids.
BandFailure RunSampleBands(codec::SampleRows& rows, const SlidePlan& plan, int outWidth, codec::PictureWriter& writer,
                           double fill, std::optional<double> noData, const BandSettings& settings);

}  // namespace orvane
