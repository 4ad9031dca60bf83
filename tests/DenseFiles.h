// Pictures coded as densely as their coding goes, made on the spot with the
// formats' own libraries (libtiff, libjpeg): one colour throughout, which
// every coding packs tightest, in files far denser than deflate's; and TIFFs
// whose header claims far more than their coding could pack into their bytes.
#pragma once

#include "PictureFiles.h"

#include <cstdint>

namespace orvane::test {

// How a TIFF's samples are stored: its compression, bits a sample and samples
// a pixel (1 is grey, white is 0; 3 is RGB).
struct TiffCoding {
    std::uint16_t compression;
    int bits;
    int samples;
};

// A width x height TIFF of all-zero samples (white for 1-bit grey, black for
// RGB) in strips of `rowsPerStrip` rows, as libtiff writes it: deflate, LZMA
// and WebP at their strongest, ZSTD at a quicker level that packs zeros as
// tightly.
Bytes DenseTiff(const TiffCoding& coding, int width, int height, int rowsPerStrip);

// A TIFF whose header claims width x height pixels in one strip that holds
// only the bytes `strip`, written as they are.
Bytes TiffClaiming(const TiffCoding& coding, std::uint32_t width, std::uint32_t height, const Bytes& strip);

// The bytes of the first strip of `tiff`, as they are stored.
Bytes FirstStripOf(const Bytes& tiff);

// A JBIG strip as libtiff stores it (each byte's bits reversed) with its
// stream's header claiming `width` x `height` pixels in one stripe.
Bytes JbigStripClaiming(Bytes strip, std::uint32_t width, std::uint32_t height);

// A width x height JPEG of mid grey (128), arithmetic-coded, sequential or
// progressive, as libjpeg writes it.
Bytes ArithmeticGreyJpeg(int width, int height, bool progressive);

// The same JPEG with its frame header's width and height replaced.
Bytes JpegWithFrameSize(Bytes jpeg, std::uint16_t width, std::uint16_t height);

}  // namespace orvane::test
