// SampleFormat: what one pixel of a picture holds as its file stores it, the
// channels and the type of each sample, so that a height map or a float
// raster goes from the reader through the slide to the writer at its own
// depth. Header-only and free of any library: the slide reads it too.
#pragma once

#include "base/SampleTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane {

// Samples of a pixel lie side by side in channel order (grey[, alpha] or red,
// green, blue[, alpha]), each in the machine's own byte order; alpha is
// straight, not premultiplied, and spans the type's range (0..255, 0..65535;
// a signed or float picture's alpha, rare, is what its file stores).
struct SampleFormat {
    int channels = 4;  // 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA
    SampleType type = SampleType::U8;

    bool HasAlpha() const { return channels == 2 || channels == 4; }
    bool IsGrey() const { return channels <= 2; }
    int SampleBytes() const { return FactsOf(type).bytes; }
    int PixelBytes() const { return channels * SampleBytes(); }
    std::size_t RowBytes(int width) const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(PixelBytes());
    }
    bool IsQuantity() const { return FactsOf(type).Quantity(); }

    friend bool operator==(const SampleFormat& a, const SampleFormat& b) {
        return a.channels == b.channels && a.type == b.type;
    }
    friend bool operator!=(const SampleFormat& a, const SampleFormat& b) { return !(a == b); }
};

// "8-bit RGBA", "16-bit grey", "signed 16-bit grey", "32-bit float RGB", ...
inline std::string Described(SampleFormat format) {
    static const char* const kChannels[] = {"grey", "grey + alpha", "RGB", "RGBA"};
    return std::string(FactsOf(format.type).name) + " " + kChannels[format.channels - 1];
}

// `width` colour words 0xAARRGGBB as 8-bit samples red, green, blue and,
// with `channels` 4, alpha: the one turn from words to samples.
inline void SamplesFromWords(const std::uint32_t* words, std::size_t width, int channels, std::uint8_t* out) {
    for (std::size_t x = 0; x < width; ++x, out += channels) {
        const std::uint32_t word = words[x];
        out[0] = static_cast<std::uint8_t>(word >> 16);
        out[1] = static_cast<std::uint8_t>(word >> 8);
        out[2] = static_cast<std::uint8_t>(word);
        if (channels == 4) out[3] = static_cast<std::uint8_t>(word >> 24);
    }
}

}  // namespace orvane
