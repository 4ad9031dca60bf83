// The one reading of a BMP's headers, for the .bmp file, for the pictures an
// icon holds, for the whole-picture decoder's checks and for the row reader:
// the layout of the pixels, their palette and bit-field masks, and how a
// stored row of the uncompressed layouts becomes 0xAARRGGBB words.
//
// A narrow channel is widened by repeating its bits (31 -> 255, 63 -> 255),
// and an index beyond the palette is unpainted (alpha 0).
#pragma once

#include <cstddef>
#include <cstdint>

namespace orvane::codec {

constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

constexpr std::size_t kBmpFileHeaderBytes = 14;
// The most bytes from a file's start that its headers, masks and palette can
// take: all a layout is read from.
constexpr std::size_t kBmpHeadersMostBytes = kBmpFileHeaderBytes + 124 + 16 + 256 * 4;

// One channel's mask: where it sits and how many bits it has.
struct BmpChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // False for a mask whose bits are not side by side.
    bool Set(std::uint32_t m);
    // The channel of a pixel value as 0..255: wider channels keep their top 8
    // bits, narrower ones repeat their bits so that full stays full.
    std::uint32_t Of(std::uint32_t value) const;
};

struct BmpLayout {
    std::int64_t width = 0, height = 0;  // height as drawn, always positive
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t palette[256] = {};  // as 0xAARRGGBB, opaque
    int paletteEntries = 0;
    BmpChannel red, green, blue, alpha;
    bool hasAlpha = false;
    std::uint64_t pixelStart = 0;  // where the pixels start, counted from the info header
    std::uint64_t pixelBytes = 0;  // from there to the end of the data

    bool RunCoded() const { return compression == kBiRle8 || compression == kBiRle4; }
    std::uint64_t Stride() const;
    // True when the data holds every row of an uncompressed layout; the last
    // row may lack its padding.
    bool RowsThere() const;
    std::uint32_t PaletteColour(std::uint32_t index) const {
        return index < static_cast<std::uint32_t>(paletteEntries) ? palette[index] : 0;  // beyond: unpainted
    }
    std::uint32_t MaskedColour(std::uint32_t value) const {
        const std::uint32_t a = hasAlpha ? alpha.Of(value) : 0xFF;
        return a << 24 | red.Of(value) << 16 | green.Of(value) << 8 | blue.Of(value);
    }
    // One stored row of an uncompressed layout, Stride() bytes at `in` (the
    // last row's padding not needed), as `width` words at `out`.
    void ConvertRow(const unsigned char* in, std::uint32_t* out) const;
};

// The caller's rule for a picture's size, applied as soon as the headers give
// it: the whole-picture decoder's limits, or the row reader's wider ones.
using SizeRule = bool (*)(std::int64_t width, std::int64_t height);

// The info header at `info`, of which `readable` bytes are in memory, with
// `available` bytes of data from there to the end (readable <= available).
// `pixelOffset` is where the pixels start, counted from `info`; 0 means right
// after the header, its masks and its palette, as in an icon, whose height is
// doubled for its mask. False for a layout not read here, a size the rule
// refuses, headers cut short.
bool ParseBmpInfo(const unsigned char* info, std::size_t readable, std::uint64_t available, std::uint64_t pixelOffset,
                  bool icon, SizeRule sizeAccepted, BmpLayout& layout);

// A .bmp file of `size` bytes, its file header first, of which `readable`
// bytes are at `bytes` (all of kBmpHeadersMostBytes when the file has them).
// The layout's pixelStart counts from the info header, kBmpFileHeaderBytes in.
bool ParseBmpFile(const unsigned char* bytes, std::size_t readable, std::uint64_t size, SizeRule sizeAccepted,
                  BmpLayout& layout);

}  // namespace orvane::codec
