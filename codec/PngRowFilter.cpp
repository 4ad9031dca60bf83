// PNG's Paeth filter over pixels of 1 to 8 bytes.
#include "codec/PngRowFilter.h"

#include <cstdlib>

namespace orvane::codec {

namespace {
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

void FilterPngRowPaeth(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes, std::size_t pixelBytes,
                       std::uint8_t* out) {
    *out++ = kPaethType;
    // The first pixel has no left neighbours: its prediction is the byte above.
    const std::size_t first = bytes < pixelBytes ? bytes : pixelBytes;
    for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
    for (std::size_t i = first; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - Paeth(row[i - pixelBytes], above[i], above[i - pixelBytes]));
}

}  // namespace orvane::codec
