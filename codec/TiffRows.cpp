// OpenTiffRows: libtiff over the open file's stream, one band of the file's
// rows (a strip or a row of tiles) decoded at a time into a buffer the rows
// are handed out from; a picture stored bottom row first is read from its last
// band back.
#include "codec/TiffRows.h"

#include "codec/PictureFormat.h"
#include "codec/TiffOptions.h"
#include "codec/TiffPixels.h"
#include "codec/DecodeLimits.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace orvane::codec {

namespace {
struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffFile = std::unique_ptr<TIFF, TiffCloser>;

// libtiff reads the stream through these; the stream is closed by its owner.
struct Source {
    std::FILE* file;
    std::uint64_t size;
};
tsize_t ReadSource(thandle_t handle, tdata_t out, tsize_t count) {
    if (count <= 0) return 0;
    return static_cast<tsize_t>(std::fread(out, 1, static_cast<std::size_t>(count), static_cast<Source*>(handle)->file));
}
tsize_t WriteNothing(thandle_t, tdata_t, tsize_t) { return 0; }
toff_t SeekSource(thandle_t handle, toff_t offset, int whence) {
    std::FILE* file = static_cast<Source*>(handle)->file;
    if (offset > static_cast<toff_t>(INT64_MAX) || fseeko(file, static_cast<off_t>(offset), whence) != 0) return static_cast<toff_t>(-1);
    const off_t at = ftello(file);
    return at < 0 ? static_cast<toff_t>(-1) : static_cast<toff_t>(at);
}
int CloseNothing(thandle_t) { return 0; }
toff_t SizeOf(thandle_t handle) { return static_cast<Source*>(handle)->size; }
int MapNothing(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapNothing(thandle_t, tdata_t, toff_t) {}

class TiffRows final : public PictureRows {
public:
    TiffRows(RowFile file, std::uint64_t size) : m_file(std::move(file)), m_source{m_file.get(), size} {}

    // False with `status` set when the file is no TIFF libtiff opens, its
    // page's layout is refused, or its band finds no memory.
    bool Open(RowsStatus& status);

    int Width() const override { return static_cast<int>(m_width); }
    int Height() const override { return static_cast<int>(m_height); }

    RowsStatus Read(std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        // Rows past the bottom are no part of the file.
        if (count < 0 || std::uint32_t(count) > m_height - m_next) return m_failed = Problem(RowsProblem::Damaged);
        while (count > 0) {
            if (m_next == m_bandTop + m_bandCount && !NextBand()) return m_failed = LibtiffFailed();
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
    bool Refuse(RowsStatus& status, RowsStatus why) {
        status = why;
        return false;
    }

    // Why libtiff failed: its memory ran out (it says so only in words, but
    // its failed allocation leaves errno ENOMEM, cleared before each call
    // into it), or the file is short or damaged.
    RowsStatus LibtiffFailed() {
        return errno == ENOMEM ? Problem(RowsProblem::OutOfMemory) : ShortRead(m_file.get());
    }

    // The band holding row m_next: the file's next band, or its band before
    // when the file stores the bottom row first.
    bool NextBand() {
        errno = 0;
        const std::uint32_t band = m_pixels.BottomUp() ? m_bands - 1 - m_bandsRead : m_bandsRead;
        const std::uint32_t first = band * m_bandRows;
        const std::uint32_t count = m_height - first < m_bandRows ? m_height - first : m_bandRows;
        if (!m_pixels.Read(first, count, m_band.get())) return false;
        ++m_bandsRead;
        m_bandTop = m_pixels.BottomUp() ? m_height - first - count : first;
        m_bandCount = count;
        return m_bandTop == m_next;
    }

    RowFile m_file;
    Source m_source;
    TiffWarnings m_warnings;  // libtiff's, kept until it is closed
    TiffFile m_tiff;          // closed after m_pixels ends, before m_file
    TiffPixels m_pixels;
    std::uint32_t m_width = 0, m_height = 0, m_bandRows = 0, m_bands = 0;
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

bool TiffRows::Open(RowsStatus& status) {
    unsigned char head[kSignatureHeadBytes];
    const std::size_t headSize = m_source.size < sizeof head ? static_cast<std::size_t>(m_source.size) : sizeof head;
    if (ReadAt(m_file.get(), 0, head, headSize) != headSize) return Refuse(status, ShortRead(m_file.get()));
    if (IdentifyPicture(FileEnds{head, headSize, head, 0, m_source.size}) != PictureFormat::Tiff)
        return Refuse(status, Problem(RowsProblem::NotAPicture));
    // libtiff reads the header from where the stream stands.
    if (fseeko(m_file.get(), 0, SEEK_SET) != 0) return Refuse(status, RowsStatus{RowsProblem::System, errno});
    const TiffOptions options = QuietTiffOptions(&m_warnings);
    if (options == nullptr) return Refuse(status, Problem(RowsProblem::OutOfMemory));
    // Strips are read from the stream as they are needed, never mapped.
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
    m_bandRows = BandRows(m_tiff.get(), m_width, m_height, m_source.size, status);
    if (m_bandRows == 0) return false;
    m_bands = (m_height + m_bandRows - 1) / m_bandRows;

    errno = 0;
    if (!m_pixels.Begin(m_tiff.get(), m_warnings, m_width, m_height)) return Refuse(status, LibtiffFailed());
    m_band.reset(new (std::nothrow) std::uint32_t[std::size_t(m_width) * m_bandRows]);
    if (m_band == nullptr) return Refuse(status, Problem(RowsProblem::OutOfMemory));
    return true;
}
}  // namespace

std::unique_ptr<PictureRows> OpenTiffRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    status = {};
    std::unique_ptr<TiffRows> rows(new (std::nothrow) TiffRows(std::move(file), size));
    if (rows == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    if (!rows->Open(status)) return nullptr;
    return rows;
}

std::unique_ptr<PictureRows> OpenTiffRows(const char* path, RowsStatus& status) {
    errno = 0;
    RowFile file(std::fopen(path, "rb"));
    if (file == nullptr) {
        status = RowsStatus{RowsProblem::System, errno != 0 ? errno : EIO};
        return nullptr;
    }
    struct stat about {};
    if (fstat(fileno(file.get()), &about) != 0) {
        status = RowsStatus{RowsProblem::System, errno};
        return nullptr;
    }
    if (S_ISDIR(about.st_mode)) {
        status = RowsStatus{RowsProblem::System, EISDIR};
        return nullptr;
    }
    return OpenTiffRows(std::move(file), static_cast<std::uint64_t>(about.st_size), status);
}

}  // namespace orvane::codec
