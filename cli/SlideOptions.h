// The command line of orvane-slide: three latitudes, INPUT and OUTPUT, and how
// OUTPUT is written.
#pragma once

#include "base/WorkerPool.h"  // kMostThreads, the most --threads takes
// codec::OutputFormat and JPEG's qualities, header only: the Windows build has no codec library.
#include "codec/PictureWriter.h"

#include <optional>
#include <string>

namespace orvane {

struct SlideOptions {
    // Latitudes in degrees, from -90 to 90 or not finite (which the slide
    // refuses); those not given keep the defaults the dialog also has.
    std::optional<double> latTop;
    std::optional<double> latBottom;
    std::optional<double> outLatTop;
    std::string input;
    // OUTPUT, or INPUT with "." and the --format name (without one, "bmp") appended.
    std::string output;
    // Threads the slide's rows are shared among; 0 for one per core.
    int threads = 0;
    // --format; without it OUTPUT's extension decides (codec::FormatOfPath).
    std::optional<codec::OutputFormat> format;
    // --fill: the value a picture without alpha gets where the slide leaves
    // no picture, in PNG and TIFF; without it, the lowest of the sample type
    // (0 unsigned, -32768 signed) or NaN (float). Checked against INPUT's
    // sample type once it is known.
    std::optional<double> fill;
    // False with --no-georeference: OUTPUT is not told where INPUT lies.
    bool georeference = true;
    // --quality, for a JPEG OUTPUT; other formats take no quality.
    int quality = codec::kDefaultJpegQuality;
    // --quiet: no progress line on standard error.
    bool quiet = false;
    // --verbose: a line on standard error with the latitudes and where they came from.
    bool verbose = false;
};

enum class ParseOutcome { Run, Help, Version, Invalid };

// Reads argv into `options`. On Invalid, `problem` says in one phrase what is
// wrong with the command line.
ParseOutcome ParseSlideOptions(int argc, char* argv[], SlideOptions& options, std::string& problem);

}  // namespace orvane
