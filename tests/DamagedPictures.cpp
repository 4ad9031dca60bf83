// The damaged files of DamagedPictures.h: JPEGs written with libjpeg to memory
// and broken at the first late place where libjpeg warns as wanted, a TIFF
// written with libtiff to a temporary file and its strip byte count patched,
// PNG headers laid out by hand with zlib's checksums.
#include "DamagedPictures.h"

#include <cstdio>  // jpeglib.h needs FILE declared first
#include <jpeglib.h>
#include <jerror.h>  // after jpeglib.h: its arithmetic-coding warning needs jconfig.h
#include <tiffio.h>
#include <zlib.h>

#include <stdlib.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdlib>
#include <stdexcept>

namespace orvane::test {
namespace {

// Makes pictures that a decoder accepts only in part. The JPEG makers start from a sound file by
// LibjpegWritten and hand it to BrokenWhereLibjpegWarns, which damages a fresh copy at one place
// after another and decodes each with LibjpegWarnings until the first warning is the wanted one.
// The TIFF maker lets libtiff close a real file, then edits one number in its directory in memory.
// The PNG makers append chunks to a signature and header. A maker that cannot get its damage
// throws instead of returning a sound file.
constexpr int kWidth = 96, kHeight = 256;

// Smooth colours that change from block to block, so that every block
// spends bits of its own.
unsigned char Sample(int x, int y, int component) {
    // The mask wraps instead of clamping: at x = 95, y = 255, component 0 the sum is 285 + 1275 +
    // 1514 = 3074, which gives 2.
    return static_cast<unsigned char>((x * (3 + component) + y * (5 - component) + (x * y >> 4)) & 0xFF);
}

// Where the first scan's coded data begins: after the SOS segment.
std::size_t ScanStart(const Bytes& jpeg) {
    // Skips the two-byte start-of-image marker, which has no length field.
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
        // The big-endian length counts its own two bytes but not the marker's two, hence the 2 +
        // length below: a segment at 2 with length 16 is followed by one at 20.
        const std::size_t length = std::size_t(jpeg[at + 2]) << 8 | jpeg[at + 3];
        if (jpeg[at + 1] == 0xDA) return at + 2 + length;
        at += 2 + length;
    }
    // Reached when the bytes run out or something other than a marker stands where the next
    // segment should begin.
    throw std::runtime_error("no scan in the JPEG libjpeg wrote");
}

// `standard` has to stay the first member: libjpeg is given only its address, and both callbacks
// cast that pointer back to the whole Recorder.
struct Recorder {
    jpeg_error_mgr standard;
    std::jmp_buf failed;
    std::vector<int> warnings;
};

void RecordWarning(j_common_ptr info, int level) {
    // libjpeg passes -1 for a warning about corrupt data and 0 or more for trace messages, which
    // are dropped here.
    if (level >= 0) return;
    auto* recorder = reinterpret_cast<Recorder*>(info->err);
    const int code = info->err->msg_code;
    // The second message parameter is the marker found after the extraneous bytes. It fits in a
    // byte, so code * 256 + marker keeps both apart: RST3 (0xD3) adds 211.
    recorder->warnings.push_back(code == JWRN_EXTRANEOUS_DATA ? code * 256 + info->err->msg_parm.i[1] : code);
}
// libjpeg requires that error_exit does not return, so this jumps to the setjmp in
// LibjpegWarnings, which then yields 1.
[[noreturn]] void Stop(j_common_ptr info) { std::longjmp(reinterpret_cast<Recorder*>(info->err)->failed, 1); }

// `jpeg` broken by `breakAt` at the first place from 70% of its scan on
// where libjpeg's first warning is one `wanted` takes.
template <typename Wanted, typename Break>
Bytes BrokenWhereLibjpegWarns(const Bytes& jpeg, Wanted wanted, Break breakAt) {
    // `end` leaves out the two bytes of the end-of-image marker.
    const std::size_t start = ScanStart(jpeg), end = jpeg.size() - 2;
    // With a scan from 600 to 10600 the search starts at 7600. Stopping 8 bytes short of the end
    // keeps the four bytes a break may change, and the window checked below, inside the scan.
    for (std::size_t at = start + (end - start) * 7 / 10; at + 8 < end; ++at) {
        // Markers and stuffed bytes stay as they are.
        bool nearMarker = false;
        // The window runs from one byte before `at` to five after. The byte before counts because
        // 0xFF gives the byte that follows it its meaning as a marker or as stuffing.
        for (std::size_t i = at - 1; i < at + 6; ++i) nearMarker = nearMarker || jpeg[i] == 0xFF;
        if (nearMarker) continue;
        // A new copy for each place, so that failed attempts do not add up.
        Bytes broken = jpeg;
        breakAt(broken, at);
        const std::vector<int> warnings = LibjpegWarnings(broken);
        // Only the first warning decides. A decode that fails before it warns has -1 in front,
        // which neither of the predicates used here accepts.
        if (!warnings.empty() && wanted(warnings.front())) return broken;
    }
    throw std::runtime_error("libjpeg never warned as wanted");
}

void PutBe32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

// A PNG chunk: length, type, data, checksum.
void PutChunk(Bytes& out, const char* type, const Bytes& data, std::uint32_t claimedLength) {
    // The length is written as claimed and not compared with `data`; the checksum does not depend
    // on it.
    PutBe32(out, claimedLength);
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // PNG's checksum covers the type and the data but not the length, so it starts at typeAt.
    PutBe32(out, static_cast<std::uint32_t>(crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt))));
}

Bytes PngSignatureAndHeader(std::uint32_t width, std::uint32_t height, int depth) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBe32(header, width);
    PutBe32(header, height);
    header.insert(header.end(),
                  {static_cast<unsigned char>(depth), 2, 0, 0, 0});  // RGB, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header, 13);
    return png;
}

std::uint32_t Le32At(const Bytes& b, std::size_t at) {
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would
    // not fit an int. The caller must make sure that four bytes are there.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
}  // namespace

std::vector<int> LibjpegWarnings(const Bytes& jpeg) {
    jpeg_decompress_struct d{};
    Recorder recorder{};
    // jpeg_std_error fills in all the callbacks, so the two replacements have to come after it.
    d.err = jpeg_std_error(&recorder.standard);
    recorder.standard.emit_message = RecordWarning;
    recorder.standard.error_exit = Stop;
    Bytes row;  // out here: a jump back from libjpeg skips no destructor
    // Zero on the direct call; Stop comes back here with 1 and so into the else branch.
    if (setjmp(recorder.failed) == 0) {
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&d, TRUE);
        jpeg_start_decompress(&d);
        // The output size is known only once jpeg_start_decompress has run.
        row.resize(static_cast<std::size_t>(d.output_width) * d.output_components);
        JSAMPROW pointer = row.data();
        while (d.output_scanline < d.output_height) jpeg_read_scanlines(&d, &pointer, 1);
        jpeg_finish_decompress(&d);
    } else {
        // Appended after the warnings that came before the error, so they are kept.
        recorder.warnings.push_back(-1);  // an error: no picture at all
    }
    jpeg_destroy_decompress(&d);
    return recorder.warnings;
}

Bytes LibjpegWritten(int width, int height, int components, const std::function<void(jpeg_compress_struct&)>& configure,
                     const std::function<unsigned char(int x, int y, int component)>& sample) {
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    // This standard error manager ends the process on an error, so `configure` must leave settings
    // that libjpeg accepts.
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    unsigned char* data = nullptr;
    unsigned long size = 0;
    // With a null buffer libjpeg allocates one itself and replaces it as the output grows.
    jpeg_mem_dest(&c, &data, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = components;
    // Any count other than 1 or 3 is taken as CMYK.
    c.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on the colour space set above and overwrite earlier settings, so
    // `configure` can only run after them.
    jpeg_set_defaults(&c);
    configure(c);
    jpeg_start_compress(&c, TRUE);
    Bytes row(static_cast<std::size_t>(width) * components);
    while (c.next_scanline < c.image_height) {
        const int y = static_cast<int>(c.next_scanline);
        for (int x = 0; x < width; ++x)
            for (int k = 0; k < components; ++k) row[static_cast<std::size_t>(x) * components + k] = sample(x, y, k);
        JSAMPROW pointer = row.data();
        jpeg_write_scanlines(&c, &pointer, 1);
    }
    jpeg_finish_compress(&c);
    // `data` and `size` are final only after jpeg_finish_compress.
    Bytes out(data, data + size);
    jpeg_destroy_compress(&c);
    // The buffer belongs to the caller; destroying the compressor does not free it.
    std::free(data);
    return out;
}

Bytes ArithmeticJpegWithAFlippedByte() {
    const Bytes jpeg = LibjpegWritten(
        kWidth, kHeight, 3, [](jpeg_compress_struct& c) { c.arith_code = TRUE; }, Sample);
    return BrokenWhereLibjpegWarns(
        jpeg, [](int warning) { return warning == JWRN_ARITH_BAD_CODE; },
        [](Bytes& b, std::size_t at) { b[at] ^= 0x5A; });
}

Bytes JpegWithZeroedBytesInARestartInterval() {
    const Bytes jpeg = LibjpegWritten(
        kWidth, kHeight, 3, [](jpeg_compress_struct& c) { c.restart_in_rows = 1; }, Sample);
    // Extraneous bytes before the next restart marker, RST0 to RST7.
    return BrokenWhereLibjpegWarns(
        jpeg,
        [](int warning) {
            return warning >= JWRN_EXTRANEOUS_DATA * 256 + JPEG_RST0 &&
                   warning <= JWRN_EXTRANEOUS_DATA * 256 + JPEG_RST0 + 7;
        },
        [](Bytes& b, std::size_t at) {
            for (std::size_t i = at; i < at + 4; ++i) b[i] = 0;
        });
}

Bytes JpegTiffWithAStripCutInHalf() {
    char path[] = "/tmp/orvane-damaged-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("no temporary file");
    close(fd);
    TIFF* tiff = TIFFOpen(path, "w");
    if (tiff == nullptr) throw std::runtime_error("libtiff cannot write");
    constexpr std::uint32_t kRowsPerStrip = 16;
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_JPEG);
    TIFFSetField(tiff, TIFFTAG_JPEGQUALITY, 90);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip);
    Bytes row(kWidth * 3);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < 3; ++k) row[std::size_t(x) * 3 + k] = Sample(x, y, k);
        TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(tiff);
    Bytes file;
    if (std::FILE* in = std::fopen(path, "rb")) {
        unsigned char buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            file.insert(file.end(), buffer, buffer + n);
        std::fclose(in);
    }
    unlink(path);

    // A little-endian classic TIFF: the first directory's StripByteCounts
    // (tag 279, SHORTs or LONGs, more than fit in the entry so stored apart),
    // its fourth strip from the bottom halved.
    if (file.size() < 8 || file[0] != 'I') throw std::runtime_error("not the TIFF libtiff writes here");
    const std::uint32_t directory = Le32At(file, 4);
    const std::uint32_t entries = file[directory] | file[directory + 1] << 8;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::size_t entry = directory + 2 + 12 * std::size_t(i);
        if ((file[entry] | file[entry + 1] << 8) != TIFFTAG_STRIPBYTECOUNTS) continue;
        const std::uint32_t type = file[entry + 2] | file[entry + 3] << 8;
        const std::uint32_t count = Le32At(file, entry + 4), values = Le32At(file, entry + 8);
        const std::size_t size = type == TIFF_SHORT ? 2 : type == TIFF_LONG ? 4 : 0;
        if (size == 0 || count != kHeight / kRowsPerStrip) throw std::runtime_error("strip byte counts not as written");
        const std::size_t at = values + size * (count - 4);
        const std::uint32_t halved = (size == 2 ? file[at] | file[at + 1] << 8 : Le32At(file, at)) / 2;
        for (std::size_t k = 0; k < size; ++k) file[at + k] = static_cast<unsigned char>(halved >> (8 * k));
        return file;
    }
    throw std::runtime_error("no strip byte counts");
}

Bytes PngClaiming(std::uint32_t width, std::uint32_t height, int depth) {
    Bytes png = PngSignatureAndHeader(width, height, depth);
    const Bytes filterAndSample = {0, 0x80, 0x80, 0x80};
    // compressBound gives the worst case; compress then sets `size` to what it used, and the
    // buffer is cut to that.
    Bytes data(compressBound(filterAndSample.size()));
    uLongf size = data.size();
    compress(data.data(), &size, filterAndSample.data(), filterAndSample.size());
    data.resize(size);
    PutChunk(png, "IDAT", data, static_cast<std::uint32_t>(data.size()));
    PutChunk(png, "IEND", {}, 0);
    return png;
}

Bytes PngWithATextChunkClaiming(std::uint32_t length) {
    Bytes png = PngSignatureAndHeader(64, 64, 8);
    PutBe32(png, length);
    // Three bytes of data and neither a checksum nor an end chunk: 8 + 25 + 4 + 7 = 44 bytes.
    png.insert(png.end(), {'t', 'E', 'X', 't', 'a', 0, 'b'});
    return png;
}

Bytes CmykJpeg(const std::vector<Inks>& inks, bool adobeMarker) {
    const int width = 16 * static_cast<int>(inks.size());
    return LibjpegWritten(
        width, 16, 4,
        [&](jpeg_compress_struct& c) {
            jpeg_set_quality(&c, 100, TRUE);
            // Set either way, because libjpeg's defaults for CMYK turn the marker on.
            c.write_Adobe_marker = adobeMarker ? TRUE : FALSE;
        },
        [&](int x, int, int component) {
            // Each ink fills 16 columns, two whole 8 x 8 blocks, so no block mixes two inks.
            const Inks& i = inks[std::size_t(x / 16)];
            const unsigned char ink = component == 0 ? i.c : component == 1 ? i.m : component == 2 ? i.y : i.k;
            return static_cast<unsigned char>(adobeMarker ? 255 - ink : ink);
        });
}

}  // namespace orvane::test
