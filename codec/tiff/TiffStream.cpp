// TiffStream: libtiff over a stdio stream (codec/tiff/TiffIo.h), never
// mapped, so that strips are read from the file as they are needed; then the
// page's layout, its size and its bands judged.
#include "codec/tiff/TiffStream.h"

#include "codec/DecodeLimits.h"
#include "codec/PictureFormat.h"
#include "codec/tiff/TiffDensity.h"

#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <new>

namespace orvane::codec {

namespace {
// The rows a band holds, or 0 with `status` set when the page's layout is
// refused: strips or tiles of sizes no reader takes, more than the file can
// describe in its coding, or one band for the whole picture when that is to be
// left whole.
std::uint32_t BandRowsOf(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint64_t fileSize, Density density,
                         bool oneBandIsWhole, RowsStatus& status) {
    std::uint32_t rows = 0;
    if (TIFFIsTiled(tiff)) {
        std::uint32_t tileWidth = 0, tileLength = 0;
        if (TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &tileWidth) != 1 ||
            TIFFGetField(tiff, TIFFTAG_TILELENGTH, &tileLength) != 1 || tileWidth == 0 || tileLength == 0) {
            status.problem = RowsProblem::Damaged;
            return 0;
        }
        // libtiff decodes a tile whole, whatever part of it the picture shows.
        if (!SizeAccepted(tileWidth, tileLength)) {
            status.problem = RowsProblem::TooLarge;
            return 0;
        }
        if (!CostBounded(tileWidth, tileLength, fileSize, density)) {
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

std::unique_ptr<TiffStream> TiffStream::Over(RowFile file, std::uint64_t size, RowsStatus& status) {
    std::unique_ptr<TiffStream> stream(new (std::nothrow) TiffStream(std::move(file), size));
    if (stream == nullptr) status = Problem(RowsProblem::OutOfMemory);
    return stream;
}

RowsStatus TiffStream::LibtiffFailed() const {
    return errno == ENOMEM ? Problem(RowsProblem::OutOfMemory) : ShortRead(m_file.get());
}

bool TiffStream::OpenTiff(RowsStatus& status) {
    if (m_tiff != nullptr) return true;
    unsigned char head[kSignatureHeadBytes];
    const std::size_t headSize = m_size < sizeof head ? static_cast<std::size_t>(m_size) : sizeof head;
    if (ReadAt(m_file.get(), 0, head, headSize) != headSize) return Refuse(status, ShortRead(m_file.get()));
    if (IdentifyPicture(FileEnds{head, headSize, head, 0, m_size}) != PictureFormat::Tiff)
        return Refuse(status, Problem(RowsProblem::NotAPicture));
    // libtiff reads the header from where the stream stands.
    if (fseeko(m_file.get(), 0, SEEK_SET) != 0) return Refuse(status, RowsStatus{RowsProblem::System, errno});
    m_tiff = codec::OpenTiff(m_channel, "picture", "rm", &m_warnings);
    // A TIFF's first bytes, but no page libtiff reads.
    if (m_tiff == nullptr) return Refuse(status, LibtiffFailed());
    m_layout = TiffLayoutOf(m_tiff.get());
    return true;
}

bool TiffStream::Open(bool forColourWords, RowsStatus& status) {
    if (!OpenTiff(status)) return false;
    if (TIFFGetField(m_tiff.get(), TIFFTAG_IMAGEWIDTH, &m_width) != 1 ||
        TIFFGetField(m_tiff.get(), TIFFTAG_IMAGELENGTH, &m_height) != 1 || m_width == 0 || m_height == 0)
        return Refuse(status, Problem(RowsProblem::Damaged));
    if (m_width > INT_MAX || m_height > INT_MAX) return Refuse(status, Problem(RowsProblem::TooLarge));
    if (!TiffSizeBounded(m_tiff.get(), m_width, m_height, m_size)) return Refuse(status, Problem(RowsProblem::Damaged));
    if (forColourWords && !m_layout.colourWords) return Refuse(status, NotAPictureHolding(m_layout.holds));
    m_bandRows = BandRowsOf(m_tiff.get(), m_width, m_height, m_size, TiffDensity(m_tiff.get()), forColourWords, status);
    if (m_bandRows == 0) return false;
    m_bands = (m_height + m_bandRows - 1) / m_bandRows;
    return true;
}

}  // namespace orvane::codec
