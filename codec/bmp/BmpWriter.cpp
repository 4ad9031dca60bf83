// OpenBmpWriter: each band of rows written straight from the caller's memory
// to its place counted from the end of the file, and the headers last; a
// whole picture, which comes bottom row first, in the file's order. The
// file's room is reserved a step ahead of the rows as they come, never for
// the whole picture at once: a picture whose rows never come (a damaged or
// cut file that claims a huge size) claims no disk and meets no file-size
// limit, so its read failure is reported as one. Each band's writeback to
// the disk is started as soon as it is written, so the disk works while the
// next bands are read and slid, and the fsync at the end waits for little.
#include "codec/bmp/BmpWriter.h"

#include "base/FileCalls.h"
#include "codec/FileOutput.h"
#include "codec/FormatWriter.h"
#include "codec/bmp/BmpHeaders.h"

#include <cerrno>
#include <cstdint>
#include <sys/stat.h>
#include <sys/uio.h>
#include <vector>

namespace orvane::codec {

namespace {
// The room reserved in steps of this many bytes, from the file's end down to
// its start as the rows come, each step before the rows that fall in it are
// written: a full disk or a file-size limit is told by a failed reservation
// at most one step before the rows reach it, and the disk's room is given in
// a few large pieces rather than a band at a time.
constexpr std::uint64_t kReserveStep = std::uint64_t{64} << 20;

class BmpRowWriter final : public FormatWriter {
public:
    // `reserve`: whether the file takes reservations (a regular file).
    BmpRowWriter(int descriptor, int width, int height, bool reserve)
        : FormatWriter(height),
          m_descriptor(descriptor),
          m_width(width),
          m_rowBytes(static_cast<std::uint64_t>(width) * 4),
          m_info(BmpInfoHeader(width, height)),
          m_file(BmpFileHeader(m_info.biSizeImage)),
          m_reservedFrom(kBmpHeadersSize + m_rowBytes * static_cast<std::uint64_t>(height)),
          m_reserve(reserve) {}

private:
    int WriteWords(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        // The rows' places run backwards: the band's last row lies lowest in the file.
        m_parts.clear();
        for (int i = count - 1; i >= 0; --i)
            m_parts.push_back({const_cast<std::uint32_t*>(rows + i * stride), m_rowBytes});
        const int bottomRow = RowsWritten() + count - 1;  // counted from the top
        const std::uint64_t offset =
            kBmpHeadersSize + static_cast<std::uint64_t>(Height() - 1 - bottomRow) * m_rowBytes;
        if (const int error = Reserve(offset); error != 0) return error;
        if (const int error = WriteAllAt(m_descriptor, m_parts.data(), count, offset); error != 0) return error;
        StartWriteback(m_descriptor, offset, m_rowBytes * static_cast<std::uint64_t>(count));
        return 0;
    }

    // The whole picture in the file's order, headers first: a pipe takes it too.
    int WriteWordsBottomUp(const std::uint32_t* bottomRow, std::ptrdiff_t stride) override {
        HeadersFirst();
        if (stride == m_width) {
            m_parts.push_back(
                {const_cast<std::uint32_t*>(bottomRow), m_rowBytes * static_cast<std::uint64_t>(Height())});
        } else {
            for (int i = 0; i < Height(); ++i)
                m_parts.push_back({const_cast<std::uint32_t*>(bottomRow + i * stride), m_rowBytes});
        }
        m_headersWritten = true;
        return WriteAll(m_descriptor, m_parts.data(), static_cast<int>(m_parts.size()));
    }

    int End() override {
        if (m_headersWritten) return 0;
        HeadersFirst();
        return WriteAllAt(m_descriptor, m_parts.data(), static_cast<int>(m_parts.size()), 0);
    }

    // The parts to write start with the file's headers.
    void HeadersFirst() { m_parts = {{&m_file, sizeof m_file}, {&m_info, sizeof m_info}}; }

    // Room from `offset` to what is reserved already, in whole steps counted
    // from the file's start: 0, or the errno of a full disk, a quota or a
    // file-size limit. A file system that cannot reserve is written anyway.
    int Reserve(std::uint64_t offset) {
        if (!m_reserve || offset >= m_reservedFrom) return 0;
        const std::uint64_t from = offset / kReserveStep * kReserveStep;
        if (Files().Fallocate(m_descriptor, static_cast<off_t>(from), static_cast<off_t>(m_reservedFrom - from)) != 0) {
            if (errno == ENOSPC || errno == EFBIG || errno == EDQUOT) return errno;
            m_reserve = false;
            return 0;
        }
        m_reservedFrom = from;
        return 0;
    }

    const int m_descriptor;
    const int m_width;
    const std::uint64_t m_rowBytes;
    BITMAPINFOHEADER m_info;
    BITMAPFILEHEADER m_file;
    std::uint64_t m_reservedFrom;  // the file's room from here to its end is reserved
    bool m_reserve;
    bool m_headersWritten = false;  // by the whole picture's write, in order
    std::vector<iovec> m_parts;
};
}  // namespace

std::unique_ptr<PictureWriter> OpenBmpWriter(int descriptor, int width, int height, const WriterSettings&, int& error) {
    struct stat status {};
    if (fstat(descriptor, &status) != 0) status.st_mode = 0;
    return StartedWriter<BmpRowWriter>(error, descriptor, width, height, S_ISREG(status.st_mode));
}

}  // namespace orvane::codec
