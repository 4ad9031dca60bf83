// A picture's side as the benchmark's picture makers take it on their command
// line: a whole number from 1 to the most their format holds.
#pragma once

#include <cerrno>
#include <cstdlib>

namespace orvane::bench {

inline bool ParseSide(const char* text, long largest, long& side) {
    char* end = nullptr;
    errno = 0;
    side = std::strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && side >= 1 && side <= largest;
}

}  // namespace orvane::bench
