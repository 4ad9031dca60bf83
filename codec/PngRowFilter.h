// PNG's Paeth row filter for 8-bit RGBA, the one filter the writer uses: each
// pixel's bytes less the prediction from its left, upper and upper-left
// neighbours, which leaves a photograph's smooth areas near zero.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::codec {

// Writes filter type 4 (Paeth) and `row`'s `bytes` filtered against `above`
// (the row over it, zeros for the top row) into `out`, which holds bytes + 1.
void FilterPngRowPaeth(const std::uint8_t* above, const std::uint8_t* row, std::size_t bytes, std::uint8_t* out);

}  // namespace orvane::codec
