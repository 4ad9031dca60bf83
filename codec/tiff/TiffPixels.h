// A TIFF page that only libtiff's RGBA interface reads (palette, YCbCr,
// CMYK, LogLuv, CIE L*a*b*, ...: codec/tiff/TiffLayout.h's Words road) as
// colour words, a band of the file's rows at a time, as the file stores
// them: straight alpha kept straight and premultiplied alpha undone. Turned
// to the picture's order by codec/tiff/TiffOrientedRows.h, as the sample
// reader's bands are.
#pragma once

#include "codec/PictureRows.h"
#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffOptions.h"
#include "codec/tiff/TiffOrientedRows.h"

#include <tiffio.h>

#include <cstdint>
#include <memory>

namespace orvane::codec {

class TiffPixels final : public TiffBands {
public:
    TiffPixels() = default;
    ~TiffPixels() override;
    TiffPixels(const TiffPixels&) = delete;
    TiffPixels& operator=(const TiffPixels&) = delete;

    // Readies the current page of `tiff`, judged as `layout` (of the Words
    // road) and `width` x `height` as its tags say; false with `status`
    // NotAPicture (with what the page holds) when the RGBA interface takes no
    // such page, OutOfMemory, or Damaged. `warnings` are those of the options
    // `tiff` was opened with: from here on a warning of damage fails the
    // reading.
    bool Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width, std::uint32_t height,
               RowsStatus& status);
    // The file's rows [first, first + count) as words 0xAARRGGBB, as stored.
    // False when the data is damaged, as libtiff said by failing or by a
    // warning of damage.
    bool ReadBand(std::uint32_t first, std::uint32_t count, unsigned char* out) override;

private:
    TIFF* m_tiff = nullptr;
    TiffWarnings* m_warnings = nullptr;
    std::uint32_t m_width = 0;
    // libtiff's RGBA interface, once begun.
    TIFFRGBAImage m_image{};
    bool m_begun = false;
    bool m_premultiplied = false;
    bool m_opaque = false;  // the file names no alpha: every word opaque
    // The raw tile libtiff reads into, when it is handed one (TiffPixels.cpp).
    std::unique_ptr<unsigned char[]> m_raw;
};

}  // namespace orvane::codec
