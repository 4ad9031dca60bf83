// TiffPixels: libtiff's RGBA interface over a band of the file's rows, asked
// for the file's own corner (so that it turns nothing), each word turned to
// 0xAARRGGBB with straight alpha, or opaque where the file names no alpha.
#include "codec/tiff/TiffPixels.h"

#include "base/SampleDepth.h"
#include "codec/RowFile.h"

#include <cerrno>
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
}  // namespace

TiffPixels::~TiffPixels() {
    if (m_begun) TIFFRGBAImageEnd(&m_image);
}

bool TiffPixels::Begin(TIFF* tiff, const TiffLayout& layout, TiffWarnings& warnings, std::uint32_t width,
                       std::uint32_t height, RowsStatus& status) {
    m_tiff = tiff;
    m_warnings = &warnings;
    m_width = width;
    const bool straight = KeepStraightAlpha(tiff, layout);
    char message[1024] = {};
    errno = 0;
    if (TIFFRGBAImageOK(tiff, message) != 1 || TIFFRGBAImageBegin(&m_image, tiff, 1, message) != 1) {
        // The tags alone are judged here: a page the interface takes no such
        // colours of is a valid file this program does not read.
        status = errno == ENOMEM ? Problem(RowsProblem::OutOfMemory) : NotAPictureHolding(layout.holds);
        return false;
    }
    m_begun = true;
    // The interface takes an unspecified first extra sample for associated
    // alpha; the layout's judgement stands: without alpha, every word opaque.
    m_opaque = !layout.format.HasAlpha();
    m_premultiplied = m_image.alpha == EXTRASAMPLE_ASSOCALPHA && !straight && !m_opaque;
    // The file's own corner: the rows come as stored, turned by the caller.
    m_image.req_orientation = m_image.orientation;
    if (m_image.width != width || m_image.height != height) {
        status = Problem(RowsProblem::Damaged);
        return false;
    }
    // libtiff reads a raw tile it is not handed into a buffer it rounds up to
    // a multiple of 1024 bytes, and then refuses an uncompressed tile whose
    // size is not that buffer's; handed one of the tile's own size, it reads.
    // Only a tile the file could hold is given one: a larger one is damage,
    // which libtiff finds as it reads.
    std::uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    const tmsize_t tileBytes = layout.tiled ? TIFFTileSize(tiff) : 0;
    const toff_t fileBytes = TIFFGetSizeProc(tiff)(TIFFClientdata(tiff));
    if (layout.tiled && compression == COMPRESSION_NONE && tileBytes > 0 && tileBytes <= INT_MAX &&
        static_cast<toff_t>(tileBytes) <= fileBytes) {
        m_raw.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(tileBytes)]);
        if (m_raw == nullptr || TIFFReadBufferSetup(tiff, m_raw.get(), tileBytes) != 1) {
            status = Problem(RowsProblem::OutOfMemory);
            return false;
        }
    }
    // The tags are read: what libtiff warns of from here is about the data.
    warnings.decoding = true;
    return true;
}

bool TiffPixels::ReadBand(std::uint32_t first, std::uint32_t count, unsigned char* out) {
    auto* raster = reinterpret_cast<std::uint32_t*>(out);
    m_image.row_offset = static_cast<int>(first);
    m_image.col_offset = 0;
    errno = 0;
    if (TIFFRGBAImageGet(&m_image, raster, m_width, count) != 1) return false;

    // libtiff's words hold red in the low byte: turned round to 0xAARRGGBB,
    // premultiplied colours brought back to straight.
    const std::size_t words = static_cast<std::size_t>(m_width) * count;
    for (std::size_t i = 0; i < words; ++i) {
        const std::uint32_t v = raster[i];
        std::uint32_t a = v >> 24, r = v & 0xFF, g = v >> 8 & 0xFF, b = v >> 16 & 0xFF;
        if (m_premultiplied && a != 255)
            r = Unpremultiplied(r, a), g = Unpremultiplied(g, a), b = Unpremultiplied(b, a);
        if (m_opaque) a = 255;
        raster[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return !m_warnings->damaged;
}

}  // namespace orvane::codec
