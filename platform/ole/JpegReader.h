// Inside the layer only: JPEG read with libjpeg, through the codec's decoder
// (codec/jpeg/JpegRows.h), which the batch command reads bands with.
//
// Qt's reader, over the same library, takes its warnings for success: a file
// whose compressed data ends early, but still has its end marker, loads with
// made-up grey rows. Here every warning that means lost or broken data fails.
#pragma once

#include "platform/ole/PictureDecoder.h"

// The picture, upright as stored (orientation tags are not applied); null when
// the file is refused: a size refused, broken or missing data.
std::unique_ptr<DecodedPicture> ReadJpeg(const BYTE* bytes, std::size_t size);
