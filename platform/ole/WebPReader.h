// Inside the layer only: WebP pictures, read with libwebp; of an animation,
// its first frame.
#pragma once

#include "platform/ole/PictureDecoder.h"

// The canvas with the first frame on it, the rest of the canvas unpainted;
// null when the file is refused: a size refused, data damaged or cut short.
std::unique_ptr<DecodedPicture> ReadWebP(const BYTE* bytes, std::size_t size);
