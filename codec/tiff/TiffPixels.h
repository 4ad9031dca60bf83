// How a TIFF file's page becomes colour words, in one place for the layer's
// whole-picture reader and the batch command's row reader, so that both give
// the very same pixels: libtiff's RGBA interface asked for the top-left corner
// first, straight alpha kept straight and premultiplied alpha undone, 16-bit
// grey rounded sample by sample.
#pragma once

#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffOptions.h"

#include <tiffio.h>

#include <cstdint>
#include <memory>

namespace orvane::codec {

class TiffPixels {
public:
    TiffPixels() = default;
    ~TiffPixels();
    TiffPixels(const TiffPixels&) = delete;
    TiffPixels& operator=(const TiffPixels&) = delete;

    // Readies the current page of `tiff`, judged as `layout` and `width` x
    // `height` as its tags say; false when the judgement gives the page no
    // colours (NotAColourPicture), libtiff cannot read it as colours or the
    // page is damaged. `warnings` are those of the options `tiff` was opened
    // with: from here on a warning of damage fails the reading.
    bool Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width, std::uint32_t height);
    // After Begin failed: whether the page holds numbers (a height map) or
    // samples no reader here takes, which are no colours to show.
    bool NotAColourPicture() const { return m_notColours; }
    // Whether the file stores the picture's bottom row first, so that its
    // last strip or row of tiles holds the picture's top.
    bool BottomUp() const { return m_bottomUp; }
    // The file's rows [first, first + count) into `raster`, `count` rows of
    // the width's words each, the picture's top one first. `first` and
    // `first + count` fall on the bounds of strips or rows of tiles (or the
    // height), the file's rows are read at most once each and, for a picture
    // stored top row first, in order. False when the data is damaged, as
    // libtiff said by failing or by a warning of damage.
    bool Read(std::uint32_t first, std::uint32_t count, std::uint32_t* raster);

private:
    bool BeginGrey16(const TiffLayout& layout);
    bool ReadColours(std::uint32_t first, std::uint32_t count, std::uint32_t* raster);
    bool ReadGrey16(std::uint32_t first, std::uint32_t count, std::uint32_t* raster);
    void Grey16Pixels(const std::uint16_t* samples, std::uint32_t count, std::uint32_t* out) const;

    TIFF* m_tiff = nullptr;
    TiffWarnings* m_warnings = nullptr;
    std::uint32_t m_width = 0;
    bool m_bottomUp = false;
    bool m_notColours = false;
    // libtiff's RGBA interface, once begun.
    TIFFRGBAImage m_image{};
    bool m_begun = false;
    bool m_premultiplied = false;
    // 16-bit grey, read sample by sample.
    bool m_grey16 = false;
    std::uint16_t m_samples = 1;
    bool m_miniswhite = false;
    bool m_alpha = false;
    std::uint32_t m_tileWidth = 0, m_tileLength = 0;  // 0 in strips
    std::unique_ptr<std::uint16_t[]> m_line;          // a line, or a tile
};

}  // namespace orvane::codec
