// OpenPngSampleRows: the PNG decoder judged, then started for samples, its
// rows read straight into the caller's; an interlaced file read whole at its
// own depth first, its rows then handed out from there.
#include "codec/png/PngSampleRows.h"

#include "codec/DecodeLimits.h"
#include "codec/png/PngRows.h"

#include <cstring>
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

// Each pass of an interlaced PNG spans the whole picture, so its samples are
// decoded whole, libpng putting each pass's pixels in place in rows of the
// file's own depth (as the whole-picture decoder does with colour words), and
// handed out from there.
class WholePngSamples final : public SampleRows {
public:
    WholePngSamples(int width, int height, SampleFormat format)
        : m_width(width), m_height(height), m_format(format), m_rowBytes(format.RowBytes(width)) {}

    // The samples read from `png`, started for them; false with `status` set
    // when memory runs out or the file is damaged.
    bool ReadFrom(PngDecoder& png, RowsStatus& status) {
        m_samples.reset(new (std::nothrow) unsigned char[m_rowBytes * static_cast<std::size_t>(m_height)]());
        if (m_samples == nullptr) {
            status = Problem(RowsProblem::OutOfMemory);
            return false;
        }
        status = png.ReadInterlaced(m_samples.get(), static_cast<std::ptrdiff_t>(m_rowBytes));
        return status.problem == RowsProblem::None;
    }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    SampleFormat Format() const override { return m_format; }
    RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) override {
        if (count < 0 || count > m_height - m_next) return Problem(RowsProblem::Damaged);
        for (int i = 0; i < count; ++i, ++m_next)
            std::memcpy(static_cast<unsigned char*>(rows) + i * strideBytes,
                        m_samples.get() + static_cast<std::size_t>(m_next) * m_rowBytes, m_rowBytes);
        return RowsStatus{};
    }

private:
    int m_width, m_height;
    SampleFormat m_format;
    std::size_t m_rowBytes;
    std::unique_ptr<unsigned char[]> m_samples;
    int m_next = 0;
};

// An interlaced picture of as many pixels as the whole-picture decoders take
// (at its depth, up to 8 bytes a pixel where they hold 4), read whole; Whole
// beyond that, where the whole road refuses it as it refuses any picture.
std::unique_ptr<SampleRows> InterlacedSamples(PngDecoder& png, RowsStatus& status) {
    if (!SizeAccepted(png.Width(), png.Height())) {
        status = Problem(RowsProblem::Whole);
        return nullptr;
    }
    SampleFormat format;
    status = png.StartSamples(format);
    if (status.problem != RowsProblem::None) return nullptr;
    std::unique_ptr<WholePngSamples> rows(new (std::nothrow) WholePngSamples(png.Width(), png.Height(), format));
    if (rows == nullptr) {
        status = Problem(RowsProblem::OutOfMemory);
        return nullptr;
    }
    if (!rows->ReadFrom(png, status)) return nullptr;
    return rows;
}
}  // namespace

std::unique_ptr<SampleRows> OpenPngSampleRows(RowFile file, std::uint64_t size, RowsStatus& status) {
    std::unique_ptr<PngDecoder> png = OpenPngJudged(std::move(file), size, status);
    if (png == nullptr) return nullptr;
    if (png->Interlaced()) return InterlacedSamples(*png, status);
    SampleFormat format;
    status = png->StartSamples(format);
    if (status.problem != RowsProblem::None) return nullptr;
    std::unique_ptr<SampleRows> rows(new (std::nothrow) PngSamples(std::move(png), format));
    if (rows == nullptr) status = Problem(RowsProblem::OutOfMemory);
    return rows;
}

}  // namespace orvane::codec
