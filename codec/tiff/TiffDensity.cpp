// TiffDensity: each compression libtiff reads, with the coding its data uses;
// a JBIG page's strips judged by their streams' headers.
#include "codec/tiff/TiffDensity.h"

namespace orvane::codec {

namespace {
// The bi-level image header that starts a JBIG stream: 20 bytes, the width at
// 4 and the height at 8, each of 4 bytes, most significant first.
constexpr tmsize_t kJbigHeaderBytes = 20;

std::uint32_t BigEndian32(const unsigned char* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// libtiff stores a JBIG stream with each byte's bits reversed when the page's
// fill order is the one the file was opened with (most significant first,
// unless asked otherwise), and turns them round before decoding.
bool JbigBitsReversed(TIFF* tiff) {
    std::uint16_t fillOrder = FILLORDER_MSB2LSB;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_FILLORDER, &fillOrder);
    return (fillOrder == FILLORDER_MSB2LSB) == (TIFFIsMSB2LSB(tiff) != 0);
}

// Every strip (or tile) of the page holds a JBIG stream whose header gives the
// strip's own width and rows: libjbig sets aside and decodes the picture its
// header gives, which may be far larger than the strip (its data may end early,
// the rest decoded from zeros), and libtiff finds the difference only after.
bool JbigStreamsGiveTheirStrips(TIFF* tiff, std::uint32_t width, std::uint32_t height) {
    const bool tiled = TIFFIsTiled(tiff) != 0;
    std::uint32_t chunkWidth = width, chunkRows = 0;
    if (tiled) {
        if (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &chunkWidth) != 1 ||
            TIFFGetField(tiff, TIFFTAG_TILELENGTH, &chunkRows) != 1)
            return false;
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &chunkRows);
    }
    if (chunkWidth == 0 || chunkRows == 0) return false;
    const std::uint32_t stripsDown = height / chunkRows + (height % chunkRows != 0);
    const std::uint32_t chunks = tiled ? TIFFNumberOfTiles(tiff) : TIFFNumberOfStrips(tiff);
    const bool reversed = JbigBitsReversed(tiff);
    for (std::uint32_t chunk = 0; chunk < chunks; ++chunk) {
        unsigned char header[kJbigHeaderBytes];
        const tmsize_t read = tiled ? TIFFReadRawTile(tiff, chunk, header, kJbigHeaderBytes)
                                    : TIFFReadRawStrip(tiff, chunk, header, kJbigHeaderBytes);
        if (read != kJbigHeaderBytes) return false;
        if (reversed) TIFFReverseBits(header, kJbigHeaderBytes);
        // A strip's rows: the last one down holds what is left of the height.
        const std::uint32_t top = chunk % stripsDown * chunkRows;
        const std::uint32_t rows = tiled || height - top >= chunkRows ? chunkRows : height - top;
        if (BigEndian32(header + 4) != chunkWidth || BigEndian32(header + 8) != rows) return false;
    }
    return true;
}
}  // namespace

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

bool TiffSizeBounded(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint64_t fileBytes) {
    if (!CostBounded(width, height, static_cast<std::size_t>(fileBytes), TiffDensity(tiff))) return false;
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    return compression != COMPRESSION_JBIG || JbigStreamsGiveTheirStrips(tiff, width, height);
}

}  // namespace orvane::codec
