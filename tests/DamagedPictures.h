// Damaged picture files made on the spot with the formats' own libraries
// (libjpeg, libtiff, zlib): whole files written, then one thing broken, of
// the kinds that libjpeg and libtiff decode anyway with a warning and rows of
// their own making, and headers claiming far more than the file holds. Each
// maker checks with the library itself that its file is damaged as it says.
#pragma once

#include "PictureFiles.h"

#include <cstdint>
#include <functional>
#include <string>

struct jpeg_compress_struct;

namespace orvane::test {

// `width` x `height` samples of `components` each (1 grey, 3 RGB, 4 CMYK),
// from `sample`, written by libjpeg to memory with its defaults as
// `configure` changes them: the sound file each damaged JPEG starts from.
Bytes LibjpegWritten(int width, int height, int components, const std::function<void(jpeg_compress_struct&)>& configure,
                     const std::function<unsigned char(int x, int y, int component)>& sample);

// An arithmetic-coded JPEG with one byte of its scan flipped late in the
// picture, where libjpeg's first warning is "bad arithmetic code".
Bytes ArithmeticJpegWithAFlippedByte();
// A Huffman-coded JPEG with a restart marker every row of blocks, 4 bytes
// zeroed inside a late interval, where libjpeg's first warning is of
// extraneous bytes before the next restart marker.
Bytes JpegWithZeroedBytesInARestartInterval();
// A JPEG-compressed TIFF in strips, one late strip's byte count halved:
// libtiff warns "Premature end of JPEG file" and makes up the rest.
Bytes JpegTiffWithAStripCutInHalf();
// A PNG of a few dozen bytes whose header claims `width` x `height` pixels of
// 8 or 16 bits (RGB), with a few bytes of image data.
Bytes PngClaiming(std::uint32_t width, std::uint32_t height, int depth);
// A 44-byte PNG whose text chunk after the header claims `length` bytes.
Bytes PngWithATextChunkClaiming(std::uint32_t length);

// The message codes of libjpeg's warnings on decoding `jpeg` whole, in order,
// with the marker for an extraneous-data warning as code * 256 + marker.
std::vector<int> LibjpegWarnings(const Bytes& jpeg);

// A JPEG of CMYK inks written with libjpeg, with or without the Adobe marker
// (whose files store each ink inverted, 255 for none), from 16 x 16 blocks of
// the inks `inks[i]` (C, M, Y, K, 0 for none), side by side.
struct Inks {
    unsigned char c, m, y, k;
};
Bytes CmykJpeg(const std::vector<Inks>& inks, bool adobeMarker);

}  // namespace orvane::test
