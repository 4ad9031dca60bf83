// TiffWords: the page's bands from the sample reader, each pixel's samples
// made one word, or from libtiff's RGBA interface; then turned to the
// picture's order.
#include "codec/tiff/TiffWords.h"

#include "base/SampleDepth.h"
#include "codec/RowFile.h"

#include <climits>
#include <cstring>
#include <new>

namespace orvane::codec {

namespace {
// Sample `c` of a pixel of 8 or 16 bits, brought to 8.
std::uint32_t Sample8(const unsigned char* pixel, int c, bool wide) {
    if (!wide) return pixel[c];
    std::uint16_t v;
    std::memcpy(&v, pixel + 2 * c, 2);
    return Sample16To8(v);
}

// Pixel `i` of `format` (8 or 16 bits, grey or RGB, with or without alpha)
// as a word 0xAARRGGBB: its colours and its alpha, the data bands not shown.
// Premultiplied colours are brought back to straight once at 8 bits, as the
// RGBA interface's words are.
std::uint32_t Word(const unsigned char* samples, std::size_t i, SampleFormat format, bool premultiplied) {
    const bool wide = format.type == SampleType::U16;
    const unsigned char* pixel = samples + i * static_cast<std::size_t>(format.PixelBytes());
    const int colours = format.IsGrey() ? 1 : 3;
    const std::uint32_t a = format.HasAlpha() ? Sample8(pixel, format.alphaBand, wide) : 255;
    std::uint32_t c[3];
    for (int k = 0; k < colours; ++k) {
        c[k] = Sample8(pixel, k, wide);
        if (premultiplied && a != 255) c[k] = Unpremultiplied(c[k], a);
    }
    if (colours == 1) c[1] = c[2] = c[0];
    return a << 24 | c[0] << 16 | c[1] << 8 | c[2];
}

// `width` pixels of `format` at `samples` as words at `words`, which may be
// where the samples are when a pixel takes no more than a word: from the
// last pixel back, each word then lies on its own pixel's bytes or on those
// of pixels already turned. The common 8-bit RGB without premultiplied alpha
// has a plain loop of its own.
void Words(const unsigned char* samples, SampleFormat format, bool premultiplied, std::size_t width,
           std::uint32_t* words) {
    if (format == SampleFormat{3, SampleType::U8} && !premultiplied) {
        for (std::size_t x = width; x-- > 0;) {
            const unsigned char* pixel = samples + 3 * x;
            words[x] = 0xFF000000u | std::uint32_t(pixel[0]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[2];
        }
        return;
    }
    for (std::size_t x = width; x-- > 0;) words[x] = Word(samples, x, format, premultiplied);
}
}  // namespace

bool TiffWords::SampleWords::Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width,
                                   std::uint32_t height, RowsStatus& status) {
    // The bands keep the file's premultiplied samples: the alpha is undone
    // once they are 8 bits, as for the RGBA interface's pages.
    TiffLayout premultipliedKept = layout;
    premultipliedKept.premultiplied = false;
    m_premultiplied = layout.premultiplied;
    m_format = layout.format;
    m_width = width;
    if (!m_samples.Begin(tiff, premultipliedKept, warnings, width, height, status)) return false;
    // Pixels of no more than a word are turned where they are decoded.
    if (m_format.PixelBytes() <= 4) return true;
    m_band.reset(new (std::nothrow) unsigned char[m_format.RowBytes(static_cast<int>(width)) * m_samples.BandRows()]);
    if (m_band == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return false;
    }
    return true;
}

bool TiffWords::SampleWords::ReadBand(std::uint32_t first, std::uint32_t count, unsigned char* out) {
    unsigned char* samples = m_band != nullptr ? m_band.get() : out;
    if (!m_samples.ReadBand(first, count, samples)) return false;
    // The whole band as one run of pixels: its rows lie side by side.
    Words(samples, m_format, m_premultiplied, std::size_t(m_width) * count, reinterpret_cast<std::uint32_t*>(out));
    return true;
}

bool TiffWords::Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width,
                      std::uint32_t height, RowsStatus& status) {
    // Signed or float samples (heights), and samples no reader here takes,
    // are no colours to show.
    if (!layout.colourWords || layout.road == TiffRoad::NotAPicture) {
        status = NotAPictureHolding(layout.holds);
        return false;
    }
    std::uint32_t bandRows = 0;
    if (layout.road == TiffRoad::Samples) {
        if (!m_samples.Begin(tiff, layout, warnings, width, height, status)) return false;
        m_bands = &m_samples;
        bandRows = m_samples.BandRows();
    } else {
        if (!m_pixels.Begin(tiff, layout, warnings, width, height, status)) return false;
        m_bands = &m_pixels;
        bandRows = layout.chunkRows < height ? layout.chunkRows : height;
        if (bandRows == 0) {
            status = Problem(RowsProblem::Damaged);
            return false;
        }
    }
    return m_rows.Begin(width, height, bandRows, sizeof(std::uint32_t), layout.orientation, status);
}

bool TiffWords::Read(std::uint32_t* rows, std::ptrdiff_t stride, std::uint32_t count) {
    return m_rows.Read(*m_bands, reinterpret_cast<unsigned char*>(rows),
                       stride * static_cast<std::ptrdiff_t>(sizeof(std::uint32_t)), count);
}

}  // namespace orvane::codec
