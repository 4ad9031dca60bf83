// TiffStream: libtiff over a stdio stream through read and seek callbacks,
// never mapped, so that strips are read from the file as they are needed;
// then the page's size and its bands judged.
#include "codec/tiff/TiffStream.h"

#include "codec/DecodeLimits.h"
#include "codec/PictureFormat.h"
#include "codec/tiff/TiffLayout.h"

#include <sys/types.h>

#include <cerrno>
#include <climits>

namespace orvane::codec {

namespace {
tsize_t WriteNothing(thandle_t, tdata_t, tsize_t) { return 0; }
int CloseNothing(thandle_t) { return 0; }
int MapNothing(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapNothing(thandle_t, tdata_t, toff_t) {}

// The rows a band holds, or 0 with `status` set when the page's layout is
// refused: strips or tiles of sizes no reader takes, more than the file can
// describe, or one band for the whole picture when that is to be left whole.
std::uint32_t BandRowsOf(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint64_t fileSize, bool oneBandIsWhole,
                         RowsStatus& status) {
    std::uint32_t rows = 0;
    if (TIFFIsTiled(tiff)) {
        std::uint32_t tileWidth = 0, tileLength = 0;
        if (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) != 1 || TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength) != 1 ||
            tileWidth == 0 || tileLength == 0) {
            status.problem = RowsProblem::Damaged;
            return 0;
        }
        // libtiff decodes a tile whole, whatever part of it the picture shows.
        if (!SizeAccepted(tileWidth, tileLength)) {
            status.problem = RowsProblem::TooLarge;
            return 0;
        }
        if (!CostBounded(tileWidth, tileLength, fileSize, kDeflatePixelsPerByte)) {
            status.problem = RowsProblem::Damaged;
            return 0;
        }
        rows = tileLength;
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &rows);
        if (rows == 0) {
            status.problem = RowsProblem::Damaged;
            return 0;
        }
    }
    if (rows >= height) {
        if (oneBandIsWhole) {
            status.problem = RowsProblem::Whole;
            return 0;
        }
        rows = height;
    }
    if (!SizeAccepted(width, rows)) {
        status.problem = RowsProblem::TooLarge;
        return 0;
    }
    return rows;
}

bool Refuse(RowsStatus& status, RowsStatus why) {
    status = why;
    return false;
}
}  // namespace

tsize_t TiffStream::ReadSource(thandle_t handle, tdata_t out, tsize_t count) {
    if (count <= 0) return 0;
    return static_cast<tsize_t>(std::fread(out, 1, static_cast<std::size_t>(count), static_cast<Source*>(handle)->file));
}

toff_t TiffStream::SeekSource(thandle_t handle, toff_t offset, int whence) {
    std::FILE* file = static_cast<Source*>(handle)->file;
    if (offset > static_cast<toff_t>(INT64_MAX) || fseeko(file, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
    const off_t at = ftello(file);
    return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
}

toff_t TiffStream::SizeOf(thandle_t handle) { return static_cast<Source*>(handle)->size; }

RowsStatus TiffStream::LibtiffFailed() const {
    return errno == ENOMEM ? Problem(RowsProblem::OutOfMemory) : ShortRead(m_file.get());
}

bool TiffStream::Open(bool forColourWords, RowsStatus& status) {
    unsigned char head[kSignatureHeadBytes];
    const std::size_t headSize = m_source.size < sizeof head ? static_cast<std::size_t>(m_source.size) : sizeof head;
    if (ReadAt(m_file.get(), 0, head, headSize) != headSize) return Refuse(status, ShortRead(m_file.get()));
    if (IdentifyPicture(FileEnds{head, headSize, head, 0, m_source.size}) != PictureFormat::Tiff)
        return Refuse(status, Problem(RowsProblem::NotAPicture));
    // libtiff reads the header from where the stream stands.
    if (fseeko(m_file.get(), 0, SEEK_SET) != 0) return Refuse(status, RowsStatus{RowsProblem::System, errno});
    const TiffOptions options = QuietTiffOptions(&m_warnings);
    if (options == nullptr) return Refuse(status, Problem(RowsProblem::OutOfMemory));
    errno = 0;
    m_tiff.reset(TIFFClientOpenExt("picture", "rm", &m_source, ReadSource, WriteNothing, SeekSource, CloseNothing, SizeOf,
                                   MapNothing, UnmapNothing, options.get()));
    // A TIFF's first bytes, but no page libtiff reads.
    if (m_tiff == nullptr) return Refuse(status, LibtiffFailed());

    if (TIFFGetField(m_tiff.get(), TIFFTAG_IMAGEWIDTH, &m_width) != 1 || TIFFGetField(m_tiff.get(), TIFFTAG_IMAGELENGTH, &m_height) != 1 ||
        m_width == 0 || m_height == 0)
        return Refuse(status, Problem(RowsProblem::Damaged));
    if (m_width > INT_MAX || m_height > INT_MAX) return Refuse(status, Problem(RowsProblem::TooLarge));
    if (!CostBounded(m_width, m_height, static_cast<std::size_t>(m_source.size), kDeflatePixelsPerByte))
        return Refuse(status, Problem(RowsProblem::Damaged));
    if (forColourWords && HoldsQuantities(m_tiff.get())) return Refuse(status, Problem(RowsProblem::NotAPicture));
    m_bandRows = BandRowsOf(m_tiff.get(), m_width, m_height, m_source.size, forColourWords, status);
    if (m_bandRows == 0) return false;
    m_bands = (m_height + m_bandRows - 1) / m_bandRows;
    return true;
}

}  // namespace orvane::codec
