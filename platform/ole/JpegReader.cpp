// ReadJpeg over libjpeg(-turbo): the header and its size judged first, then
// the rows decoded straight into 0xAARRGGBB words.
#include "platform/ole/JpegReader.h"

#include "platform/ole/DecodeLimits.h"
#include "platform/ole/PixelPicture.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first

#include <jerror.h>
#include <jpeglib.h>

namespace {
struct ErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf failed;
};

[[noreturn]] void Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->failed, 1); }

// Warnings about data lost or broken fail the reading; the harmless ones
// (stray bytes between segments, unknown versions) and every message meant
// only for tracing are let pass, and nothing is printed.
void Message(j_common_ptr info, int level) {
    if (level >= 0) return;
    switch (info->err->msg_code) {
        case JWRN_BOGUS_PROGRESSION:
        case JWRN_HIT_MARKER:
        case JWRN_HUFF_BAD_CODE:
        case JWRN_JPEG_EOF:
        case JWRN_MUST_RESYNC:
        case JWRN_NOT_SEQUENTIAL: Fail(info);
        default: return;
    }
}

// Plain-data state the decoding needs after a jump back, kept outside the
// function that calls setjmp.
struct Decoding {
    jpeg_decompress_struct info;
    ErrorManager errors;
};

// Reads into `picture` (made here once the size is judged); false on any failure.
bool Decode(Decoding& d, const BYTE* bytes, std::size_t size, std::unique_ptr<PixelPicture>& picture) {
    d.info.err = jpeg_std_error(&d.errors.standard);
    d.errors.standard.error_exit = Fail;
    d.errors.standard.emit_message = Message;
    if (setjmp(d.errors.failed) != 0) return false;

    jpeg_create_decompress(&d.info);
    jpeg_mem_src(&d.info, bytes, static_cast<unsigned long>(size));
    if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return false;
    const long width = static_cast<long>(d.info.image_width), height = static_cast<long>(d.info.image_height);
    if (!SizeAccepted(width, height) || !CostBounded(width, height, size, kJpegPixelsPerByte)) return false;

    const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
    d.info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    picture = PixelPicture::Make(static_cast<int>(width), static_cast<int>(height));
    if (picture == nullptr) return false;
    jpeg_start_decompress(&d.info);
    while (d.info.output_scanline < d.info.output_height) {
        const int y = static_cast<int>(d.info.output_scanline);
        JSAMPROW row = reinterpret_cast<JSAMPROW>(picture->MutableRow(y));
        if (jpeg_read_scanlines(&d.info, &row, 1) != 1) return false;
        if (cmyk) {
            // Four bytes C, M, Y, K become one word, in place. Files with an
            // Adobe marker store the inks inverted, as nearly all CMYK JPEGs do.
            std::uint32_t* out = picture->MutableRow(y);
            for (long x = 0; x < width; ++x) {
                const BYTE* p = reinterpret_cast<const BYTE*>(out + x);
                unsigned c = p[0], m = p[1], yellow = p[2], k = p[3];
                if (!d.info.saw_Adobe_marker) c = 255 - c, m = 255 - m, yellow = 255 - yellow, k = 255 - k;
                out[x] = 0xFF000000u | (c * k / 255) << 16 | (m * k / 255) << 8 | (yellow * k / 255);
            }
        }
    }
    jpeg_finish_decompress(&d.info);
    return true;
}
}  // namespace

std::unique_ptr<DecodedPicture> ReadJpeg(const BYTE* bytes, std::size_t size) {
    Decoding decoding{};
    std::unique_ptr<PixelPicture> picture;
    const bool read = Decode(decoding, bytes, size, picture);
    jpeg_destroy_decompress(&decoding.info);
    if (!read) return nullptr;
    return picture;
}
