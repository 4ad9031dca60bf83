// The outcomes of orvane-slide's failures: each one's exit status and the line
// that says why, shared by the job's decision and both roads.
#pragma once

#include "base/SampleFormat.h"
#include "cli/SlideCommand.h"
#include "raster/PictureIo.h"

#include "codec/PictureRows.h"
#include "codec/PictureWriter.h"  // OutputFormat

#include <string>

namespace orvane {

SlideOutcome ReadFailed(const std::string& path, const ReadError& error);
// A reader of rows that failed, as ReadFailed says it.
SlideOutcome RowsReadFailed(const std::string& path, const codec::RowsStatus& status);
// INPUT is a pipe, a terminal or a device.
SlideOutcome NotARegularFile(const std::string& path);
// OUTPUT is the very file INPUT is, which the slide would replace.
SlideOutcome SameFile(const std::string& input, const std::string& output);
// The slide leaves no row to write (every row beyond the limit near the poles,
// an output under 2 pixels wide, a latitude not a finite number).
SlideOutcome NothingToSlide();
// The slid picture would be larger than a picture held whole may be.
SlideOutcome SlidTooLarge();
// No memory for the slid picture of `path`, width x height.
SlideOutcome NoMemoryForSlid(const std::string& path, int width, int height);
// No memory for the bands of the streaming road.
SlideOutcome NoMemoryForBands(const std::string& path);
// --fill is a value INPUT's samples, `samples`, cannot hold: `problem` says which they take.
SlideOutcome FillRefused(const std::string& path, const std::string& problem, SampleFormat samples);
// Status 4 and its line, or status 5 when the writer ran out of memory.
SlideOutcome WriteFailed(const std::string& path, const WriteError& error);
// OUTPUT's format cannot hold the slid picture: `reason` says why and what would.
SlideOutcome OutputTooLarge(const std::string& path, const std::string& reason);
// OUTPUT not replaced by a picture in `format`, for ReplaceOutput's `error`:
// a pipe the format cannot be written to is said so, naming the formats that
// can; any other failure as WriteFailed says it.
SlideOutcome ReplacementFailed(const std::string& path, codec::OutputFormat format, int error);

// Added to the reason a picture is too large to read whole: which pictures
// are read in bands instead (nothing where none are).
std::string PicturesReadInBands();

}  // namespace orvane
