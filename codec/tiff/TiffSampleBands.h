// A TIFF page of the samples road (codec/tiff/TiffLayout.h) decoded a band
// (a strip or a row of tiles) at a time, in the reader's format: strip by
// strip or tile by tile, plane by plane when the planes lie apart, samples of
// 1, 2 or 4 bits unpacked to 8, min-is-white turned round, associated alpha
// brought back to straight and 16-bit palette indices made colours. Rows as the file stores them; turning them
// to the picture's order is codec/tiff/TiffOrientedRows.h's.
#pragma once

#include "codec/PictureRows.h"
#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffOptions.h"
#include "codec/tiff/TiffOrientedRows.h"

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvane::codec {

class TiffSampleBands final : public TiffBands {
public:
    // Readies the current page of `tiff`, judged as `layout` (of the samples
    // road), stored as `width` x `height`; false with `status` Damaged when
    // what libtiff would decode is not what the layout says, TooLarge or
    // OutOfMemory. `warnings` are those `tiff` was opened with: from here on
    // a warning of damage fails the reading.
    bool Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width, std::uint32_t height,
               RowsStatus& status);
    // The rows of a band: a strip's, a tile's, or the height.
    std::uint32_t BandRows() const { return m_bandRows; }

    bool ReadBand(std::uint32_t first, std::uint32_t count, unsigned char* out) override;

private:
    bool ReadChunk(std::uint32_t left, std::uint32_t top, int plane, unsigned char* into);
    void Gather(std::uint32_t left, std::uint32_t columns, std::uint32_t rows, int plane, unsigned char* band) const;
    void Finish(std::uint32_t rows, unsigned char* band) const;
    bool BeginPalette(RowsStatus& status);
    void Colours(std::uint32_t rows, unsigned char* band) const;

    TIFF* m_tiff = nullptr;
    TiffWarnings* m_warnings = nullptr;
    TiffLayout m_layout;
    // What the chunks' samples are gathered as: the reader's format, or for a
    // palette its 16-bit indices, made colours from m_map.
    SampleFormat m_gathered;
    std::unique_ptr<unsigned char[]> m_map;  // a palette's red, green, blue, an index each
    std::uint32_t m_width = 0, m_height = 0, m_bandRows = 0;
    // One strip or tile of the file as libtiff decodes it; none when its
    // strips hold the reader's rows as they are, decoded straight into the
    // band (m_direct), which halves the memory of a file in one strip.
    bool m_direct = false;
    std::unique_ptr<unsigned char[]> m_chunk;
    std::size_t m_chunkBytes = 0, m_chunkRowBytes = 0;
    std::uint32_t m_chunkWidth = 0, m_chunkRows = 0;  // a tile's sides, or the width and a strip's rows
};

}  // namespace orvane::codec
