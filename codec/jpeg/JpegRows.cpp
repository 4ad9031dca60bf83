// JpegDecoder over libjpeg(-turbo) with its stdio source: rows decoded straight
// into 0xAARRGGBB words, CMYK brought to colours in place.
#include "codec/jpeg/JpegRows.h"

#include "codec/DecodeLimits.h"
#include "codec/jpeg/JpegWarnings.h"

#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first
#include <new>

#include <jpeglib.h>
#include <jerror.h>

namespace orvane::codec {
namespace {
struct ErrorManager {
    jpeg_error_mgr standard;
    std::jmp_buf failed;
    // Past the header: the entropy-coded data of the scans is being read.
    bool inScans;
};

[[noreturn]] void Fail(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->failed, 1); }

// The warnings that mean damage (JpegWarnings.h) fail the reading; trace
// messages (level 0 and above) are ignored, and nothing is printed.
void Message(j_common_ptr info, int level) {
    if (level < 0 && JpegWarningMeansDamage(info->err->msg_code, info->err->msg_parm.i,
                                            reinterpret_cast<ErrorManager*>(info->err)->inScans))
        Fail(info);
}

// Four bytes C, M, Y, K become one word, in place. Files with an Adobe marker
// store the inks inverted, as nearly all CMYK JPEGs do.
void CmykToColours(std::uint32_t* row, long width, bool adobe) {
    for (long x = 0; x < width; ++x) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(row + x);
        unsigned c = p[0], m = p[1], yellow = p[2], k = p[3];
        if (!adobe) c = 255 - c, m = 255 - m, yellow = 255 - yellow, k = 255 - k;
        row[x] = 0xFF000000u | (c * k / 255) << 16 | (m * k / 255) << 8 | (yellow * k / 255);
    }
}

class Jpeg final : public JpegDecoder {
public:
    explicit Jpeg(RowFile file) : m_file(std::move(file)) {}
    ~Jpeg() override { jpeg_destroy_decompress(&m_info); }

    // The functions that call setjmp hold nothing with a destructor, so that
    // a jump back from libjpeg skips no clean-up.
    RowsStatus ReadHeader() {
        m_info.err = jpeg_std_error(&m_errors.standard);
        m_errors.standard.error_exit = Fail;
        m_errors.standard.emit_message = Message;
        if (setjmp(m_errors.failed) != 0) return Failed();
        jpeg_create_decompress(&m_info);
        jpeg_stdio_src(&m_info, m_file.get());
        if (jpeg_read_header(&m_info, TRUE) != JPEG_HEADER_OK) return Failed();
        m_errors.inScans = true;
        m_cmyk = m_info.jpeg_color_space == JCS_CMYK || m_info.jpeg_color_space == JCS_YCCK;
        m_info.out_color_space = m_cmyk ? JCS_CMYK : JCS_EXT_BGRA;
        return RowsStatus{};
    }

    int Width() const override { return static_cast<int>(m_info.image_width); }
    int Height() const override { return static_cast<int>(m_info.image_height); }
    bool MultipleScans() const override {
        return jpeg_has_multiple_scans(const_cast<jpeg_decompress_struct*>(&m_info));
    }

    bool Arithmetic() const override { return m_info.arith_code != 0; }

    RowsStatus Start() override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        if (setjmp(m_errors.failed) != 0) return Failed();
        jpeg_start_decompress(&m_info);
        m_started = true;
        return RowsStatus{};
    }

    RowsStatus Read(std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        if (!m_started || count < 0 || static_cast<JDIMENSION>(count) > m_info.output_height - m_info.output_scanline)
            return m_failed = Problem(RowsProblem::Damaged);
        if (setjmp(m_errors.failed) != 0) return Failed();
        for (int i = 0; i < count; ++i) {
            std::uint32_t* out = rows + i * stride;
            JSAMPROW row = reinterpret_cast<JSAMPROW>(out);
            if (jpeg_read_scanlines(&m_info, &row, 1) != 1) return Failed();
            if (m_cmyk) CmykToColours(out, static_cast<long>(m_info.image_width), m_info.saw_Adobe_marker);
        }
        // The end marker read, and what lies between, once the last row is there.
        if (count > 0 && m_info.output_scanline == m_info.output_height) jpeg_finish_decompress(&m_info);
        return RowsStatus{};
    }

private:
    RowsStatus Failed() {
        m_failed = m_errors.standard.msg_code == JERR_OUT_OF_MEMORY ? Problem(RowsProblem::OutOfMemory)
                                                                    : ShortRead(m_file.get());
        return m_failed;
    }

    RowFile m_file;
    jpeg_decompress_struct m_info{};
    ErrorManager m_errors{};
    bool m_cmyk = false;
    bool m_started = false;
    RowsStatus m_failed;
};
}  // namespace

std::unique_ptr<JpegDecoder> JpegDecoder::Open(RowFile file, RowsStatus& status) {
    std::unique_ptr<Jpeg> jpeg(new (std::nothrow) Jpeg(std::move(file)));
    if (jpeg == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    status = jpeg->ReadHeader();
    if (status.problem != RowsProblem::None) return nullptr;
    return jpeg;
}

std::unique_ptr<PictureRows> OpenJpegRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    std::unique_ptr<JpegDecoder> jpeg = JpegDecoder::Open(std::move(file), status);
    if (jpeg == nullptr) return nullptr;
    if (jpeg->MultipleScans()) {
        status = Problem(RowsProblem::Whole);
        return nullptr;
    }
    // A header claims what it likes: decoding sets rows aside only for a
    // picture the file's bytes can describe.
    if (!CostBounded(jpeg->Width(), jpeg->Height(), size, JpegDensity(jpeg->Arithmetic()))) {
        status = Problem(RowsProblem::Damaged);
        return nullptr;
    }
    status = jpeg->Start();
    if (status.problem != RowsProblem::None) return nullptr;
    return jpeg;
}

}  // namespace orvane::codec
