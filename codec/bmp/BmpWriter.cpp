// OpenBmpWriter: each band of rows written straight from the caller's memory
// to its place counted from the end of the file, and the headers last. The
// file's room is reserved a step ahead of the rows as they come, never for
// the whole picture at once: a picture whose rows never come (a damaged or
// cut file that claims a huge size) claims no disk and meets no file-size
// limit, so its read failure is reported as one. Each band's writeback to
// the disk is started as soon as it is written, so the disk works while the
// next bands are read and slid, and the fsync at the end waits for little.
#include "codec/bmp/BmpWriter.h"

#include "base/FileCalls.h"
#include "codec/FileOutput.h"
#include "codec/bmp/BmpHeaders.h"

#include <cerrno>
#include <cstdint>
#include <new>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace orvane::codec {

namespace {
// The room reserved in steps of this many bytes, from the file's end down to
// its start as the rows come, each step before the rows that fall in it are
// written: a full disk or a file-size limit is told by a failed reservation
// at most one step before the rows reach it, and the disk's room is given in
// a few large pieces rather than a band at a time.
constexpr std::uint64_t kReserveStep = std::uint64_t{64} << 20;

class BmpRowWriter final : public PictureWriter {
public:
    // `reserve`: whether the file takes reservations (a regular file).
    BmpRowWriter(int descriptor, int width, int height, bool reserve)
        : m_descriptor(descriptor), m_width(width), m_height(height),
          m_rowBytes(static_cast<std::uint64_t>(width) * 4),
          m_reservedFrom(kBmpHeadersSize + m_rowBytes * static_cast<std::uint64_t>(height)), m_reserve(reserve) {}
    ~BmpRowWriter() override {
        if (m_descriptor >= 0) Files().Close(m_descriptor);
    }
    BmpRowWriter(const BmpRowWriter&) = delete;
    BmpRowWriter& operator=(const BmpRowWriter&) = delete;

    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (m_error != 0) return m_error;
        if (count < 0 || count > m_height - m_rowsWritten || m_descriptor < 0) return m_error = EINVAL;
        // The rows' places run backwards: the band's last row lies lowest in the file.
        m_parts.clear();
        try {
            for (int i = count - 1; i >= 0; --i)
                m_parts.push_back({const_cast<std::uint32_t*>(rows + i * stride), m_rowBytes});
        } catch (const std::bad_alloc&) {
            return m_error = ENOMEM;
        }
        const int bottomRow = m_rowsWritten + count - 1;  // counted from the top
        const std::uint64_t offset =
            kBmpHeadersSize + static_cast<std::uint64_t>(m_height - 1 - bottomRow) * m_rowBytes;
        if (const int error = Reserve(offset); error != 0) return m_error = error;
        if (const int error = WriteAllAt(m_descriptor, m_parts.data(), count, offset); error != 0)
            return m_error = error;
        StartWriteback(m_descriptor, offset, m_rowBytes * static_cast<std::uint64_t>(count));
        m_rowsWritten += count;
        return 0;
    }

    int Finish() override {
        if (m_error != 0) return m_error;
        if (m_rowsWritten != m_height || m_descriptor < 0) return m_error = EINVAL;
        const BITMAPINFOHEADER info = BmpInfoHeader(m_width, m_height);
        BITMAPFILEHEADER file = BmpFileHeader(info.biSizeImage);
        m_parts = {{&file, sizeof file}, {const_cast<BITMAPINFOHEADER*>(&info), sizeof info}};
        if (const int error = WriteAllAt(m_descriptor, m_parts.data(), static_cast<int>(m_parts.size()), 0);
            error != 0)
            return m_error = error;
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        if (Files().Close(descriptor) != 0) return m_error = errno;
        return 0;
    }

private:
    // Room from `offset` to what is reserved already, in whole steps counted
    // from the file's start: 0, or the errno of a full disk, a quota or a
    // file-size limit. A file system that cannot reserve is written anyway.
    int Reserve(std::uint64_t offset) {
        if (!m_reserve || offset >= m_reservedFrom) return 0;
        const std::uint64_t from = offset / kReserveStep * kReserveStep;
        if (Files().Fallocate(m_descriptor, static_cast<off_t>(from), static_cast<off_t>(m_reservedFrom - from)) !=
            0) {
            if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) return errno;
            m_reserve = false;
            return 0;
        }
        m_reservedFrom = from;
        return 0;
    }

    int m_descriptor;
    const int m_width;
    const int m_height;
    const std::uint64_t m_rowBytes;
    int m_rowsWritten = 0;
    int m_error = 0;
    std::uint64_t m_reservedFrom;  // the file's room from here to its end is reserved
    bool m_reserve;
    std::vector<iovec> m_parts;
};
}  // namespace

std::unique_ptr<PictureWriter> OpenBmpWriter(const char* path, int width, int height,
                                                    const WriterSettings&, int& error) {
    error = 0;
    if (width < 1 || height < 1) {
        error = EINVAL;
        return nullptr;
    }
    const std::uint64_t fileBytes = kBmpHeadersSize + BmpPixelBytes(static_cast<std::uint64_t>(width),
                                                                     static_cast<std::uint64_t>(height));
    if (fileBytes > kLargestBmpFile) {
        error = EFBIG;
        return nullptr;
    }
    const int descriptor = CreateSeekableOutputFile(path);
    if (descriptor < 0) {
        error = errno;
        return nullptr;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) status.st_mode = 0;
    try {
        return std::make_unique<BmpRowWriter>(descriptor, width, height, S_ISREG(status.st_mode));
    } catch (const std::bad_alloc&) {
        Files().Close(descriptor);
        error = ENOMEM;
        return nullptr;
    }
}

}  // namespace orvane::codec
