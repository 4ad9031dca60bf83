// PNG's Paeth filter over 4-byte pixels.
#include "codec/PngRowFilter.h"

#include <cstdlib>

namespace orvane::codec {

namespace {
constexpr std::size_t kPixelBytes = 4;
constexpr std::uint8_t kPaethType = 4;

inline int Paeth(int left, int up, int upLeft) {
    const int p = left + up - upLeft;
    const int toLeft = std::abs(p - left);
    const int toUp = std::abs(p - up);
    const int toUpLeft = std::abs(p - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    if (toUp <= toUpLeft) return up;
    return upLeft;
}
}  // namespace

void FilterPngRowPaeth(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes, std::uint8_t* out) {
    *out++ = kPaethType;
    // The first pixel has no left neighbours: its prediction is the byte above.
    const std::size_t first = bytes < kPixelBytes ? bytes : kPixelBytes;
    for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
    for (std::size_t i = first; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - Paeth(row[i - kPixelBytes], above[i], above[i - kPixelBytes]));
}

}  // namespace orvane::codec
