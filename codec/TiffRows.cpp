// OpenTiffRows: libtiff over the open file, one band of the file's rows (a
// strip or a row of tiles) decoded at a time into a buffer the rows are handed
// out from; a picture stored bottom row first is read from its last band back.
#include "codec/TiffRows.h"

#include "codec/TiffOptions.h"
#include "codec/TiffPixels.h"
#include "platform/ole/DecodeLimits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <new>

namespace orvane::codec {

namespace {
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// Little- and big-endian classic TIFF, then BigTIFF.
bool TiffSignature(const unsigned char* b) {
    return (b[0] == 'I' && b[1] == 'I' && (b[2] == 42 || b[2] == 43) && b[3] == 0) ||
           (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && (b[3] == 42 || b[3] == 43));
}

class TiffRows final : public PictureRows {
public:
    TiffRows(TiffFile tiff, std::uint32_t width, std::uint32_t height, std::uint32_t bandRows)
        : m_tiff(std::move(tiff)), m_width(width), m_height(height), m_bandRows(bandRows),
          m_bands((height + bandRows - 1) / bandRows) {}

    // False with `status` set when the page cannot be read as colours or its
    // band finds no memory.
    bool Begin(RowsStatus& status) {
        if (!m_pixels.Begin(m_tiff.get(), m_width, m_height)) {
            status.problem = RowsProblem::Damaged;
            return false;
        }
        m_band.reset(new (std::nothrow) std::uint32_t[std::size_t(m_width) * m_bandRows]);
        if (m_band == nullptr) {
            status.problem = RowsProblem::OutOfMemory;
            return false;
        }
        return true;
    }

    int Width() const override { return static_cast<int>(m_width); }
    int Height() const override { return static_cast<int>(m_height); }

    RowsStatus Read(std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        // Rows past the bottom are no part of the file.
        if (count < 0 || std::uint32_t(count) > m_height - m_next) return m_failed = {RowsProblem::Damaged, 0};
        while (count > 0) {
            if (m_next == m_bandTop + m_bandCount && !NextBand()) return m_failed = {RowsProblem::Damaged, 0};
            const std::uint32_t held = m_bandTop + m_bandCount - m_next;
            const std::uint32_t n = held < std::uint32_t(count) ? held : std::uint32_t(count);
            for (std::uint32_t i = 0; i < n; ++i, rows += stride)
                std::memcpy(rows, m_band.get() + std::size_t(m_next - m_bandTop + i) * m_width, std::size_t(m_width) * 4);
            m_next += n;
            count -= static_cast<int>(n);
        }
        return {};
    }

private:
    // The band holding row m_next: the file's next band, or its band before
    // when the file stores the bottom row first.
    bool NextBand() {
        const std::uint32_t band = m_pixels.BottomUp() ? m_bands - 1 - m_bandsRead : m_bandsRead;
        const std::uint32_t first = band * m_bandRows;
        const std::uint32_t count = m_height - first < m_bandRows ? m_height - first : m_bandRows;
        if (!m_pixels.Read(first, count, m_band.get())) return false;
        ++m_bandsRead;
        m_bandTop = m_pixels.BottomUp() ? m_height - first - count : first;
        m_bandCount = count;
        return m_bandTop == m_next;
    }

    TiffFile m_tiff;  // closed after m_pixels ends
    TiffPixels m_pixels;
    std::uint32_t m_width, m_height, m_bandRows, m_bands;
    std::unique_ptr<std::uint32_t[]> m_band;
    std::uint32_t m_bandsRead = 0;
    std::uint32_t m_bandTop = 0, m_bandCount = 0;  // the picture's rows m_band holds
    std::uint32_t m_next = 0;                      // the picture's next row to hand out
    RowsStatus m_failed;
};

// The rows a band holds, or 0 with `status` set when the page's layout is
// refused: strips or tiles of sizes no reader takes, or more than the file
// can describe.
std::uint32_t BandRows(TIFF* tiff, std::uint32_t width, std::uint32_t height, std::uint64_t fileSize, RowsStatus& status) {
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
        status.problem = RowsProblem::Whole;
        return 0;
    }
    if (!SizeAccepted(width, rows)) {
        status.problem = RowsProblem::TooLarge;
        return 0;
    }
    return rows;
}
}  // namespace

std::unique_ptr<PictureRows> OpenTiffRows(const char* path, RowsStatus& status) {
    status = {};
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        status = {RowsProblem::System, errno};
        return nullptr;
    }
    unsigned char signature[4] = {};
    struct stat file {};
    const ssize_t got = pread(fd, signature, sizeof signature, 0);
    if (got < 0 || fstat(fd, &file) != 0) {
        status = {RowsProblem::System, errno};
        close(fd);
        return nullptr;
    }
    if (got != sizeof signature || !TiffSignature(signature)) {
        status.problem = RowsProblem::NotAPicture;
        close(fd);
        return nullptr;
    }
    const TiffOptions options = QuietTiffOptions();
    if (options == nullptr) {
        status.problem = RowsProblem::OutOfMemory;
        close(fd);
        return nullptr;
    }
    // "m": strips are read from the file as they are needed, never mapped.
    TiffFile tiff(TIFFFdOpenExt(fd, path, "rm", options.get()));
    if (tiff == nullptr) {  // a TIFF's first bytes, but no page libtiff reads
        status.problem = RowsProblem::Damaged;
        close(fd);
        return nullptr;
    }

    std::uint32_t width = 0, height = 0;
    if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1 ||
        width == 0 || height == 0) {
        status.problem = RowsProblem::Damaged;
        return nullptr;
    }
    if (width > INT_MAX || height > INT_MAX) {
        status.problem = RowsProblem::TooLarge;
        return nullptr;
    }
    if (!CostBounded(width, height, static_cast<std::uint64_t>(file.st_size), kDeflatePixelsPerByte)) {
        status.problem = RowsProblem::Damaged;
        return nullptr;
    }
    const std::uint32_t bandRows = BandRows(tiff.get(), width, height, static_cast<std::uint64_t>(file.st_size), status);
    if (bandRows == 0) return nullptr;

    std::unique_ptr<TiffRows> rows(new (std::nothrow) TiffRows(std::move(tiff), width, height, bandRows));
    if (rows == nullptr) {
        status.problem = RowsProblem::OutOfMemory;
        return nullptr;
    }
    if (!rows->Begin(status)) return nullptr;
    return rows;
}

}  // namespace orvane::codec
