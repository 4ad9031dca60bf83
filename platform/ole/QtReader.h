// Inside the layer only: the formats still read with Qt's image readers (PNG,
// TIFF, WebP, TGA), after the checks every picture gets.
#pragma once

#include "platform/ole/PictureChecks.h"
#include "platform/ole/PictureDecoder.h"

// The picture in `format`, its size judged from its header (and against what
// the file can hold) before any pixel is decoded; null when refused.
std::unique_ptr<DecodedPicture> ReadWithQt(const BYTE* bytes, std::size_t size, PictureFormat format);
