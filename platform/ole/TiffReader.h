// Inside the layer only: TIFF pictures, read with libtiff's RGBA interface,
// which takes every layout and coding libtiff knows: strips and tiles, 1 to
// 16 bits a sample, palette, grey, CMYK, YCbCr, old- and new-style JPEG, fax,
// LogLuv, deflate, LZW. A file of several pages gives its first.
#pragma once

#include "platform/ole/PictureDecoder.h"

// The first page, with straight (not premultiplied) alpha whichever kind the
// file stores; null when the file is refused: a size refused, a layout
// libtiff cannot read as colours, data damaged or cut short, or signed or
// float samples (a height map, no colours: notAPictureInDecode is set).
std::unique_ptr<DecodedPicture> ReadTiff(const BYTE* bytes, std::size_t size);
