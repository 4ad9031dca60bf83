// The PNG writer's Paeth filter: the vector path against the byte-at-a-time
// reference, byte for byte, over every pixel size and lengths on either side
// of the vectors' sixteen bytes; and the reference against the filter's rule
// worked out by hand on a few pixels.
#include "codec/png/PngRowFilter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

using orvane::codec::FilterPngRowPaeth;
using orvane::codec::FilterPngRowPaethPlain;

namespace {
using Bytes = std::vector<std::uint8_t>;

// Bytes that take in turn ramps (whose predictions tie), extremes and noise,
// so that each of the three predictions and both ties are chosen.
Bytes Varied(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    std::uint32_t state = seed;
    for (std::size_t i = 0; i < size; ++i) {
        state = state * 1103515245u + 12345u;
        const std::uint32_t r = state >> 16;
        switch ((i / 24) % 4) {
            case 0: bytes[i] = static_cast<std::uint8_t>(i * (seed % 7)); break;
            case 1: bytes[i] = static_cast<std::uint8_t>(r % 2 == 0 ? 0 : 255); break;
            case 2: bytes[i] = static_cast<std::uint8_t>(128 + r % 5); break;
            default: bytes[i] = static_cast<std::uint8_t>(r); break;
        }
    }
    return bytes;
}

TEST(PngRowFilter, VectorsGiveTheReferenceBytes) {
    for (const std::size_t pixelBytes : {1, 2, 3, 4, 6, 8})
        for (std::size_t bytes = 0; bytes <= 80; ++bytes)
            for (const std::size_t extra : {0, 16 * 1000 + 3}) {
                const std::size_t size = bytes + extra;
                SCOPED_TRACE(testing::Message() << pixelBytes << "-byte pixels, " << size << " bytes");
                const Bytes above = Varied(size, static_cast<std::uint32_t>(size + 1));
                const Bytes row = Varied(size, static_cast<std::uint32_t>(size * 3 + pixelBytes));
                // A byte past the end on each side shows a write out of bounds.
                Bytes fast(size + 2, 0xA5), plain(size + 2, 0xA5);
                FilterPngRowPaeth(above.data(), row.data(), size, pixelBytes, fast.data());
                FilterPngRowPaethPlain(above.data(), row.data(), size, pixelBytes, plain.data());
                ASSERT_EQ(fast, plain);
                EXPECT_EQ(plain[0], 4);
                EXPECT_EQ(plain[size + 1], 0xA5);
            }
}

TEST(PngRowFilter, ReferenceFollowsPaethsRule) {
    // Two-byte pixels. The first pixel less the bytes above (15 - 10, 195 - 200);
    // then, for each byte, p = left + up - upLeft and the neighbour nearest p,
    // ties to left then up, taken from the byte (mod 256):
    // byte 2: left 15, up 20, upLeft 10: p 25, distances 10, 5, 15: up, 25 - 20;
    // byte 3: left 195, up 100, upLeft 200: p 95, distances 100, 5, 105: up, 50 - 100;
    // byte 4: left 25, up 30, upLeft 20: p 35, distances 10, 5, 15: up, 40 - 30;
    // byte 5: left 50, up 90, upLeft 100: p 40, distances 10, 50, 60: left, 80 - 50;
    // byte 6: left 40, up 30, upLeft 30: p 40, distances 0, 10, 10: left, 70 - 40;
    // byte 7: left 80, up 90, upLeft 90: p 80, distances 0, 10, 10: left, 60 - 80.
    const Bytes above = {10, 200, 20, 100, 30, 90, 30, 90};
    const Bytes row = {15, 195, 25, 50, 40, 80, 70, 60};
    const Bytes expected = {4, 5, 251, 5, 206, 10, 30, 30, 236};
    Bytes out(row.size() + 1);
    FilterPngRowPaethPlain(above.data(), row.data(), row.size(), 2, out.data());
    EXPECT_EQ(out, expected);
}
}  // namespace
