// What orvane-slide says about itself: --help, --version, and the line for a
// wrong command line.
#pragma once

#include <cstdio>
#include <string>

namespace orvane {

void PrintHelp(std::FILE* out);
void PrintVersion(std::FILE* out);
void PrintUsageProblem(std::FILE* out, const std::string& problem);

}  // namespace orvane
