// PNG's Paeth filter over pixels of 1 to 8 bytes: a byte at a time, and
// sixteen at a time with SSE2. Filtering reads only the picture's own bytes,
// never bytes it has filtered, so every byte past the first pixel is
// independent of the others and the vector path needs no carry from one
// group of sixteen to the next.
#include "codec/png/PngRowFilter.h"

#include <cstdlib>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define ORVANE_PAETH_SSE2 1
#include <emmintrin.h>
#endif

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

// The bytes from `from` to `bytes` (from at least a pixel in), filtered a byte
// at a time with the pixel's size known to the compiler, which then keeps the
// left neighbour in registers.
template <std::size_t kPixelBytes>
void FilterFrom(const std::uint8_t* above, const std::uint8_t* row, std::size_t from, std::size_t bytes,
                std::uint8_t* out) {
    for (std::size_t i = from; i < bytes; ++i)
        out[i] = static_cast<std::uint8_t>(row[i] - Paeth(row[i - kPixelBytes], above[i], above[i - kPixelBytes]));
}

void FilterFrom(const std::uint8_t* above, const std::uint8_t* row, std::size_t from, std::size_t bytes,
                std::size_t pixelBytes, std::uint8_t* out) {
    switch (pixelBytes) {
        case 1: FilterFrom<1>(above, row, from, bytes, out); break;
        case 2: FilterFrom<2>(above, row, from, bytes, out); break;
        case 3: FilterFrom<3>(above, row, from, bytes, out); break;
        case 4: FilterFrom<4>(above, row, from, bytes, out); break;
        case 6: FilterFrom<6>(above, row, from, bytes, out); break;
        case 8: FilterFrom<8>(above, row, from, bytes, out); break;
        default: break;  // (PNG's pixels of 8 or 16 bits a sample are no other size)
    }
}

// The first pixel has no left neighbours: its prediction is the byte above.
// Gives the bytes done.
std::size_t FilterFirstPixel(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes,
                             std::size_t pixelBytes, std::uint8_t* out) {
    const std::size_t first = bytes < pixelBytes ? bytes : pixelBytes;
    for (std::size_t i = 0; i < first; ++i) out[i] = static_cast<std::uint8_t>(row[i] - above[i]);
    return first;
}

#ifdef ORVANE_PAETH_SSE2
// Eight bytes' predictions, widened to 16 bits, where the sums and distances
// are exact: the one nearest left + up - upLeft, ties to left, then up.
inline __m128i Predict(__m128i left, __m128i up, __m128i upLeft) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i upLess = _mm_sub_epi16(up, upLeft);      // p - left
    const __m128i leftLess = _mm_sub_epi16(left, upLeft);  // p - up
    const __m128i both = _mm_add_epi16(upLess, leftLess);  // p - upLeft
    const __m128i toLeft = _mm_max_epi16(upLess, _mm_sub_epi16(zero, upLess));
    const __m128i toUp = _mm_max_epi16(leftLess, _mm_sub_epi16(zero, leftLess));
    const __m128i toUpLeft = _mm_max_epi16(both, _mm_sub_epi16(zero, both));
    const __m128i notLeft = _mm_or_si128(_mm_cmpgt_epi16(toLeft, toUp), _mm_cmpgt_epi16(toLeft, toUpLeft));
    const __m128i takeUpLeft = _mm_cmpgt_epi16(toUp, toUpLeft);
    const __m128i upOrUpLeft = _mm_or_si128(_mm_and_si128(takeUpLeft, upLeft), _mm_andnot_si128(takeUpLeft, up));
    return _mm_or_si128(_mm_and_si128(notLeft, upOrUpLeft), _mm_andnot_si128(notLeft, left));
}

// Sixteen bytes at a time from `from` (at least a pixel in) while sixteen are
// left: gives where it stopped.
std::size_t FilterVectors(const std::uint8_t* above, const std::uint8_t* row, std::size_t from, std::size_t bytes,
                          std::size_t pixelBytes, std::uint8_t* out) {
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = from;
    for (; bytes - i >= 16; i += 16) {
        const auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        const __m128i here = load(row + i), left = load(row + i - pixelBytes);
        const __m128i up = load(above + i), upLeft = load(above + i - pixelBytes);
        const __m128i low =
            Predict(_mm_unpacklo_epi8(left, zero), _mm_unpacklo_epi8(up, zero), _mm_unpacklo_epi8(upLeft, zero));
        const __m128i high =
            Predict(_mm_unpackhi_epi8(left, zero), _mm_unpackhi_epi8(up, zero), _mm_unpackhi_epi8(upLeft, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_sub_epi8(here, _mm_packus_epi16(low, high)));
    }
    return i;
}
#endif
}  // namespace

void FilterPngRowPaeth(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes, std::size_t pixelBytes,
                       std::uint8_t* out) {
    *out++ = kPaethType;
    std::size_t done = FilterFirstPixel(above, row, bytes, pixelBytes, out);
#ifdef ORVANE_PAETH_SSE2
    done = FilterVectors(above, row, done, bytes, pixelBytes, out);
#endif
    FilterFrom(above, row, done, bytes, pixelBytes, out);
}

void FilterPngRowPaethPlain(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes,
                            std::size_t pixelBytes, std::uint8_t* out) {
    *out++ = kPaethType;
    FilterFrom(above, row, FilterFirstPixel(above, row, bytes, pixelBytes, out), bytes, pixelBytes, out);
}

}  // namespace orvane::codec
