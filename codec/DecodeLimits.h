// What a picture may cost before it is decoded, for the decoders. Its
// 32-bit pixels must fit a 32-bit signed byte count, and a file may describe
// no more pixels than its format's densest coding packs into its bytes, so
// that what decoding costs follows what the file holds, never what a header
// merely claims.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

// The densest coding of each format, in pixels a byte at most:
// RLE runs in a BMP paint 255 pixels with 2 bytes;
constexpr std::uint64_t kRlePixelsPerByte = 128;
// deflate (PNG, and TIFF's strongest coding) inflates at most 1032 times, and
// a 1-bit pixel is an eighth of a byte;
constexpr std::uint64_t kDeflatePixelsPerByte = 8 * 1032;
// an LZW code of a GIF (at most 12 bits) stands for at most 4096 pixels;
constexpr std::uint64_t kLzwPixelsPerByte = 4096 * 8 / 12;
// a JPEG spends at least one bit on each 8 x 8 block in its first scan;
// arithmetic coding may go below that, up to twice as far is allowed;
constexpr std::uint64_t kJpegPixelsPerByte = 2 * 64 * 8;
// WebP's lossless coding repeats runs of 4096 pixels in a few bits.
constexpr std::uint64_t kWebPPixelsPerByte = 65536;
// Whatever the file, a picture this small is always allowed: it costs little.
constexpr std::uint64_t kAlwaysAllowedPixels = 1u << 20;

// Set when a picture's size was refused during the calling thread's decode,
// so that the decoder can say "too large" rather than "damaged".
inline thread_local bool sizeRefusedInDecode = false;

// Width and height at least 1, and 4 bytes a pixel within 2^31 - 1 bytes.
inline bool SizeAccepted(std::int64_t width, std::int64_t height) {
    if (width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX && width * height <= INT_MAX / 4) return true;
    if (width > 0 && height > 0) sizeRefusedInDecode = true;
    return false;
}

// A width x height picture that `bytes` bytes of data can describe at no more
// than `pixelsPerByte` pixels a byte.
inline bool CostBounded(std::int64_t width, std::int64_t height, std::size_t bytes, std::uint64_t pixelsPerByte) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    return pixels <= kAlwaysAllowedPixels || pixels / pixelsPerByte <= bytes;
}
