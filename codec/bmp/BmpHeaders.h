// The headers of an uncompressed bottom-up 32-bit .bmp file: what
// VideoBuffer::Create puts in its bitmap, and what WriteBmpFile and the row
// writer put in front of the pixels. One place, so that a picture written
// whole and one written a band at a time are the same bytes; header-only, so
// that the dialog's writer, on either system, needs nothing else of codec/.
#pragma once

#include "platform/Platform.h"

#include <cstdint>

namespace orvane {

constexpr DWORD kBmpHeadersSize = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);

// A width x height picture's pixel bytes at 4 a pixel, which a .bmp file's
// 32-bit size fields hold up to kLargestBmpFile - kBmpHeadersSize.
constexpr std::uint64_t BmpPixelBytes(std::uint64_t width, std::uint64_t height) { return width * height * 4; }

// The largest .bmp file: its size fields are unsigned 32-bit.
constexpr std::uint64_t kLargestBmpFile = 0xFFFFFFFFu;

// Whether a width x height picture, sides of at least 1, fits a .bmp file;
// divided rather than multiplied, which could pass 64 bits.
constexpr bool BmpFits(std::uint64_t width, std::uint64_t height) {
    return width <= (kLargestBmpFile - kBmpHeadersSize) / 4 / height;
}

constexpr WORD kBitmapSignature = 0x4D42;  // "BM"

// The info header of a width x height 32-bit BI_RGB picture stored bottom-up;
// its pixel bytes must fit the 32-bit size fields.
inline BITMAPINFOHEADER BmpInfoHeader(int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;  // positive: the bottom row comes first
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage =
        static_cast<DWORD>(BmpPixelBytes(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)));
    return header;
}

// The file header in front of an info header and `pixelBytes` of pixels.
inline BITMAPFILEHEADER BmpFileHeader(DWORD pixelBytes) {
    BITMAPFILEHEADER header{};
    header.bfType = kBitmapSignature;
    header.bfSize = kBmpHeadersSize + pixelBytes;
    header.bfOffBits = kBmpHeadersSize;
    return header;
}

}  // namespace orvane
