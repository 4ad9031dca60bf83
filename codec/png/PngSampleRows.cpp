// OpenPngSampleRows: the PNG decoder judged for reading row after row, then
// started for samples, its rows read straight into the caller's.
#include "codec/png/PngSampleRows.h"

#include "codec/png/PngRows.h"

#include <new>

namespace orvane::codec {

namespace {
class PngSamples final : public SampleRows {
public:
    PngSamples(std::unique_ptr<PngDecoder> png, SampleFormat format) : m_png(std::move(png)), m_format(format) {}

    int Width() const override { return m_png->Width(); }
    int Height() const override { return m_png->Height(); }
    SampleFormat Format() const override { return m_format; }
    RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) override {
        return m_png->ReadBytes(rows, strideBytes, count);
    }

private:
    std::unique_ptr<PngDecoder> m_png;
    SampleFormat m_format;
};
}  // namespace

std::unique_ptr<SampleRows> OpenPngSampleRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    std::unique_ptr<PngDecoder> png = OpenPngRowByRow(std::move(file), size, status);
    if (png == nullptr) return nullptr;
    SampleFormat format;
    status = png->StartSamples(format);
    if (status.problem != RowsProblem::None) return nullptr;
    std::unique_ptr<SampleRows> rows(new (std::nothrow) PngSamples(std::move(png), format));
    if (rows == nullptr) status = Problem(RowsProblem::OutOfMemory);
    return rows;
}

}  // namespace orvane::codec
