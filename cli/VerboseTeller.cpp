// VerboseTeller: --verbose's lines about how OUTPUT is written, on standard
// error below the progress line, on every system.
#include "cli/CommandLine.h"  // kLineStart
#include "cli/OutputReplacement.h"
#include "cli/ProgressLine.h"

#include <cstdio>

namespace orvane {

OutputTeller VerboseTeller(bool verbose, ProgressLine& progress) {
    if (!verbose) return nullptr;
    return [&progress](const std::string& line) {
        progress.Clear();
        std::fprintf(stderr, "%s%s\n", kLineStart, line.c_str());
    };
}

}  // namespace orvane
