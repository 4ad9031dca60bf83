// What a picture may cost before it is decoded, for the decoders. Its
// 32-bit pixels must fit a 32-bit signed byte count, and a file may describe
// no more pixels than the densest coding of the data it holds packs into its
// bytes, so that what decoding costs follows what the file holds, never what a
// header merely claims.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>

// How densely a coding can pack a picture: at most `pixels` pixels a byte, and
// at most `rows` rows a byte whatever their width; 0 where the coding gives no
// such bound. A coding with neither bounds nothing: its decoder sets aside no
// more than a band of rows, or pictures the data proves, before decoding.
struct Density {
    std::uint64_t pixels = 0;
    std::uint64_t rows = 0;
};

// The densest coding of each kind of data, derived from how it codes, and
// checked against the densest file its own library writes (all zero, 1-bit
// where the coding takes it, in the largest strip libtiff writes): the
// figures measured are pixels a byte of the data. A plain count of codes
// (stored, PackBits, deflate, LZW) stands as derived; where the derivation
// leans on how a decoder reads its format (ZSTD's blocks, LZMA's range coder,
// a fax row's one bit), the bound doubles it, to be safe. Pixels stored as
// they are take at least a bit each;
constexpr Density kStoredDensity{8, 0};
// stored without run coding in a TGA, at least a byte each;
constexpr Density kStoredBytesDensity{1, 0};
// RLE runs in a BMP paint 255 pixels with 2 bytes;
constexpr Density kRleDensity{128, 0};
// PackBits repeats a byte at most 128 times for 2 bytes (measured: 512);
constexpr Density kPackBitsDensity{8 * 128 / 2, 0};
// deflate (PNG, and TIFF's deflate) inflates at most 1032 times, and a 1-bit
// pixel is an eighth of a byte (measured: 7,914);
constexpr Density kDeflateDensity{8 * 1032, 0};
// an LZW code of a GIF (at most 12 bits) stands for at most 4096 pixels;
constexpr Density kGifLzwDensity{4096 * 8 / 12, 0};
// an LZW code of a TIFF takes at least 9 bits and stands for at most 4096
// bytes, its table's size (measured: 10,666);
constexpr Density kTiffLzwDensity{8 * 4096 * 8 / 9, 0};
// a ZSTD block gives at most 128 KiB and takes at least 4 bytes (its 3-byte
// header and a byte repeated), so 32768 bytes a byte (measured: 259,986);
constexpr Density kZstdDensity{2 * 8 * 32768, 0};
// LZMA's range coder moves a probability of 11 bits by a 32nd of what is
// left, so that its likeliest decision still costs 0.022 bits; its longest
// match, 273 bytes, takes 14 decisions (match, repeat, first distance, long,
// two length choices, eight length bits): at most 7,048 bytes a byte
// (measured: 54,295 pixels);
constexpr Density kLzmaDensity{2 * 8 * 7048, 0};
// the modified Huffman coding of fax rows (CCITT RLE, and Group 3 in one
// dimension) names at most 1664 white pixels in 6 bits (measured: 1,638);
constexpr Density kFaxRunsDensity{8 * 1664 / 6 + 1, 0};
// the two-dimensional fax codings (Group 3 2-D and Group 4) give a row that
// repeats the one above in one bit, whatever its width, so only rows are
// bounded: 8 a byte (measured: 7.98 rows);
constexpr Density kFaxRowsDensity{0, 2 * 8};
// a JPEG of Huffman codes spends at least one bit on each 8 x 8 block of its
// first scan (measured: 256 from libjpeg's optimised codes);
constexpr Density kHuffmanJpegDensity{64 * 8, 0};
// Arithmetic coding (in a JPEG, and JBIG's in a TIFF) adapts its
// probabilities until a decision costs next to nothing, and its data may end
// early, what follows being read as zeros: a few hundred bytes hold a picture
// of any size (measured: 536,870 pixels a byte of the whole file, 8192 x 8192
// in 125 bytes), so it bounds nothing;
constexpr Density kArithmeticDensity{0, 0};
// WebP's lossless coding can name one colour in no bits at all (a code of one
// symbol), so its structure bounds nothing; libwebp writes at least a few bits
// for each backward reference of at most 4096 pixels (measured: 26,048), and a
// file denser than this bound is refused.
constexpr Density kWebPDensity{65536, 0};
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

// A width x height picture that `bytes` bytes of data in a coding of
// `density` can describe.
inline bool CostBounded(std::int64_t width, std::int64_t height, std::size_t bytes, Density density) {
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels <= kAlwaysAllowedPixels) return true;
    if (density.pixels != 0 && pixels / density.pixels > bytes) return false;
    return density.rows == 0 || static_cast<std::uint64_t>(height) / density.rows <= bytes;
}

// The densest coding of a JPEG: arithmetic (libjpeg's arith_code, once the
// header is read) or Huffman.
constexpr Density JpegDensity(bool arithmetic) { return arithmetic ? kArithmeticDensity : kHuffmanJpegDensity; }
