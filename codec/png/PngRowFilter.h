// PNG's Paeth row filter, the one filter the writer uses: each byte less the
// prediction from the same byte of its left, upper and upper-left
// neighbouring pixels, which leaves a picture's smooth areas near zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::codec {

// Writes filter type 4 (Paeth) and `row`'s `bytes` filtered against `above`
// (the row over it, zeros for the top row) into `out`, which holds bytes + 1.
// `pixelBytes` is a pixel's byte count (1 to 8), the filter's distance to the
// left neighbour. Sixteen bytes at a time where the processor has vectors.
void FilterPngRowPaeth(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes, std::size_t pixelBytes,
                       std::uint8_t* out);

// The same bytes a byte at a time: the reference the vector filter is held to.
void FilterPngRowPaethPlain(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes,
                            std::size_t pixelBytes, std::uint8_t* out);

}  // namespace orvane::codec
