// Inside the layer only: PNG pictures, read with libpng through the codec's
// decoder (codec/png/PngRows.h), which the batch command reads bands with.
//
// Qt's reader, which stood here before, gave wrong pixels for 16-bit colour
// with a transparent colour (tRNS) and reported success; libpng expands every
// colour type, depth and transparency itself.
#pragma once

#include "platform/ole/PictureDecoder.h"

// The picture, of any colour type and depth, interlaced or not, with a
// transparent colour or palette alpha (tRNS) as alpha; null when the file is
// refused: a size refused, data damaged or cut short.
std::unique_ptr<DecodedPicture> ReadPng(const BYTE* bytes, std::size_t size);
