// LoadedPictureRows: a buffer keeps its rows bottom-up as words 0xAARRGGBB;
// the rows are handed out top-down as red, green, blue, alpha bytes.
#include "cli/LoadedPictureRows.h"

#include <cstdint>

namespace orvane {

namespace {
using namespace codec;

class LoadedRows final : public SampleRows {
public:
    explicit LoadedRows(const VideoBuffer& picture) : m_picture(picture) {}
    int Width() const override { return m_picture.m_width; }
    int Height() const override { return m_picture.m_height; }
    SampleFormat Format() const override { return {4, SampleType::U8}; }
    RowsStatus Read(void* rows, std::ptrdiff_t strideBytes, int count) override {
        const auto* words = reinterpret_cast<const std::uint32_t*>(m_picture.m_pBits);
        const std::size_t width = static_cast<std::size_t>(m_picture.m_width);
        for (int i = 0; i < count; ++i, ++m_next) {
            const std::uint32_t* in = words + static_cast<std::size_t>(m_picture.m_height - 1 - m_next) * width;
            SamplesFromWords(in, width, 4, static_cast<std::uint8_t*>(rows) + i * strideBytes);
        }
        return {};
    }

private:
    const VideoBuffer& m_picture;
    int m_next = 0;
};
}  // namespace

std::unique_ptr<SampleRows> LoadedPictureRows(const VideoBuffer& picture) {
    return std::make_unique<LoadedRows>(picture);
}

}  // namespace orvane
