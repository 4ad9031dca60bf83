// WordsOfSamples: a pixel's samples, each brought to 8 bits, made one word.
#include "codec/WordsOfSamples.h"

#include "base/SampleDepth.h"

#include <cstring>

namespace orvane::codec {

namespace {
// Sample `c` of a pixel of 8 or 16 bits, brought to 8.
std::uint32_t Sample8(const unsigned char* pixel, int c, bool wide) {
    if (!wide) return pixel[c];
    std::uint16_t v;
    std::memcpy(&v, pixel + 2 * c, 2);
    return Sample16To8(v);
}

// Pixel `i` of `format` as a word 0xAARRGGBB: its colours and its alpha.
std::uint32_t Word(const unsigned char* samples, std::size_t i, SampleFormat format, bool premultiplied) {
    const bool wide = format.type == SampleType::U16;
    const unsigned char* pixel = samples + i * static_cast<std::size_t>(format.PixelBytes());
    const int colours = format.IsGrey() ? 1 : 3;
    const std::uint32_t a = format.HasAlpha() ? Sample8(pixel, format.alphaBand, wide) : 255;
    std::uint32_t c[3];
    for (int k = 0; k < colours; ++k) {
        c[k] = Sample8(pixel, k, wide);
        if (premultiplied && a != 255) c[k] = Unpremultiplied(c[k], a);
    }
    if (colours == 1) c[1] = c[2] = c[0];
    return a << 24 | c[0] << 16 | c[1] << 8 | c[2];
}
}  // namespace

// The common 8-bit RGB without premultiplied alpha has a plain loop of its own.
void WordsOfSamples(const unsigned char* samples, SampleFormat format, bool premultiplied, std::size_t width,
                    std::uint32_t* words) {
    if (format == SampleFormat{3, SampleType::U8} && !premultiplied) {
        for (std::size_t x = width; x-- > 0;) {
            const unsigned char* pixel = samples + 3 * x;
            words[x] = 0xFF000000u | std::uint32_t(pixel[0]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[2];
        }
        return;
    }
    for (std::size_t x = width; x-- > 0;) words[x] = Word(samples, x, format, premultiplied);
}

}  // namespace orvane::codec
