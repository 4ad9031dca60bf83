// Picture files made on the spot for the loader's tests, its fuzz corpus and
// its benchmark: written with the platform's image writers (Qt's, or in the
// Windows build the Windows Imaging Component's), or byte by byte for the
// formats and layouts those do not write.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orvane::test {

using Bytes = std::vector<unsigned char>;
// A colour as 0xAARRGGBB, alpha not premultiplied.
using Argb = std::uint32_t;
// The colour of pixel (x, y), with y counted down from the picture's top row.
using PixelFunction = std::function<Argb(int x, int yFromTop)>;
// A palette index, or a packed pixel value, of pixel (x, y), y from the top.
using ValueFunction = std::function<std::uint32_t(int x, int yFromTop)>;

// Little-endian fields, as the BMP, ICO and TGA headers store them.
inline void Put16(Bytes& out, std::uint32_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}
inline void Put32(Bytes& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// The colour word a loaded pixel of this colour holds: 0 where it is
// transparent, otherwise its red, green and blue with alpha 255.
std::uint32_t LoadedWord(Argb colour);

// Written by the platform's writer for `format` ("bmp", "png", "jpg", "ico",
// "tiff", "webp"); quality -1 is the writer's default, 100 makes JPEG as good
// as it gets and WebP lossless. Empty when the platform has no writer for the
// format: the Windows Imaging Component writes no "ico" and no "webp".
Bytes Encoded(const std::string& format, int width, int height, const PixelFunction& pixel, int quality = -1);

// The same PNG with its header's width and height replaced, its checksum made
// right again, so that the reader believes the new size.
Bytes PngWithHeaderSize(Bytes png, std::uint32_t width, std::uint32_t height);

// The BMP compressions, with the platform's values.
enum BmpCompression : std::uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3 };

// A BMP file with a 40-byte info header. For 1, 4 and 8 bits `value` gives
// palette indices; for 16 and 32 bits packed pixel values (with `masks` red,
// green, blue under kBiBitfields); for 24 bits 0x00RRGGBB. Rows are stored
// bottom-up, or top-down (negative height in the header) when `topDown`.
struct BmpSpec {
    int width = 0;
    int height = 0;
    int bitCount = 24;
    std::uint32_t compression = kBiRgb;
    bool topDown = false;
    std::vector<Argb> palette;
    std::uint32_t masks[3] = {0, 0, 0};
};
Bytes BmpFile(const BmpSpec& spec, const ValueFunction& value);

// A BMP whose pixel data is `pixelData`, stored as given after the headers.
// RleRuns makes that data for spec.compression kBiRle8 or kBiRle4: every row
// as runs of one index each, bottom row first, with end-of-line and
// end-of-bitmap codes.
Bytes BmpWithPixelData(const BmpSpec& spec, const Bytes& pixelData);
Bytes RleRuns(const BmpSpec& spec, const ValueFunction& index);

// A GIF89a of one frame with a 256-entry global palette; `transparentIndex`
// below 0 means no transparent index.
Bytes GifFile(int width, int height, const std::vector<Argb>& palette, const ValueFunction& index,
              int transparentIndex = -1);

// An uncompressed true-colour TGA of 24 or 32 bits, rows stored from the top,
// with the version 2 footer.
Bytes TgaFile(int width, int height, int bitsPerPixel, const PixelFunction& pixel);

}  // namespace orvane::test
