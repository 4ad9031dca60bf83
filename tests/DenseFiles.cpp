// The dense files and the claims: libtiff writes to a temporary file, read
// back whole; libjpeg writes to memory (DamagedPictures' writer).
#include "DenseFiles.h"

#include "DamagedPictures.h"

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <tiffio.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

namespace orvane::test {

namespace {
// What `write` puts in a new TIFF, as bytes.
Bytes TiffWritten(const std::function<bool(TIFF*)>& write) {
    char path[] = "/tmp/orvane-dense-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("no temporary file");
    close(fd);
    TIFF* tiff = TIFFOpen(path, "w");
    if (tiff == nullptr) throw std::runtime_error("libtiff cannot write");
    const bool written = write(tiff);
    TIFFClose(tiff);
    Bytes file;
    if (std::FILE* in = std::fopen(path, "rb")) {
        unsigned char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            file.insert(file.end(), buffer, buffer + n);
        std::fclose(in);
    }
    unlink(path);
    if (!written) throw std::runtime_error("libtiff could not write the picture");
    return file;
}

bool Header(TIFF* tiff, const TiffCoding& coding, std::uint32_t width, std::uint32_t height,
            std::uint32_t rowsPerStrip) {
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, coding.bits);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, coding.samples);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, coding.samples == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    if (TIFFSetField(tiff, TIFFTAG_COMPRESSION, coding.compression) != 1) return false;
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);
    switch (coding.compression) {
        case COMPRESSION_ZSTD: TIFFSetField(tiff, TIFFTAG_ZSTD_LEVEL, 9); break;
        case COMPRESSION_LZMA: TIFFSetField(tiff, TIFFTAG_LZMAPRESET, 9); break;
        case COMPRESSION_ADOBE_DEFLATE: TIFFSetField(tiff, TIFFTAG_ZIPQUALITY, 9); break;
        case COMPRESSION_WEBP: TIFFSetField(tiff, TIFFTAG_WEBP_LOSSLESS, 1); break;
        case COMPRESSION_CCITTFAX3: TIFFSetField(tiff, TIFFTAG_GROUP3OPTIONS, GROUP3OPT_2DENCODING); break;
        default: break;
    }
    return true;
}
}  // namespace

Bytes DenseTiff(const TiffCoding& coding, int width, int height, int rowsPerStrip) {
    return TiffWritten([&](TIFF* tiff) {
        if (!Header(tiff, coding, width, height, rowsPerStrip)) return false;
        const Bytes strip(static_cast<std::size_t>(TIFFStripSize(tiff)), 0);
        for (std::uint32_t s = 0; s < TIFFNumberOfStrips(tiff); ++s) {
            const int rows = std::min(rowsPerStrip, height - static_cast<int>(s) * rowsPerStrip);
            if (TIFFWriteEncodedStrip(tiff, s, const_cast<unsigned char*>(strip.data()), TIFFVStripSize(tiff, rows)) <
                0)
                return false;
        }
        return true;
    });
}

Bytes TiffClaiming(const TiffCoding& coding, std::uint32_t width, std::uint32_t height, const Bytes& strip) {
    return TiffWritten([&](TIFF* tiff) {
        return Header(tiff, coding, width, height, height) &&
               TIFFWriteRawStrip(tiff, 0, const_cast<unsigned char*>(strip.data()),
                                 static_cast<tmsize_t>(strip.size())) >= 0;
    });
}

Bytes FirstStripOf(const Bytes& tiff) {
    char path[] = "/tmp/orvane-dense-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("no temporary file");
    const bool written = write(fd, tiff.data(), tiff.size()) == static_cast<ssize_t>(tiff.size());
    close(fd);
    TIFF* in = written ? TIFFOpen(path, "r") : nullptr;
    unlink(path);
    if (in == nullptr) throw std::runtime_error("libtiff cannot read the TIFF made here");
    const tmsize_t size = static_cast<tmsize_t>(TIFFGetStrileByteCount(in, 0));
    Bytes strip(static_cast<std::size_t>(size));
    const bool read = TIFFReadRawStrip(in, 0, strip.data(), size) == size;
    TIFFClose(in);
    if (!read) throw std::runtime_error("the strip is not there");
    return strip;
}

Bytes JbigStripClaiming(Bytes strip, std::uint32_t width, std::uint32_t height) {
    // The header: width at 4, height at 8, rows a stripe at 12, most
    // significant byte first.
    if (strip.size() < 20) throw std::runtime_error("no JBIG header");
    TIFFReverseBits(strip.data(), 20);
    for (int i = 0; i < 4; ++i) {
        const int shift = 24 - 8 * i;
        strip[4 + i] = static_cast<unsigned char>(width >> shift);
        strip[8 + i] = static_cast<unsigned char>(height >> shift);
        strip[12 + i] = static_cast<unsigned char>(height >> shift);
    }
    TIFFReverseBits(strip.data(), 20);
    return strip;
}

Bytes ArithmeticGreyJpeg(int width, int height, bool progressive) {
    return LibjpegWritten(
        width, height, 1,
        [progressive](jpeg_compress_struct& c) {
            c.arith_code = TRUE;
            if (progressive) jpeg_simple_progression(&c);
        },
        [](int, int, int) -> unsigned char { return 128; });
}

Bytes JpegWithFrameSize(Bytes jpeg, std::uint16_t width, std::uint16_t height) {
    // Segment after segment from the start of the picture, to its frame header.
    for (std::size_t at = 2; at + 9 <= jpeg.size() && jpeg[at] == 0xFF;
         at += 2 + (static_cast<std::size_t>(jpeg[at + 2]) << 8 | jpeg[at + 3])) {
        const unsigned marker = jpeg[at + 1];
        if (marker != 0xC0 && marker != 0xC2 && marker != 0xC9 && marker != 0xCA) continue;
        jpeg[at + 5] = static_cast<unsigned char>(height >> 8), jpeg[at + 6] = static_cast<unsigned char>(height);
        jpeg[at + 7] = static_cast<unsigned char>(width >> 8), jpeg[at + 8] = static_cast<unsigned char>(width);
        return jpeg;
    }
    throw std::runtime_error("no frame header");
}

}  // namespace orvane::test
