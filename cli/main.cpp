// orvane-slide: slides an equirectangular picture to another latitude, from
// the command line, with the same engine as the dialog.
#include "cli/ExitCode.h"
#include "cli/HelpText.h"
#include "cli/SlideCommand.h"
#include "cli/SlideOptions.h"
#include "codec/ThreadStart.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    SlideOptions options;
    std::string problem;
    switch (ParseSlideOptions(argc, argv, options, problem)) {
        case ParseOutcome::Help: PrintHelp(stdout); return kExitSuccess;
        case ParseOutcome::Version: PrintVersion(stdout); return kExitSuccess;
        case ParseOutcome::Invalid: PrintUsageProblem(stderr, problem); return kExitUsage;
        case ParseOutcome::Run: break;
    }
    // Small stacks and one heap, so that threads by the hundred fit under a
    // limit on address space.
    orvane::codec::PrepareThreadStarts();
    const SlideOutcome outcome = RunSlide(options);
    if (!outcome.message.empty()) std::fprintf(stderr, "%s\n", outcome.message.c_str());
    return outcome.code;
}
