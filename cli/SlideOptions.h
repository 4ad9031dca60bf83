// The command line of orvane-slide: three latitudes, INPUT and OUTPUT.
#pragma once

#include "codec/PictureWriter.h"

#include <optional>
#include <string>

struct SlideOptions {
    // Latitudes in degrees; those not given keep the defaults the dialog also has.
    std::optional<double> latTop;
    std::optional<double> latBottom;
    std::optional<double> outLatTop;
    std::string input;
    std::string output;  // OUTPUT, or INPUT with ".bmp" appended
    // Threads the slide's rows are shared among; 0 for one per core.
    int threads = 0;
    // The output format asked for; OUTPUT's extension decides when none is.
    std::optional<orvane::codec::OutputFormat> format;
    int quality = 90;    // of a JPEG output, 1-100
    bool quiet = false;  // no progress line
};

// The most --threads takes.
constexpr int kMostThreads = 256;

enum class ParseOutcome { Run, Help, Version, Invalid };

// Reads argv into `options`. On Invalid, `problem` says in one phrase what is
// wrong with the command line.
ParseOutcome ParseSlideOptions(int argc, char* argv[], SlideOptions& options, std::string& problem);
