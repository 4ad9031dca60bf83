// OpenTiffRows: libtiff over the open file's stream (codec/tiff/TiffStream.h), one
// band of the file's rows (a strip or a row of tiles) decoded at a time into a
// buffer the rows are handed out from; a picture stored bottom row first is
// read from its last band back.
#include "codec/tiff/TiffRows.h"

#include "codec/tiff/TiffPixels.h"
#include "codec/tiff/TiffStream.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>

namespace orvane::codec {

namespace {
class TiffRows final : public PictureRows {
public:
    explicit TiffRows(std::unique_ptr<TiffStream> stream) : m_stream(std::move(stream)) {}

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
                std::memcpy(rows, m_band.get() + std::size_t(m_next - m_bandTop + i) * m_width,
                            std::size_t(m_width) * 4);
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

    RowsStatus LibtiffFailed() const { return m_stream->LibtiffFailed(); }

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

    std::unique_ptr<TiffStream> m_stream;  // closed after m_pixels ends
    TiffPixels m_pixels;
    std::uint32_t m_width = 0, m_height = 0, m_bandRows = 0, m_bands = 0;
    std::unique_ptr<std::uint32_t[]> m_band;
    std::uint32_t m_bandsRead = 0;
    std::uint32_t m_bandTop = 0, m_bandCount = 0;  // the picture's rows m_band holds
    std::uint32_t m_next = 0;                      // the picture's next row to hand out
    RowsStatus m_failed;
};

bool TiffRows::Open(RowsStatus& status) {
    if (!m_stream->Open(true, status)) return false;
    m_width = m_stream->Width();
    m_height = m_stream->Height();
    m_bandRows = m_stream->BandRows();
    m_bands = m_stream->Bands();
    errno = 0;
    if (!m_pixels.Begin(m_stream->Tiff(), m_stream->Layout(), m_stream->Warnings(), m_width, m_height))
        return Refuse(status, m_pixels.NotAColourPicture() ? Problem(RowsProblem::NotAPicture) : LibtiffFailed());
    m_band.reset(new (std::nothrow) std::uint32_t[std::size_t(m_width) * m_bandRows]);
    if (m_band == nullptr) return Refuse(status, Problem(RowsProblem::OutOfMemory));
    return true;
}
}  // namespace

std::unique_ptr<PictureRows> OpenTiffRows(std::unique_ptr<TiffStream> stream, RowsStatus& status) {
    status = {};
    std::unique_ptr<TiffRows> rows(new (std::nothrow) TiffRows(std::move(stream)));
    if (rows == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    if (!rows->Open(status)) return nullptr;
    return rows;
}

std::unique_ptr<PictureRows> OpenTiffRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    status = {};
    std::unique_ptr<TiffStream> stream = TiffStream::Over(std::move(file), size, status);
    return stream != nullptr ? OpenTiffRows(std::move(stream), status) : nullptr;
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
