// TiffWords: the page's bands from the sample reader, each pixel's samples
// made one word, or from libtiff's RGBA interface; then turned to the
// picture's order.
#include "codec/tiff/TiffWords.h"

#include "codec/RowFile.h"
#include "codec/WordsOfSamples.h"

#include <climits>
#include <cstring>
#include <new>

namespace orvane::codec {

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
    WordsOfSamples(samples, m_format, m_premultiplied, std::size_t(m_width) * count,
                   reinterpret_cast<std::uint32_t*>(out));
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
