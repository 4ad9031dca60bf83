// OpenTiffRows: libtiff over the open file's stream (codec/tiff/TiffStream.h),
// the page's rows as colour words (codec/tiff/TiffWords.h), the shared turn of
// the whole-picture reader, read a band of the file's rows at a time.
#include "codec/tiff/TiffRows.h"

#include "base/SystemPaths.h"
#include "codec/tiff/TiffStream.h"
#include "codec/tiff/TiffWords.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <new>

namespace orvane::codec {

namespace {
class TiffRows final : public PictureRows {
public:
    explicit TiffRows(std::unique_ptr<TiffStream> stream) : m_stream(std::move(stream)) {}

    // False with `status` set when the file is no TIFF libtiff opens, its
    // page's layout is refused, or its band finds no memory.
    bool Open(RowsStatus& status) {
        if (!m_stream->Open(true, status)) return false;
        return m_words.Begin(m_stream->Tiff(), m_stream->Layout(), m_stream->Warnings(), m_stream->Width(),
                             m_stream->Height(), status);
    }

    int Width() const override { return static_cast<int>(m_words.Width()); }
    int Height() const override { return static_cast<int>(m_words.Height()); }

    RowsStatus Read(std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        // Rows past the bottom are no part of the file.
        if (count < 0 || std::uint32_t(count) > m_words.Height() - m_next)
            return m_failed = Problem(RowsProblem::Damaged);
        if (!m_words.Read(rows, stride, std::uint32_t(count))) return m_failed = m_stream->LibtiffFailed();
        m_next += std::uint32_t(count);
        return {};
    }

private:
    std::unique_ptr<TiffStream> m_stream;  // closed after m_words ends
    TiffWords m_words;
    std::uint32_t m_next = 0;  // the picture's next row to hand out
    RowsStatus m_failed;
};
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
    RowFile file(OpenStream(path, "rb"));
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
