// The .bmp headers' fields, for a picture held in memory and one written a
// band at a time alike.
#include "raster/BmpHeaders.h"

namespace {
constexpr WORD kBitmapSignature = 0x4D42;  // "BM"
}  // namespace

namespace orvane {

BITMAPINFOHEADER BmpInfoHeader(int width, int height) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;  // positive: the bottom row comes first
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(BmpPixelBytes(static_cast<std::uint32_t>(width),
                                                          static_cast<std::uint32_t>(height)));
    return header;
}

BITMAPFILEHEADER BmpFileHeader(DWORD pixelBytes) {
    BITMAPFILEHEADER header{};
    header.bfType = kBitmapSignature;
    header.bfSize = kBmpHeadersSize + pixelBytes;
    header.bfOffBits = kBmpHeadersSize;
    return header;
}

}  // namespace orvane
