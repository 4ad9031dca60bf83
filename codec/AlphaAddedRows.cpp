// AlphaAddedRows: each band read in place into the caller's rows, whose
// pixels are wider, then spread out from the row's end towards its start, so
// that no sample is overwritten before it is moved.
#include "codec/AlphaAddedRows.h"

#include <cstdint>
#include <cstring>

namespace orvane::codec {
namespace {

template <typename Sample, int kChannels>
void SpreadWithAlpha(unsigned char* row, int width, Sample opaque) {
    for (int x = width - 1; x >= 0; --x) {
        Sample pixel[kChannels + 1];
        std::memcpy(pixel, row + static_cast<std::size_t>(x) * kChannels * sizeof(Sample), kChannels * sizeof(Sample));
        pixel[kChannels] = opaque;
        std::memcpy(row + static_cast<std::size_t>(x) * sizeof pixel, pixel, sizeof pixel);
    }
}

template <typename Sample>
void SpreadWithAlpha(unsigned char* row, int width, int channels, Sample opaque) {
    if (channels == 1)
        SpreadWithAlpha<Sample, 1>(row, width, opaque);
    else
        SpreadWithAlpha<Sample, 3>(row, width, opaque);
}

class AlphaAdded final : public SampleRows {
public:
    explicit AlphaAdded(std::unique_ptr<SampleRows> rows) : m_rows(std::move(rows)) {}
    int Width() const override { return m_rows->Width(); }
    int Height() const override { return m_rows->Height(); }
    SampleFormat Format() const override {
        const SampleFormat inner = m_rows->Format();
        return {inner.channels + 1, inner.type};
    }
    RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) override {
        const RowsStatus status = m_rows->Read(rows, strideBytes, count);
        if (status.problem != RowsProblem::None) return status;
        const SampleFormat inner = m_rows->Format();
        for (int i = 0; i < count; ++i) {
            unsigned char* row = static_cast<unsigned char*>(rows) + i * strideBytes;
            switch (inner.type) {
                case SampleType::U8: SpreadWithAlpha<std::uint8_t>(row, Width(), inner.channels, 0xFF); break;
                case SampleType::U16: SpreadWithAlpha<std::uint16_t>(row, Width(), inner.channels, 0xFFFF); break;
                case SampleType::I16:
                case SampleType::F32: break;  // only unsigned samples gain alpha
            }
        }
        return status;
    }

private:
    std::unique_ptr<SampleRows> m_rows;
};

}  // namespace

std::unique_ptr<SampleRows> AlphaAddedRows(std::unique_ptr<SampleRows> rows) {
    if (rows->AddOpaqueAlpha()) return rows;
    return std::make_unique<AlphaAdded>(std::move(rows));
}

}  // namespace orvane::codec
