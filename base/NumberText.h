// How the messages say a number of their own working out (a latitude, a
// coordinate): the shortest text that reads back as the very same double,
// in the C locale's form whatever the process's locale.
#pragma once

#include <charconv>
#include <string>

namespace orvane {

inline std::string NumberText(double value) {
    char text[32];
    const std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

}  // namespace orvane
