// Inside the layer only: what kind of picture a file holds, told from its
// signature, and whether its structure can be right, judged before any pixel
// is decoded.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

enum class PictureFormat { Unknown, Bmp, Png, Jpeg, Gif, Ico, Tiff, WebP, Tga };

// The accepted format whose signature the bytes carry; Unknown when none does.
PictureFormat IdentifyPicture(const BYTE* bytes, std::size_t size);

// True when every length and offset the file's headers give stays inside the
// file and the parts a whole picture needs are all there: a file cut short,
// or one whose lengths promise more than it holds, fails here.
bool StructureHolds(PictureFormat format, const BYTE* bytes, std::size_t size);
