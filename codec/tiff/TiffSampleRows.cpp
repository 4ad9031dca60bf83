// OpenTiffSampleRows: the page opened (codec/tiff/TiffStream.h) and judged
// (codec/tiff/TiffLayout.h); on the samples road its bands decoded
// (codec/tiff/TiffSampleBands.h) and turned to the picture's order
// (codec/tiff/TiffOrientedRows.h); other colour pages handed to the
// colour-word reader.
#include "codec/tiff/TiffSampleRows.h"

#include "codec/tiff/TiffLayout.h"
#include "codec/tiff/TiffOrientedRows.h"
#include "codec/tiff/TiffRows.h"
#include "codec/tiff/TiffSampleBands.h"
#include "codec/tiff/TiffStream.h"
#include "codec/WordSampleRows.h"
#include "codec/RowFile.h"

#include <new>

namespace orvane::codec {

namespace {
class TiffSampleRows final : public SampleRows {
public:
    explicit TiffSampleRows(std::unique_ptr<TiffStream> stream) : m_stream(std::move(stream)) {}

    // False with `status` set as OpenTiffSampleRows says; the layout is
    // judged whenever the file opens, so that the caller can take another
    // road, with the file handed on as it stands (TakeStream).
    bool Open(RowsStatus& status);
    const TiffLayout& Layout() const { return m_layout; }
    std::unique_ptr<TiffStream> TakeStream() { return std::move(m_stream); }

    int Width() const override { return static_cast<int>(m_rows.Width()); }
    int Height() const override { return static_cast<int>(m_rows.Height()); }
    SampleFormat Format() const override { return m_layout.format; }

    RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) override {
        if (m_failed.problem != RowsProblem::None) return m_failed;
        if (count < 0 || std::uint32_t(count) > m_rows.Height() - m_next)
            return m_failed = Problem(RowsProblem::Damaged);
        if (!m_rows.Read(m_bands, static_cast<unsigned char*>(rows), strideBytes, std::uint32_t(count)))
            return m_failed = m_stream->LibtiffFailed();
        m_next += std::uint32_t(count);
        return {};
    }

private:
    std::unique_ptr<TiffStream> m_stream;
    TiffLayout m_layout;
    TiffSampleBands m_bands;
    TiffOrientedRows m_rows;
    std::uint32_t m_next = 0;
    RowsStatus m_failed;
};

bool TiffSampleRows::Open(RowsStatus& status) {
    // One strip for the whole picture is read here too: no other road keeps
    // the samples' depth.
    if (!m_stream->Open(false, status)) return false;
    m_layout = m_stream->Layout();
    if (m_layout.road == TiffRoad::NotAPicture) {
        status = NotAPictureHolding(m_layout.holds);
        return false;
    }
    if (m_layout.road == TiffRoad::Words) return false;
    return m_bands.Begin(m_stream->Tiff(), m_layout, m_stream->Warnings(), m_stream->Width(), m_stream->Height(),
                         status) &&
           m_rows.Begin(m_stream->Width(), m_stream->Height(), m_bands.BandRows(),
                        static_cast<std::size_t>(m_layout.format.PixelBytes()), m_layout.orientation, status);
}
}  // namespace

std::unique_ptr<SampleRows> OpenTiffSampleRows(std::unique_ptr<TiffStream> stream, RowsStatus& status) {
    status = {};
    std::unique_ptr<TiffSampleRows> rows(new (std::nothrow) TiffSampleRows(std::move(stream)));
    if (rows == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    if (rows->Open(status)) return rows;
    const TiffLayout layout = rows->Layout();
    if (status.problem != RowsProblem::None || layout.road != TiffRoad::Words) return nullptr;
    // A colour layout libtiff's RGBA interface reads: the colour-word reader,
    // over the same TIFF as it stands.
    std::unique_ptr<PictureRows> words = OpenTiffRows(rows->TakeStream(), status);
    if (words == nullptr) return nullptr;
    return WordSampleRows(std::move(words), layout.format.HasAlpha(), status);
}

std::unique_ptr<SampleRows> OpenTiffSampleRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    status = {};
    std::unique_ptr<TiffStream> stream = TiffStream::Over(std::move(file), size, status);
    return stream != nullptr ? OpenTiffSampleRows(std::move(stream), status) : nullptr;
}

}  // namespace orvane::codec
