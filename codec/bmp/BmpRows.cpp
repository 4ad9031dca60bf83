// OpenBmpRows: the headers read once from the file's start, then each band's
// stored rows read in one go (bounded in size) and unpacked by the layout.
#include "codec/bmp/BmpRows.h"

#include "base/ByteFields.h"

#include <algorithm>
#include <climits>
#include <new>
#include <vector>

namespace orvane::codec {
namespace {
// How many stored bytes a read takes at most, unless one row is larger.
constexpr std::uint64_t kReadBytes = std::uint64_t(1) << 20;

// The row reader's size rule: any side a reader can report.
bool AnySide(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= INT_MAX && height <= INT_MAX;
}

class BmpRows final : public PictureRows {
public:
    BmpRows(RowFile file, const BmpLayout& layout, std::uint64_t infoAt)
        : m_file(std::move(file)), m_layout(layout), m_pixelsAt(infoAt + layout.pixelStart) {}

    int Width() const override { return static_cast<int>(m_layout.width); }
    int Height() const override { return static_cast<int>(m_layout.height); }

    RowsStatus Read(std::uint32_t* rows, std::ptrdiff_t stride, int count) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        if (count < 0 || count > m_layout.height - m_next) return m_failed = Problem(RowsProblem::Damaged);
        try {
            const std::uint64_t rowBytes = m_layout.Stride();
            const std::uint64_t perRead = rowBytes >= kReadBytes ? 1 : kReadBytes / rowBytes;
            for (int done = 0; done < count;) {
                const int n =
                    static_cast<int>(std::min<std::uint64_t>(perRead, static_cast<std::uint64_t>(count - done)));
                const std::int64_t top = m_next + done;
                // The band's stored rows lie side by side: top-down in order,
                // bottom-up from the band's bottom row.
                const std::int64_t firstStored = m_layout.topDown ? top : m_layout.height - top - n;
                if (m_buffer.size() < n * rowBytes) m_buffer.resize(n * rowBytes);
                const std::uint64_t at = m_pixelsAt + static_cast<std::uint64_t>(firstStored) * rowBytes;
                const std::size_t got = ReadAt(m_file.get(), at, m_buffer.data(), n * rowBytes);
                // The last stored row may lack its padding.
                const std::uint64_t needed =
                    (n - 1) * rowBytes + UnpaddedRowBytes(static_cast<std::uint64_t>(m_layout.width),
                                                          static_cast<std::uint64_t>(m_layout.bitCount));
                if (got < needed) return m_failed = ShortRead(m_file.get());
                for (int i = 0; i < n; ++i) {
                    const int stored = m_layout.topDown ? i : n - 1 - i;
                    m_layout.ConvertRow(m_buffer.data() + stored * rowBytes, rows + (done + i) * stride);
                }
                done += n;
            }
        } catch (const std::bad_alloc&) {
            return m_failed = Problem(RowsProblem::OutOfMemory);
        }
        m_next += count;
        return RowsStatus{};
    }

private:
    RowFile m_file;
    const BmpLayout m_layout;
    const std::uint64_t m_pixelsAt;
    std::int64_t m_next = 0;
    std::vector<unsigned char> m_buffer;
    RowsStatus m_failed;
};
}  // namespace

std::unique_ptr<PictureRows> BmpRowsOf(RowFile file, const BmpLayout& layout, std::uint64_t infoAt) {
    return std::unique_ptr<PictureRows>(new (std::nothrow) BmpRows(std::move(file), layout, infoAt));
}

bool ReadBmpRowsLayout(std::FILE* file, std::uint64_t size, BmpLayout& layout, RowsStatus& status) {
    unsigned char headers[kBmpHeadersMostBytes];
    const std::size_t wanted = size < sizeof headers ? static_cast<std::size_t>(size) : sizeof headers;
    if (ReadAt(file, 0, headers, wanted) != wanted) {
        status = ShortRead(file);
        return false;
    }
    if (!ParseBmpFile(headers, wanted, size, AnySide, layout)) {
        status = Problem(RowsProblem::Damaged);
        return false;
    }
    if (layout.RunCoded()) {
        status = Problem(RowsProblem::Whole);
        return false;
    }
    if (!layout.RowsThere()) {
        status = Problem(RowsProblem::Damaged);
        return false;
    }
    return true;
}

std::unique_ptr<PictureRows> OpenBmpRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    BmpLayout layout;
    if (!ReadBmpRowsLayout(file.get(), size, layout, status)) return nullptr;
    std::unique_ptr<PictureRows> rows = BmpRowsOf(std::move(file), layout, kBmpFileHeaderBytes);
    status = Problem(rows != nullptr ? RowsProblem::None : RowsProblem::OutOfMemory);
    return rows;
}

}  // namespace orvane::codec
