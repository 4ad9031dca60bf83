// A TIFF page's rows turned from the order its file stores them in to the
// picture's, from whichever of the eight corners and turns its Orientation
// names: the one turn for the sample reader and the colour-word readers, over
// any source of the file's bands (codec/tiff/TiffSampleBands.h for samples,
// codec/tiff/TiffPixels.h for libtiff's RGBA interface).
#pragma once

#include "codec/PictureRows.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvane::codec {

// The file's rows as stored, a band (a strip or a row of tiles) at a time.
class TiffBands {
public:
    virtual ~TiffBands() = default;
    // The file's rows [first, first + count) into `out`, row after row as
    // stored, each the stored width's pixels side by side. `first` is the
    // first row of a band; `count` the band's rows. False when the data is
    // damaged, or libtiff failed.
    virtual bool ReadBand(std::uint32_t first, std::uint32_t count, unsigned char* out) = 0;
};

class TiffOrientedRows {
public:
    // Readies the turn of a page stored as `width` x `height` pixels of
    // `pixelBytes` bytes in bands of `bandRows` rows, from `orientation`'s
    // corner. False with `status` TooLarge or OutOfMemory when its memory
    // cannot be had.
    bool Begin(std::uint32_t width, std::uint32_t height, std::uint32_t bandRows, std::size_t pixelBytes,
               int orientation, RowsStatus& status);
    // The picture's size: a page whose rows are the picture's columns
    // (orientations 5 to 8) is turned a quarter.
    std::uint32_t Width() const { return m_transposed ? m_height : m_width; }
    std::uint32_t Height() const { return m_transposed ? m_width : m_height; }
    // The picture's next `count` rows from the top, into `rows`, each
    // `strideBytes` after the one before; false when `bands` failed.
    bool Read(TiffBands& bands, unsigned char* rows, std::ptrdiff_t strideBytes, std::uint32_t count);

private:
    bool NextBand(TiffBands& bands);
    bool ReadWhole(TiffBands& bands);
    void CopyRow(std::uint32_t row, unsigned char* out) const;

    std::uint32_t m_width = 0, m_height = 0, m_bandRows = 0;  // as stored
    std::size_t m_pixelBytes = 0;
    bool m_transposed = false;
    // The file's first row is the picture's bottom (or, turned, its right
    // column); its first column the picture's right (or its bottom row).
    bool m_rowsReversed = false, m_columnsReversed = false;
    // A band of the file's rows, or all of them for a page turned a quarter.
    std::unique_ptr<unsigned char[]> m_band;
    std::uint32_t m_bandsRead = 0;
    std::uint32_t m_bandTop = 0, m_bandCount = 0;  // the picture's rows m_band holds
    std::uint32_t m_bandFirst = 0;                 // the file's first row in m_band
    bool m_whole = false;                          // turned a quarter: all rows read
    std::uint32_t m_next = 0;                      // the picture's next row
};

}  // namespace orvane::codec
