// Inside the layer only: what kind of picture a file holds, told from its
// signature, and whether its structure can be right, judged before any pixel
// is decoded.
#pragma once

#include "codec/PictureFormat.h"
#include "platform/WinTypes.h"

#include <cstddef>

// The formats and their signatures are the codec's, which the batch command's
// row readers tell apart by the same code.
using orvane::codec::IdentifyPicture;
using orvane::codec::PictureFormat;

// True when every length and offset the file's headers give stays inside the
// file and the parts a whole picture needs are all there: a file cut short,
// or one whose lengths promise more than it holds, fails here.
bool StructureHolds(PictureFormat format, const BYTE* bytes, std::size_t size);
