// TiffPixels: libtiff's RGBA interface over a band of the file's rows, or 16-bit
// grey line by line, each word turned to 0xAARRGGBB with straight alpha.
#include "codec/tiff/TiffPixels.h"

#include "base/SampleDepth.h"
#include "codec/tiff/TiffLayout.h"

#include <climits>
#include <cstring>
#include <new>

namespace orvane::codec {

namespace {
// libtiff's RGBA interface premultiplies straight alpha as it reads, which
// would lose colour under small alphas; told the alpha is associated it
// leaves the samples as they are. True when the file's alpha is straight.
bool KeepStraightAlpha(TIFF* tiff, const TiffLayout& layout) {
    std::uint16_t count = 0;
    std::uint16_t* kinds = nullptr;
    if (!layout.straightAlpha || TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) != 1 || kinds == nullptr)
        return false;
    std::uint16_t relabelled[16] = {};
    if (count > 16) return false;
    std::memcpy(relabelled, kinds, count * sizeof(std::uint16_t));
    relabelled[0] = EXTRASAMPLE_ASSOCALPHA;
    return TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, count, relabelled) == 1;
}

// The vertical half of libtiff's turn from the file's corner to the top-left
// one: these corners store the bottom row first.
bool StoresBottomFirst(std::uint16_t orientation) {
    return orientation == ORIENTATION_BOTLEFT || orientation == ORIENTATION_BOTRIGHT ||
           orientation == ORIENTATION_LEFTBOT || orientation == ORIENTATION_RIGHTBOT;
}
}  // namespace

TiffPixels::~TiffPixels() {
    if (m_begun) TIFFRGBAImageEnd(&m_image);
}

bool TiffPixels::Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width,
                       std::uint32_t height) {
    m_tiff = tiff;
    m_warnings = &warnings;
    m_width = width;
    // libtiff's RGBA interface would read signed 16-bit samples as unsigned
    // colours, refuse floats and wider samples as damage: none is a colour
    // picture.
    m_notColours = !layout.colourWords;
    if (m_notColours) return false;
    if (layout.grey16 && !BeginGrey16(layout)) return false;
    if (!m_grey16) {
        const bool straight = KeepStraightAlpha(tiff, layout);
        char message[1024] = {};
        if (TIFFRGBAImageOK(tiff, message) != 1 || TIFFRGBAImageBegin(&m_image, tiff, 1, message) != 1) return false;
        m_begun = true;
        m_premultiplied = m_image.alpha == EXTRASAMPLE_ASSOCALPHA && !straight;
        m_image.req_orientation = ORIENTATION_TOPLEFT;
        m_bottomUp = StoresBottomFirst(m_image.orientation);
        if (m_image.width != width || m_image.height != height) return false;
    }
    // The tags are read: what libtiff warns of from here is about the data.
    warnings.decoding = true;
    return true;
}

bool TiffPixels::Read(std::uint32_t first, std::uint32_t count, std::uint32_t* raster) {
    const bool read = m_grey16 ? ReadGrey16(first, count, raster) : ReadColours(first, count, raster);
    return read && !m_warnings->damaged;
}

bool TiffPixels::ReadColours(std::uint32_t first, std::uint32_t count, std::uint32_t* raster) {
    m_image.row_offset = static_cast<int>(first);
    m_image.col_offset = 0;
    if (TIFFRGBAImageGet(&m_image, raster, m_width, count) != 1) return false;

    // libtiff's words hold red in the low byte: turned round to 0xAARRGGBB,
    // premultiplied colours brought back to straight.
    const std::size_t words = static_cast<std::size_t>(m_width) * count;
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint32_t v = raster[i];
        std::uint32_t a = v >> 24, r = v & 0xFF, g = v >> 8 & 0xFF, b = v >> 16 & 0xFF;
        if (m_premultiplied && a != 255)
            r = Unpremultiplied(r, a), g = Unpremultiplied(g, a), b = Unpremultiplied(b, a);
        raster[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return true;
}

// libtiff's RGBA interface brings 16-bit grey down by its top byte alone,
// where every other 16-bit sample is rounded, and misplaces the rows of a
// tile the picture's right edge cuts; grey of 16 bits, top row first
// (layout.grey16), is read here sample by sample instead, a line or a tile at
// a time. False when it cannot be read.
bool TiffPixels::BeginGrey16(const TiffLayout& layout) {
    const auto samples = static_cast<std::uint16_t>(layout.fileSamples);
    m_grey16 = true;
    m_samples = samples;
    m_miniswhite = layout.minIsWhite;
    m_alpha = layout.format.HasAlpha();
    m_premultiplied = layout.premultiplied;
    std::uint64_t words = 0;
    if (TIFFIsTiled(m_tiff)) {
        if (TIFFGetField(m_tiff, TIFFTAG_TILEWIDTH, &m_tileWidth) != 1 ||
            TIFFGetField(m_tiff, TIFFTAG_TILELENGTH, &m_tileLength) != 1 || m_tileWidth == 0 || m_tileLength == 0)
            return false;
        words = std::uint64_t(m_tileWidth) * m_tileLength * samples;
        // A tile of up to 2^31 - 1 bytes, as a picture's pixels.
        if (words > INT_MAX / 2 || TIFFTileSize64(m_tiff) != words * 2) return false;
    } else {
        words = std::uint64_t(m_width) * samples;
        if (TIFFScanlineSize64(m_tiff) != words * 2) return false;
    }
    m_line.reset(new (std::nothrow) std::uint16_t[words]);
    return m_line != nullptr;
}

void TiffPixels::Grey16Pixels(const std::uint16_t* samples, std::uint32_t count, std::uint32_t* out) const {
    for (std::uint32_t x = 0; x < count; ++x) {
        const std::uint32_t v = samples[std::size_t(x) * m_samples];
        std::uint32_t grey = Sample16To8(m_miniswhite ? 65535 - v : v);
        const std::uint32_t a = m_alpha ? Sample16To8(samples[std::size_t(x) * m_samples + 1]) : 255;
        if (m_premultiplied && a != 255) grey = Unpremultiplied(grey, a);
        out[x] = a << 24 | grey * 0x010101u;
    }
}

bool TiffPixels::ReadGrey16(std::uint32_t first, std::uint32_t count, std::uint32_t* raster) {
    if (m_tileWidth == 0) {
        for (std::uint32_t y = 0; y < count; ++y) {
            if (TIFFReadScanline(m_tiff, m_line.get(), first + y, 0) < 0) return false;
            Grey16Pixels(m_line.get(), m_width, raster + std::size_t(y) * m_width);
        }
        return true;
    }
    const std::uint32_t end = first + count;
    for (std::uint32_t top = first; top < end; top += m_tileLength) {
        const std::uint32_t rows = end - top < m_tileLength ? end - top : m_tileLength;
        for (std::uint32_t left = 0; left < m_width; left += m_tileWidth) {
            if (TIFFReadTile(m_tiff, m_line.get(), left, top, 0, 0) < 0) return false;
            const std::uint32_t columns = m_width - left < m_tileWidth ? m_width - left : m_tileWidth;
            for (std::uint32_t y = 0; y < rows; ++y)
                Grey16Pixels(m_line.get() + std::size_t(y) * m_tileWidth * m_samples, columns,
                             raster + std::size_t(top - first + y) * m_width + left);
        }
    }
    return true;
}

}  // namespace orvane::codec
