// The headers of an uncompressed bottom-up 32-bit .bmp file: what
// VideoBuffer::Create puts in its bitmap, and what WriteBmpFile and the row
// writer put in front of the pixels. One place, so that a picture written
// whole and one written a band at a time are the same bytes.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

namespace orvane {

constexpr DWORD kBmpHeadersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);

// A width x height picture's pixel bytes at 4 a pixel, which a .bmp file's
// 32-bit size fields hold up to 2^32 - 1 - kBmpHeadersSize.
constexpr std::uint64_t BmpPixelBytes(std::uint64_t width, std::uint64_t height) { return width * height * 4; }

// The info header of a width x height 32-bit BI_RGB picture stored bottom-up;
// its pixel bytes must fit the 32-bit size fields.
BITMAPINFOHEADER BmpInfoHeader(int width, int height);

// The file header in front of an info header and `pixelBytes` of pixels.
BITMAPFILEHEADER BmpFileHeader(DWORD pixelBytes);

}  // namespace orvane
