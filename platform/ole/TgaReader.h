// Inside the layer only: TGA pictures, read by our own reader. No library in
// Debian that is kept up for its own sake reads TGA alone (the ones that do are
// parts of large imaging suites), and the format is small: a header, an
// optional colour map, and pixels stored plain or in runs.
#pragma once

#include "platform/ole/PictureDecoder.h"

// The picture of a colour-mapped (8 or 16-bit indices), true-colour (15, 16,
// 24 or 32 bits) or 8-bit grey TGA, plain or run-length coded, in any of its
// four corner orders; null when the file is refused: a size refused, an
// index outside the colour map, pixel data that ends early.
std::unique_ptr<DecodedPicture> ReadTga(const BYTE* bytes, std::size_t size);
