// The command line of the Windows build in UTF-8, the text the command holds
// paths in: the C run-time's argv is in the system's code page, which cannot
// name every file, so the wide command line is taken instead.
#pragma once

namespace orvane {

// Replaces `argc` and `argv` with the process's wide command line turned into
// UTF-8 (kept until the process ends); leaves them as they are when the
// system cannot give it.
void TakeUtf8CommandLine(int& argc, char**& argv);

}  // namespace orvane
