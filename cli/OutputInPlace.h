// What the replacements of both systems (cli/OutputReplacement.cpp,
// cli/win32/OutputReplacement.cpp) share: a line --verbose tells of OUTPUT,
// and OUTPUT written where it is when nothing can replace it whole.
#pragma once

#include "cli/OutputReplacement.h"

#include <string>

namespace orvane {

// "<output>: <what>" handed to `tell`, if any.
void Tell(const OutputTeller& tell, const std::string& output, const std::string& what);

// OUTPUT itself opened and written where it is, then closed: 0 or an errno.
// `why`, if any, is told once OUTPUT is open.
int WriteInPlace(const std::string& output, const OutputWriter& writeFile, bool seeks, const OutputTeller& tell,
                 const std::string& why);

}  // namespace orvane
