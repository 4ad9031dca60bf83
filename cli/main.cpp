// orvane-slide: slides an equirectangular picture to another latitude, from
// the command line, with the same engine as the dialog.
#include "cli/ExitCode.h"
#include "cli/HelpText.h"
#include "cli/SlideCommand.h"
#include "cli/SlideOptions.h"
#include "base/ThreadStart.h"

#include <cstdio>

#ifdef _WIN32
#include "cli/win32/CommandLineText.h"
#endif

int main(int argc, char* argv[]) {
#ifdef _WIN32
    // Paths in UTF-8, as on Linux, whatever the system's code page.
    orvane::TakeUtf8CommandLine(argc, argv);
#endif
    orvane::SlideOptions options;
    std::string problem;
    switch (orvane::ParseSlideOptions(argc, argv, options, problem)) {
        case orvane::ParseOutcome::Help: orvane::PrintHelp(stdout); return orvane::kExitSuccess;
        case orvane::ParseOutcome::Version: orvane::PrintVersion(stdout); return orvane::kExitSuccess;
        case orvane::ParseOutcome::Invalid: orvane::PrintUsageProblem(stderr, problem); return orvane::kExitUsage;
        case orvane::ParseOutcome::Run: break;
    }
    // Small stacks and one heap, so that threads by the hundred fit under a
    // limit on address space.
    orvane::PrepareThreadStarts();
    const orvane::SlideOutcome outcome = orvane::RunSlide(options);
    if (!outcome.message.empty()) std::fprintf(stderr, "%s\n", outcome.message.c_str());
    return outcome.code;
}
