// A TIFF page as colour words 0xAARRGGBB, the picture's rows from the top, in
// one place for the layer's whole-picture reader and the batch command's row
// reader, so that both give the very same pixels: grey and RGB through the
// sample reader's bands (codec/tiff/TiffSampleBands.h), brought to 8 bits by
// the one rounding (base/SampleDepth.h) whatever the file's storage order;
// what only libtiff's RGBA interface reads through it (codec/tiff/TiffPixels.h);
// either turned from the file's corner by codec/tiff/TiffOrientedRows.h.
#pragma once

#include "codec/PictureRows.h"
#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffOptions.h"
#include "codec/tiff/TiffOrientedRows.h"
#include "codec/tiff/TiffPixels.h"
#include "codec/tiff/TiffSampleBands.h"

#include <tiffio.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace orvane::codec {

class TiffWords {
public:
    // Readies the current page of `tiff`, judged as `layout`, stored as
    // `width` x `height`; false with `status` saying why not: NotAPicture
    // (with what the page holds) for a page of no colours or none read here,
    // Damaged, TooLarge or OutOfMemory. `warnings` are those `tiff` was
    // opened with: from here on a warning of damage fails the reading.
    bool Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width, std::uint32_t height,
               RowsStatus& status);
    // The picture's size, turned as the file's orientation says.
    std::uint32_t Width() const { return m_rows.Width(); }
    std::uint32_t Height() const { return m_rows.Height(); }
    // The picture's next `count` rows, each `stride` words after the one
    // before; false when the data is damaged or libtiff failed.
    bool Read(std::uint32_t* rows, std::ptrdiff_t stride, std::uint32_t count);

private:
    // The sample reader's bands as words.
    class SampleWords final : public TiffBands {
    public:
        bool Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width,
                   std::uint32_t height, RowsStatus& status);
        std::uint32_t BandRows() const { return m_samples.BandRows(); }
        bool ReadBand(std::uint32_t first, std::uint32_t count, unsigned char* out) override;

    private:
        TiffSampleBands m_samples;
        SampleFormat m_format;
        bool m_premultiplied = false;
        std::uint32_t m_width = 0;
        std::unique_ptr<unsigned char[]> m_band;  // a band of samples
    };

    SampleWords m_samples;
    TiffPixels m_pixels;
    TiffBands* m_bands = nullptr;  // the one of the two that reads the page
    TiffOrientedRows m_rows;
};

}  // namespace orvane::codec
