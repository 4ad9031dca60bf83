// Inside the layer only: our own reader of the BMP layouts, uncompressed (1, 4,
// 8, 16, 24 and 32 bits, with bit-field masks) and run-length coded (RLE8,
// RLE4), and of the same pictures as an icon holds them.
//
// Qt's reader leaves the pixels that runs skip uninitialised and widens 5-bit
// channels by a shift (31 -> 248); here a skipped pixel, an index beyond the
// palette and a pixel an icon's mask hides are unpainted (alpha 0), and a
// narrow channel is widened by repeating its bits (31 -> 255, 63 -> 255).
#pragma once

#include "platform/ole/PictureDecoder.h"

// A .bmp file, its file header first. Null when the file is refused: a layout
// not read here, a size refused, data cut short.
std::unique_ptr<DecodedPicture> ReadBmpFile(const BYTE* bytes, std::size_t size);

// A picture as an icon or cursor holds it: the info header first, the height
// doubled, the pixels followed by the 1-bit AND mask, whose set bits hide
// their pixels. A 32-bit picture whose alpha is not all 0 uses its alpha.
std::unique_ptr<DecodedPicture> ReadIconBitmap(const BYTE* bytes, std::size_t size);
