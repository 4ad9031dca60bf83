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

// `width` pixels of `format` (8 or 16 bits, grey or RGB, with or without
// alpha) as words 0xAARRGGBB. Premultiplied colours are brought back to
// straight once at 8 bits, as the RGBA interface's words are.
void Words(const unsigned char* samples, SampleFormat format, bool premultiplied, std::size_t width,
           std::uint32_t* words) {
    const bool wide = format.type == SampleType::U16;
    const std::size_t pixelBytes = static_cast<std::size_t>(format.PixelBytes());
    const int channels = format.channels, colours = format.IsGrey() ? 1 : 3;
    for (std::size_t x = 0; x < width; ++x, samples += pixelBytes) {
        const std::uint32_t a = format.HasAlpha() ? Sample8(samples, channels - 1, wide) : 255;
        std::uint32_t c[3];
        for (int i = 0; i < colours; ++i) {
            c[i] = Sample8(samples, i, wide);
            if (premultiplied && a != 255) c[i] = Unpremultiplied(c[i], a);
        }
        if (colours == 1) c[1] = c[2] = c[0];
        words[x] = a << 24 | c[0] << 16 | c[1] << 8 | c[2];
    }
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
    m_band.reset(new (std::nothrow) unsigned char[m_format.RowBytes(static_cast<int>(width)) * m_samples.BandRows()]);
    if (m_band == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return false;
    }
    return true;
}

bool TiffWords::SampleWords::ReadBand(std::uint32_t first, std::uint32_t count, unsigned char* out) {
    if (!m_samples.ReadBand(first, count, m_band.get())) return false;
    const std::size_t rowBytes = m_format.RowBytes(static_cast<int>(m_width));
    for (std::uint32_t y = 0; y < count; ++y)
        Words(m_band.get() + y * rowBytes, m_format, m_premultiplied, m_width,
              reinterpret_cast<std::uint32_t*>(out) + std::size_t(y) * m_width);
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
