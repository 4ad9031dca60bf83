// PNG's Paeth filter over pixels of 1 to 8 bytes.
#include "codec/png/PngRowFilter.h"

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

namespace {
// The filter with the pixel's size known to the compiler, which then keeps
// the left neighbour in registers.
template <std::size_t kPixelBytes>
void Filter(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes, std::uint8_t* out) {
    // The first pixel has no left neighbours: its prediction is the byte above.
    const std::size_t first = bytes < kPixelBytes ? bytes : kPixelBytes;
    for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
    for (std::size_t i = first; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - Paeth(row[i - kPixelBytes], above[i], above[i - kPixelBytes]));
}
}  // namespace

void FilterPngRowPaeth(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes, std::size_t pixelBytes,
                       std::uint8_t* out) {
    *out++ = kPaethType;
    switch (pixelBytes) {
        case 1: Filter<1>(above, row, bytes, out); break;
        case 2: Filter<2>(above, row, bytes, out); break;
        case 3: Filter<3>(above, row, bytes, out); break;
        case 4: Filter<4>(above, row, bytes, out); break;
        case 6: Filter<6>(above, row, bytes, out); break;
        case 8: Filter<8>(above, row, bytes, out); break;
        default: break;  // (PNG's pixels of 8 or 16 bits a sample are no other size)
    }
}

}  // namespace orvane::codec
