// OpenBmpWriter: each band of rows written straight from the caller's memory
// to its place counted from the end of the file, and the headers last.
#include "raster/BmpRowWriter.h"

#include "codec/FileOutput.h"
#include "raster/BmpHeaders.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace orvane {

namespace {
// The largest .bmp file: its size fields are unsigned 32-bit.
constexpr std::uint64_t kLargestBmpFile = 0xFFFFFFFFu;
class BmpRowWriter final : public codec::PictureWriter {
public:
    BmpRowWriter(int descriptor, int width, int height)
        : m_descriptor(descriptor), m_width(width), m_height(height),
          m_rowBytes(static_cast<std::uint64_t>(width) * 4) {}
    ~BmpRowWriter() override {
        if (m_descriptor >= 0) close(m_descriptor);
    }
    BmpRowWriter(const BmpRowWriter&) = delete;
    BmpRowWriter& operator=(const BmpRowWriter&) = delete;

    int Write(const std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (m_error != 0) return m_error;
        if (count < 0 || count > m_height - m_rowsWritten || m_descriptor < 0) return m_error = EINVAL;
        // The rows' places run backwards: the band's last row lies lowest in the file.
        m_parts.clear();
        for (int i = count - 1; i >= 0; --i)
            m_parts.push_back({const_cast<std::uint32_t*>(rows + i * stride), m_rowBytes});
        const int bottomRow = m_rowsWritten + count - 1;  // counted from the top
        const std::uint64_t offset =
            kBmpHeadersSize + static_cast<std::uint64_t>(m_height - 1 - bottomRow) * m_rowBytes;
        if (const int error = codec::WriteAllAt(m_descriptor, m_parts.data(), count, offset); error != 0)
            return m_error = error;
        m_rowsWritten += count;
        return 0;
    }

    int Finish() override {
        if (m_error != 0) return m_error;
        if (m_rowsWritten != m_height || m_descriptor < 0) return m_error = EINVAL;
        const BITMAPINFOHEADER info = BmpInfoHeader(m_width, m_height);
        BITMAPFILEHEADER file = BmpFileHeader(info.biSizeImage);
        m_parts = {{&file, sizeof file}, {const_cast<BITMAPINFOHEADER*>(&info), sizeof info}};
        if (const int error = codec::WriteAllAt(m_descriptor, m_parts.data(), static_cast<int>(m_parts.size()), 0);
            error != 0)
            return m_error = error;
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        if (close(descriptor) != 0) return m_error = errno;
        return 0;
    }

private:
    int m_descriptor;
    const int m_width;
    const int m_height;
    const std::uint64_t m_rowBytes;
    int m_rowsWritten = 0;
    int m_error = 0;
    std::vector<iovec> m_parts;
};
}  // namespace

std::unique_ptr<codec::PictureWriter> OpenBmpWriter(const char* path, int width, int height,
                                                    const codec::WriterSettings&, int& error) {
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
    const int descriptor = codec::CreateSeekableOutputFile(path);
    if (descriptor < 0) {
        error = errno;
        return nullptr;
    }
    struct stat status {};
    if (fstat(descriptor, &status) != 0) status.st_mode = 0;
    // The whole file's room is asked for now, so that a full disk is told
    // before any row is made; a file system that cannot say is written anyway.
    if (S_ISREG(status.st_mode) && fallocate(descriptor, 0, 0, static_cast<off_t>(fileBytes)) != 0 &&
        (errno == ENOSPC || errno == EFBIG || errno == EDQUOT)) {
        error = errno;
        close(descriptor);
        return nullptr;
    }
    return std::make_unique<BmpRowWriter>(descriptor, width, height);
}

}  // namespace orvane
