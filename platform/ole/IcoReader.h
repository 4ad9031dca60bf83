// Inside the layer only: the first picture of an icon or cursor file.
//
// Qt's reader ignores the AND mask of icons without alpha, so their hidden
// pixels come out painted; here they are unpainted.
#pragma once

#include "platform/ole/PictureDecoder.h"

// The directory's first picture: a PNG, read as any PNG is, or a bitmap with
// its mask (ReadIconBitmap). Null when the file is refused.
std::unique_ptr<DecodedPicture> ReadIco(const BYTE* bytes, std::size_t size);
