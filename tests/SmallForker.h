// Children forked from a small process made when the test program starts,
// rather than from the test program itself: Linux counts in a child's peak
// resident memory (ru_maxrss) that of the memory it was forked from, so a
// command forked from a test program grown to hundreds of MB would seem to
// take them. Each child becomes the test program's own at once: it waits for
// it, stops it and signals it as if it had forked it.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace orvane::test {

// What a child does: sets itself up from `words` and replaces itself with a
// program (execv), or ends with _exit; it never returns.
using ChildSide = void (*)(const std::vector<std::string>& words);

// Starts a child that runs `run(words)`, forked from the small process, and
// returns its id, a child of this process's, or -1 when it could not start.
// One call at a time: the tests start their commands from one thread.
pid_t ForkSmall(ChildSide run, const std::vector<std::string>& words);

}  // namespace orvane::test
