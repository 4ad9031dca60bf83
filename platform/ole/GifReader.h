// Inside the layer only: the first frame of a GIF, read with giflib.
//
// Qt's reader paints the canvas around the first frame with the background
// colour, and fills the pixels of a frame whose compressed data ends early
// with black, reporting success; here the pixels outside the frame and its
// transparent pixels are unpainted, and data that ends early fails.
#pragma once

#include "platform/ole/PictureDecoder.h"

// The canvas with the first frame drawn on it; null when the file is refused:
// a frame outside the canvas, a size refused, data that ends early.
std::unique_ptr<DecodedPicture> ReadGif(const BYTE* bytes, std::size_t size);
