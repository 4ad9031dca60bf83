// How the messages and the help say a size: "W x H pixels", and a number of
// bytes in the largest binary unit it is a whole number of ("64 MiB").
#pragma once

#include <cstdint>
#include <string>

namespace orvane {

inline std::string PixelsText(std::int64_t width, std::int64_t height) {
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

inline std::string BytesText(std::uint64_t bytes) {
    const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    while (unit < 4 && bytes >= 1024 && bytes % 1024 == 0) bytes /= 1024, ++unit;
    return std::to_string(bytes) + " " + units[unit];
}

}  // namespace orvane
