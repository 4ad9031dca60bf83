// The one rule by which every reader, row by row or whole, brings a sample of
// more than 8 bits down to 8, so that a 16-bit picture means the same colours
// whichever format carries it.
#pragma once

#include <cstdint>

// The nearest 8-bit value, round(v * 255 / 65535) = round(v / 257): both ends
// and the middle stay put (0 -> 0, 32896 -> 128, 65535 -> 255), where v >> 8
// would darken every value a little. libtiff's RGBA interface brings its
// 16-bit samples down by the same rounding, (v + 128) / 257.
constexpr std::uint8_t Sample16To8(std::uint32_t v) { return static_cast<std::uint8_t>((v + 128) / 257); }

static_assert(Sample16To8(0) == 0 && Sample16To8(128) == 0 && Sample16To8(129) == 1 && Sample16To8(65535) == 255);

// An 8-bit colour brought back from alpha-premultiplied to straight, by the
// nearest value; alpha 0 leaves nothing to bring back.
constexpr std::uint32_t Unpremultiplied(std::uint32_t colour, std::uint32_t alpha) {
    if (alpha == 0) return 0;
    const std::uint32_t straight = (colour * 255 + alpha / 2) / alpha;
    return straight > 255 ? 255 : straight;
}
