// PngDecoder over libpng: libpng's own transformations bring every colour type
// to red, green, blue and alpha, and the rows land straight in 0xAARRGGBB
// words. libpng was measured beside libspng on an 8192 x 4096 map and decodes
// it as fast; it is the format's reference library.
#include "codec/png/PngRows.h"

#include "codec/DecodeLimits.h"
#include "base/SampleDepth.h"

#include <png.h>

#include <climits>
#include <cstring>  // memcpy
#include <cstdlib>  // malloc, free
#include <new>

namespace orvane::codec {
namespace {
// libpng tells of a bad file on standard error unless given these: an error
// jumps back to the reading, a warning is let pass unprinted.
[[noreturn]] void Fail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void Quiet(png_structp, png_const_charp) {}

// libpng's memory (zlib's inside it too) comes through these, so that an
// allocation that fails is noted: libpng reports it as it reports a bad file,
// by an error whose only mark is its words.
void* Allocate(png_structp png, png_alloc_size_t size) {
    void* block = std::malloc(size);
    if (block == nullptr) *static_cast<bool*>(png_get_mem_ptr(png)) = true;
    return block;
}
void Release(png_structp, png_voidp block) { std::free(block); }

// 16-bit red, green, blue and alpha (big-endian, as PNG stores them) become
// 8-bit blue, green, red, alpha by the one rounding every reader uses; libpng
// calls this on each row (each pass's row, for an interlaced picture) before
// it puts the row in place.
void SixteenToEight(png_structp, png_row_infop row, png_bytep data) {
    if (row->bit_depth != 16 || row->channels != 4) return;
    for (png_uint_32 x = 0; x < row->width; ++x) {
        const png_bytep in = data + 8 * static_cast<std::size_t>(x);
        const std::uint8_t r = Sample16To8(in[0] << 8 | in[1]), g = Sample16To8(in[2] << 8 | in[3]),
                           b = Sample16To8(in[4] << 8 | in[5]), a = Sample16To8(in[6] << 8 | in[7]);
        png_bytep out = data + 4 * static_cast<std::size_t>(x);
        out[0] = b, out[1] = g, out[2] = r, out[3] = a;
    }
}

// Whether the machine stores a number's low byte first.
bool LittleEndian() {
    const std::uint16_t one = 1;
    unsigned char first = 0;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

class Png final : public PngDecoder {
public:
    explicit Png(RowFile file) : m_file(std::move(file)) {}
    ~Png() override { png_destroy_read_struct(&m_png, &m_info, nullptr); }

    // The functions that call setjmp hold nothing with a destructor, so that
    // a jump back from libpng skips no clean-up.
    RowsStatus ReadHeader() {
        m_png =
            png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, Fail, Quiet, &m_outOfMemory, Allocate, Release);
        if (m_png == nullptr) return m_failed = Problem(RowsProblem::OutOfMemory);
        m_info = png_create_info_struct(m_png);
        if (m_info == nullptr) return m_failed = Problem(RowsProblem::OutOfMemory);
        if (setjmp(png_jmpbuf(m_png)) != 0) return Failed();

        png_init_io(m_png, m_file.get());
        // Any side a row reader can report; the caller judges the size
        // against the file before anything is set aside for rows. libpng's
        // limits on chunks stay as they are.
        png_set_user_limits(m_png, INT_MAX, INT_MAX);
        // Even so, a chunk past libpng's 8 MB limit is only a warning when
        // reading (a "benign error"), after which libpng sets aside the
        // length it claims: a text chunk of 44 bytes claiming 2 GiB took 2 GB
        // and half a minute. Of the chunks beside the pixels only the palette
        // and tRNS change them, which libpng bounds by their own rules; every
        // other chunk is skipped as it is read, never held, whatever it claims.
        png_set_keep_unknown_chunks(m_png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_read_info(m_png, m_info);
        m_width = png_get_image_width(m_png, m_info);
        m_height = png_get_image_height(m_png, m_info);
        if (m_width > INT_MAX || m_height > INT_MAX) return m_failed = Problem(RowsProblem::TooLarge);
        return RowsStatus{};
    }

    RowsStatus Start() override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        if (setjmp(png_jmpbuf(m_png)) != 0) return Failed();
        const int colourType = png_get_color_type(m_png, m_info);
        const int depth = png_get_bit_depth(m_png, m_info);
        // Palette to colours, grey below 8 bits to 8, a transparent colour or
        // palette alpha to an alpha channel; grey to colour; opaque alpha
        // added where the file has none.
        png_set_expand(m_png);
        png_set_gray_to_rgb(m_png);
        if ((colourType & PNG_COLOR_MASK_ALPHA) == 0 && png_get_valid(m_png, m_info, PNG_INFO_tRNS) == 0)
            png_set_filler(m_png, 0xFFFF, PNG_FILLER_AFTER);
        if (depth == 16) {
            png_set_read_user_transform_fn(m_png, SixteenToEight);
            png_set_user_transform_info(m_png, nullptr, 8, 4);
        } else {
            png_set_bgr(m_png);
        }
        return Started(4);
    }

    RowsStatus StartSamples(SampleFormat& format) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        if (setjmp(png_jmpbuf(m_png)) != 0) return Failed();
        const int colourType = png_get_color_type(m_png, m_info);
        const int depth = png_get_bit_depth(m_png, m_info);
        const bool transparent = png_get_valid(m_png, m_info, PNG_INFO_tRNS) != 0;
        if (colourType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(m_png);
        if (colourType == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand_gray_1_2_4_to_8(m_png);
        if (transparent) png_set_tRNS_to_alpha(m_png);
        const bool sixteen = depth == 16;
        // PNG stores 16-bit samples big-endian; the rows hold the machine's order.
        if (sixteen && LittleEndian()) png_set_swap(m_png);
        const bool grey = (colourType & PNG_COLOR_MASK_COLOR) == 0;
        const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) != 0 || transparent;
        format = SampleFormat{(grey ? 1 : 3) + (alpha ? 1 : 0), sixteen ? SampleType::U16 : SampleType::U8};
        return Started(static_cast<std::size_t>(format.PixelBytes()));
    }

    int Width() const override { return static_cast<int>(m_width); }
    int Height() const override { return static_cast<int>(m_height); }
    bool Interlaced() const override { return png_get_interlace_type(m_png, m_info) != PNG_INTERLACE_NONE; }

    RowsStatus Read(std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        return ReadBytes(rows, stride * 4, count);
    }

    RowsStatus ReadBytes(void* rows, std::ptrdiff_t strideBytes, int count) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        if (!m_started || m_passes > 1 || count < 0 || static_cast<png_uint_32>(count) > m_height - m_next)
            return m_failed = Problem(RowsProblem::Damaged);
        if (setjmp(png_jmpbuf(m_png)) != 0) return Failed();
        for (int i = 0; i < count; ++i) {
            png_read_row(m_png, static_cast<png_bytep>(rows) + i * strideBytes, nullptr);
            ++m_next;
        }
        // The chunks after the pixels, to the end, once the last row is there.
        if (count > 0 && m_next == m_height) png_read_end(m_png, nullptr);
        return RowsStatus{};
    }

    RowsStatus ReadInterlaced(void* rows, std::ptrdiff_t strideBytes) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        if (!m_started || m_next != 0) return m_failed = Problem(RowsProblem::Damaged);
        if (setjmp(png_jmpbuf(m_png)) != 0) return Failed();
        for (int pass = 0; pass < m_passes; ++pass)
            for (png_uint_32 y = 0; y < m_height; ++y)
                png_read_row(m_png, static_cast<png_bytep>(rows) + static_cast<std::ptrdiff_t>(y) * strideBytes,
                             nullptr);
        m_next = m_height;
        png_read_end(m_png, nullptr);
        return RowsStatus{};
    }

private:
    // Once the transformations are set: libpng's two rows of the file's
    // width set aside, and its rows checked to be `pixelBytes` a pixel.
    RowsStatus Started(std::size_t pixelBytes) {
        m_passes = png_set_interlace_handling(m_png);
        png_read_update_info(m_png, m_info);
        if (png_get_rowbytes(m_png, m_info) != static_cast<std::size_t>(m_width) * pixelBytes)
            return m_failed = Problem(RowsProblem::Damaged);
        m_started = true;
        return RowsStatus{};
    }

    RowsStatus Failed() {
        m_failed = m_outOfMemory ? Problem(RowsProblem::OutOfMemory) : ShortRead(m_file.get());
        return m_failed;
    }

    RowFile m_file;
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
    png_uint_32 m_width = 0, m_height = 0, m_next = 0;
    int m_passes = 1;
    bool m_started = false;
    bool m_outOfMemory = false;  // an allocation of libpng's failed
    RowsStatus m_failed;
};
}  // namespace

std::unique_ptr<PngDecoder> PngDecoder::Open(RowFile file, RowsStatus& status) {
    std::unique_ptr<Png> png(new (std::nothrow) Png(std::move(file)));
    if (png == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    status = png->ReadHeader();
    if (status.problem != RowsProblem::None) return nullptr;
    return png;
}

namespace {
// A header claims what it likes: rows are set aside only for a picture the
// file's bytes can describe.
bool SizeJudged(const PngDecoder& png, std::uint64_t size, RowsStatus& status) {
    if (CostBounded(png.Width(), png.Height(), size, kDeflateDensity)) return true;
    status = Problem(RowsProblem::Damaged);
    return false;
}
}  // namespace

std::unique_ptr<PngDecoder> OpenPngJudged(RowFile file, std::uint64_t size, RowsStatus& status) {
    std::unique_ptr<PngDecoder> png = PngDecoder::Open(std::move(file), status);
    if (png == nullptr || !SizeJudged(*png, size, status)) return nullptr;
    return png;
}

std::unique_ptr<PictureRows> OpenPngRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    std::unique_ptr<PngDecoder> png = PngDecoder::Open(std::move(file), status);
    if (png == nullptr) return nullptr;
    if (png->Interlaced()) {
        status = Problem(RowsProblem::Whole);
        return nullptr;
    }
    if (!SizeJudged(*png, size, status)) return nullptr;
    status = png->Start();
    if (status.problem != RowsProblem::None) return nullptr;
    return png;
}

}  // namespace orvane::codec
