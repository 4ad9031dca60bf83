// TiffDensity: each compression libtiff reads, with the coding its data uses.
#include "codec/tiff/TiffDensity.h"

#include <cstdint>

namespace orvane::codec {

Density TiffDensity(TIFF* tiff) {
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    switch (compression) {
        case COMPRESSION_NONE: return kStoredDensity;
        case COMPRESSION_PACKBITS: return kPackBitsDensity;
        case COMPRESSION_LZW: return kTiffLzwDensity;
        case COMPRESSION_ADOBE_DEFLATE:
        case COMPRESSION_DEFLATE: return kDeflateDensity;
        case COMPRESSION_ZSTD: return kZstdDensity;
        case COMPRESSION_LZMA: return kLzmaDensity;
        case COMPRESSION_WEBP: return kWebPDensity;
        case COMPRESSION_CCITTRLE:
        case COMPRESSION_CCITTRLEW: return kFaxRunsDensity;
        // Group 3 may code any row in two dimensions.
        case COMPRESSION_CCITTFAX3:
        case COMPRESSION_CCITTFAX4: return kFaxRowsDensity;
        case COMPRESSION_JBIG: return kArithmeticDensity;
        // libtiff writes JPEG data of Huffman codes only.
        case COMPRESSION_OJPEG:
        case COMPRESSION_JPEG: return kHuffmanJpegDensity;
        default: return kDeflateDensity;
    }
}

}  // namespace orvane::codec
