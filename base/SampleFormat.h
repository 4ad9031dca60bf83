// SampleFormat: what one pixel of a picture holds as its file stores it, its
// bands, what each band is and the type of each sample, so that a height map,
// a float raster or a multispectral image goes from the reader through the
// slide to the writer at its own depth with every band it has.
// Header-only and free of any library: the slide reads it too.
#pragma once

#include "base/SampleTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvane {

// The most bands a pixel holds here. A satellite's multispectral image has a
// dozen or so; past this many a picture is a hyperspectral cube, whose rows of
// bands this program would hold in its memory many at a time.
inline constexpr int kMostBands = 64;

// Samples of a pixel lie side by side in band order, each in the machine's own
// byte order: first the colours (grey, or red, green, blue), then the bands
// the file names beyond them, in its order: data (near infrared, a second
// height, a class: what the file leaves unspecified), slid like the colours,
// and at most one alpha. Alpha is straight, not premultiplied, and spans the
// type's range (0..255, 0..65535; a signed or float picture's alpha, rare, is
// what its file stores).
struct SampleFormat {
    int channels = 4;  // the bands of a pixel, 1 to kMostBands
    SampleType type = SampleType::U8;
    int colours = 3;    // 1 grey or 3 RGB: the first bands
    int alphaBand = 3;  // the band that is alpha, at or past `colours`; -1 for none

    constexpr SampleFormat() = default;
    // The layouts that are colour alone: 1 grey, 2 grey + alpha, 3 RGB,
    // 4 RGBA, alpha (if any) last.
    constexpr SampleFormat(int layoutChannels, SampleType sampleType)
        : channels(layoutChannels),
          type(sampleType),
          colours(layoutChannels <= 2 ? 1 : 3),
          alphaBand(layoutChannels == 2 || layoutChannels == 4 ? layoutChannels - 1 : -1) {}
    // Any bands: `colourBands` (1 or 3) first, `bands` in all, band `alpha`
    // the alpha (-1 for none).
    static constexpr SampleFormat Bands(int colourBands, int bands, int alpha, SampleType sampleType) {
        SampleFormat format(1, sampleType);
        format.channels = bands;
        format.colours = colourBands;
        format.alphaBand = alpha;
        return format;
    }

    bool HasAlpha() const { return alphaBand >= 0; }
    bool IsGrey() const { return colours == 1; }
    // Bands that are neither colour nor alpha.
    int DataBands() const { return channels - colours - (HasAlpha() ? 1 : 0); }
    // Colour alone, with alpha last if any: what every format holds.
    bool ColourOnly() const { return DataBands() == 0 && (!HasAlpha() || alphaBand == channels - 1); }
    int SampleBytes() const { return FactsOf(type).bytes; }
    int PixelBytes() const { return channels * SampleBytes(); }
    std::size_t RowBytes(int width) const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(PixelBytes());
    }
    bool IsQuantity() const { return FactsOf(type).Quantity(); }

    friend bool operator==(const SampleFormat& a, const SampleFormat& b) {
        return a.channels == b.channels && a.type == b.type && a.colours == b.colours && a.alphaBand == b.alphaBand;
    }
    friend bool operator!=(const SampleFormat& a, const SampleFormat& b) { return !(a == b); }
};

// The bands as a refusal counts them: "4 bands (RGB and 1 more)", "5 bands
// (RGB, alpha and 1 more)", "2 bands (grey and 1 more)".
inline std::string BandsText(SampleFormat format) {
    const int more = format.DataBands();
    return std::to_string(format.channels) + " bands (" + (format.IsGrey() ? "grey" : "RGB") +
           (format.HasAlpha() ? ", alpha" : "") + " and " + std::to_string(more) + " more)";
}

// "8-bit RGBA", "16-bit grey", "signed 16-bit grey", "32-bit float RGB", ...;
// "16-bit, 5 bands (RGB and 2 more)" beyond colour alone.
inline std::string Described(SampleFormat format) {
    if (!format.ColourOnly()) return std::string(FactsOf(format.type).name) + ", " + BandsText(format);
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
