// TiffOrientedRows: a page stored from the top or the bottom is read a band
// at a time, from its last band back when its first row is the picture's
// bottom, each row copied out as it is or right to left. A page whose rows
// are the picture's columns cannot be handed out a band at a time: its first
// picture row takes a pixel from every one of the file's rows. It is read
// whole, within the bounds of a whole picture (2^31 - 1 bytes, as the
// whole-picture reader's pixels), and its rows gathered from that.
#include "codec/tiff/TiffOrientedRows.h"

#include "codec/RowFile.h"

#include <tiffio.h>

#include <climits>
#include <cstring>
#include <new>

namespace orvane::codec {

namespace {
void CopyPixel(unsigned char* to, const unsigned char* from, std::size_t bytes) {
    if (bytes == 4) {
        std::memcpy(to, from, 4);  // a colour word, the readers' common case
        return;
    }
    std::memcpy(to, from, bytes);
}
}  // namespace

bool TiffOrientedRows::Begin(std::uint32_t width, std::uint32_t height, std::uint32_t bandRows, std::size_t pixelBytes,
                             int orientation, RowsStatus& status) {
    m_width = width;
    m_height = height;
    m_bandRows = bandRows;
    m_pixelBytes = pixelBytes;
    m_transposed = orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT;
    m_rowsReversed = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
                     orientation == ORIENTATION_RIGHTTOP || orientation == ORIENTATION_RIGHTBOT;
    m_columnsReversed = orientation == ORIENTATION_TOPRIGHT || orientation == ORIENTATION_BOTRIGHT ||
                        orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;
    const std::uint64_t rows = m_transposed ? height : bandRows;
    const std::uint64_t bytes = std::uint64_t(width) * rows * pixelBytes;
    if (bytes == 0 || bytes > INT_MAX) {
        status = Problem(RowsProblem::TooLarge);
        return false;
    }
    m_band.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(bytes)]);
    if (m_band == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return false;
    }
    return true;
}

bool TiffOrientedRows::NextBand(TiffBands& bands) {
    const std::uint32_t count = (m_height + m_bandRows - 1) / m_bandRows;
    const std::uint32_t band = m_rowsReversed ? count - 1 - m_bandsRead : m_bandsRead;
    const std::uint32_t first = band * m_bandRows;
    const std::uint32_t rows = m_height - first < m_bandRows ? m_height - first : m_bandRows;
    m_bandCount = 0;
    if (!bands.ReadBand(first, rows, m_band.get())) return false;
    ++m_bandsRead;
    m_bandFirst = first;
    m_bandTop = m_rowsReversed ? m_height - first - rows : first;
    m_bandCount = rows;
    return m_bandTop == m_next;
}

bool TiffOrientedRows::ReadWhole(TiffBands& bands) {
    const std::size_t rowBytes = std::size_t(m_width) * m_pixelBytes;
    for (std::uint32_t first = 0; first < m_height; first += m_bandRows) {
        const std::uint32_t rows = m_height - first < m_bandRows ? m_height - first : m_bandRows;
        if (!bands.ReadBand(first, rows, m_band.get() + std::size_t(first) * rowBytes)) return false;
    }
    m_whole = true;
    return true;
}

// The picture's row `row` into `out`.
void TiffOrientedRows::CopyRow(std::uint32_t row, unsigned char* out) const {
    const std::size_t bytes = m_pixelBytes, rowBytes = std::size_t(m_width) * bytes;
    if (m_transposed) {
        // The picture's row is the file's column; its columns the file's rows.
        const std::uint32_t column = m_columnsReversed ? m_width - 1 - row : row;
        const unsigned char* from = m_band.get() + std::size_t(column) * bytes;
        for (std::uint32_t x = 0; x < m_height; ++x) {
            const std::uint32_t stored = m_rowsReversed ? m_height - 1 - x : x;
            CopyPixel(out + std::size_t(x) * bytes, from + std::size_t(stored) * rowBytes, bytes);
        }
        return;
    }
    const std::uint32_t stored = m_rowsReversed ? m_height - 1 - row : row;
    const unsigned char* from = m_band.get() + std::size_t(stored - m_bandFirst) * rowBytes;
    if (!m_columnsReversed) {
        std::memcpy(out, from, rowBytes);
        return;
    }
    for (std::uint32_t x = 0; x < m_width; ++x)
        CopyPixel(out + std::size_t(x) * bytes, from + std::size_t(m_width - 1 - x) * bytes, bytes);
}

bool TiffOrientedRows::Read(TiffBands& bands, unsigned char* rows, std::ptrdiff_t strideBytes, std::uint32_t count) {
    if (m_transposed) {
        if (!m_whole && !ReadWhole(bands)) return false;
        for (std::uint32_t i = 0; i < count; ++i, rows += strideBytes) CopyRow(m_next++, rows);
        return true;
    }
    while (count > 0) {
        if (m_next == m_bandTop + m_bandCount && !NextBand(bands)) return false;
        const std::uint32_t held = m_bandTop + m_bandCount - m_next;
        const std::uint32_t n = held < count ? held : count;
        for (std::uint32_t i = 0; i < n; ++i, rows += strideBytes) CopyRow(m_next++, rows);
        count -= n;
    }
    return true;
}

}  // namespace orvane::codec
