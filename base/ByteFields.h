// The byte-level facts the picture formats share: fields stored little- or
// big-endian, and rows of pixels padded to whole 32-bit words as BMP files,
// icons and device-independent bitmaps lay them out.
#pragma once

#include <cstdint>

namespace orvane {

inline std::uint32_t Le16(const unsigned char* p) { return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8; }
inline std::uint32_t Le32(const unsigned char* p) { return Le16(p) | Le16(p + 2) << 16; }
inline std::uint32_t Be16(const unsigned char* p) { return std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]); }
inline std::uint32_t Be32(const unsigned char* p) { return Be16(p) << 16 | Be16(p + 2); }

// Bytes of a row of `width` pixels of `bitCount` bits, padded to a 32-bit word.
constexpr std::uint64_t PaddedRowBytes(std::uint64_t width, std::uint64_t bitCount) {
    return (width * bitCount + 31) / 32 * 4;
}
// The same row without its padding, as the last row of a file may be stored.
constexpr std::uint64_t UnpaddedRowBytes(std::uint64_t width, std::uint64_t bitCount) {
    return (width * bitCount + 7) / 8;
}

}  // namespace orvane
