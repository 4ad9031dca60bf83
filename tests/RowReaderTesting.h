// What the row readers' tests share: varied made-up samples, and a problem's
// name for assertions that print it.
#pragma once

#include "codec/PictureRows.h"

#include <cstdint>

namespace orvane::test {

// A well-mixed 32-bit value for pixel (x, y) and `salt` (a channel, say).
inline std::uint32_t Mix(int x, int y, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(salt + 1) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995;
    return h ^ h >> 15;
}

inline const char* Named(codec::RowsProblem problem) {
    switch (problem) {
        case codec::RowsProblem::None: return "none";
        case codec::RowsProblem::Whole: return "whole";
        case codec::RowsProblem::System: return "system";
        case codec::RowsProblem::NotAPicture: return "not a picture";
        case codec::RowsProblem::Damaged: return "damaged";
        case codec::RowsProblem::TooLarge: return "too large";
        case codec::RowsProblem::OutOfMemory: return "out of memory";
    }
    return "?";
}

}  // namespace orvane::test
