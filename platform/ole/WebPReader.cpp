// ReadWebP over libwebp's demuxer, which finds the canvas and the first frame
// of a still picture and of an animation alike, and its decoder, which writes
// straight alpha as blue, green, red, alpha bytes: 0xAARRGGBB words.
#include "platform/ole/WebPReader.h"

#include "codec/DecodeLimits.h"
#include "platform/ole/PixelPicture.h"

#include <webp/decode.h>
#include <webp/demux.h>

namespace {
struct DemuxDelete {
    void operator()(WebPDemuxer* demux) const { WebPDemuxDelete(demux); }
};

// The first frame's iterator, released however the reading ends.
class FirstFrame {
public:
    explicit FirstFrame(const WebPDemuxer* demux) : m_found(WebPDemuxGetFrame(demux, 1, &m_frame) != 0) {}
    ~FirstFrame() {
        if (m_found) WebPDemuxReleaseIterator(&m_frame);
    }
    FirstFrame(const FirstFrame&) = delete;
    FirstFrame& operator=(const FirstFrame&) = delete;
    bool Found() const { return m_found; }
    const WebPIterator& operator*() const { return m_frame; }

private:
    WebPIterator m_frame{};
    bool m_found;
};
}  // namespace

std::unique_ptr<DecodedPicture> ReadWebP(const BYTE* bytes, std::size_t size) {
    const WebPData data{bytes, size};
    std::unique_ptr<WebPDemuxer, DemuxDelete> demux(WebPDemux(&data));
    if (demux == nullptr) return nullptr;
    const std::int64_t width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const std::int64_t height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    if (!SizeAccepted(width, height) || !CostBounded(width, height, size, kWebPDensity)) return nullptr;

    const FirstFrame frame(demux.get());
    if (!frame.Found()) return nullptr;
    const WebPIterator& f = *frame;
    if (f.x_offset < 0 || f.y_offset < 0 || f.width <= 0 || f.height <= 0 || f.x_offset + f.width > width ||
        f.y_offset + f.height > height)
        return nullptr;

    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(static_cast<int>(width), static_cast<int>(height));
    if (picture == nullptr) return nullptr;
    // The frame decoded into its place on the canvas, rows a canvas apart.
    auto* at = reinterpret_cast<std::uint8_t*>(picture->MutableRow(f.y_offset) + f.x_offset);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t room =
        stride * static_cast<std::size_t>(height - f.y_offset) - static_cast<std::size_t>(f.x_offset) * 4;
    if (WebPDecodeBGRAInto(f.fragment.bytes, f.fragment.size, at, room, static_cast<int>(stride)) == nullptr)
        return nullptr;
    return picture;
}
