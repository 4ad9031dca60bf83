// ReadTga: the header judged, then the pixels taken one by one in the order
// the file stores them, each put where the header's corner bits say.
#include "platform/ole/TgaReader.h"

#include "base/ByteFields.h"
#include "codec/DecodeLimits.h"
#include "platform/ole/PixelPicture.h"
#include "base/SampleDepth.h"

#include <cstdint>
#include <vector>

namespace {
constexpr std::size_t kHeaderSize = 18;
constexpr std::size_t kFooterSize = 26;
constexpr std::size_t kExtensionSize = 495;

using orvane::Le16;
using orvane::Le32;

// 5 bits widened to 8 as the BMP reader widens them: the top bits repeated below.
std::uint32_t Widen5(std::uint32_t v) { return v << 3 | v >> 2; }

// How a stored value of `bits` bits becomes 0xAARRGGBB; `alpha` when the file
// says its values carry alpha.
std::uint32_t ColourOf(const BYTE* p, int bits, bool alpha) {
    switch (bits) {
        case 8: return 0xFF000000u | p[0] * 0x010101u;  // grey
        case 15:
        case 16: {
            const std::uint32_t v = Le16(p);
            const std::uint32_t a = (bits == 16 && alpha && (v & 0x8000) == 0) ? 0 : 0xFF000000u;
            return a | Widen5(v >> 10 & 31) << 16 | Widen5(v >> 5 & 31) << 8 | Widen5(v & 31);
        }
        case 24: return 0xFF000000u | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
        default:
            return (alpha ? std::uint32_t(p[3]) << 24 : 0xFF000000u) | std::uint32_t(p[2]) << 16 |
                   std::uint32_t(p[1]) << 8 | p[0];
    }
}

struct Header {
    std::uint32_t idLength, colourMapType, imageType;
    std::uint32_t mapFirst, mapLength, mapBits;
    int width, height, bits;
    std::uint32_t alphaBits;
    bool rightToLeft, topDown;
};

Header ReadHeader(const BYTE* p) {
    Header h;
    h.idLength = p[0];
    h.colourMapType = p[1];
    h.imageType = p[2];
    h.mapFirst = Le16(p + 3);
    h.mapLength = Le16(p + 5);
    h.mapBits = p[7];
    h.width = static_cast<int>(Le16(p + 12));
    h.height = static_cast<int>(Le16(p + 14));
    h.bits = p[16];
    h.alphaBits = p[17] & 15;
    h.rightToLeft = (p[17] & 0x10) != 0;
    h.topDown = (p[17] & 0x20) != 0;
    return h;
}

bool ValidMapBits(std::uint32_t bits) { return bits == 15 || bits == 16 || bits == 24 || bits == 32; }

// The kinds this reader takes: colour-mapped (1), true colour (2), grey (3),
// each plain or in runs (+8), with the depths each allows.
bool Supported(const Header& h, int kind) {
    switch (kind) {
        case 1:
            return h.colourMapType == 1 && (h.bits == 8 || h.bits == 16) && ValidMapBits(h.mapBits) && h.mapLength > 0;
        case 2: return h.bits == 15 || h.bits == 16 || h.bits == 24 || h.bits == 32;
        case 3: return h.bits == 8;
        default: return false;
    }
}

// The extension area's attribute type, when the file has one: 0 no alpha,
// 3 straight alpha, 4 premultiplied alpha (1 and 2: alpha bits to be ignored).
int AttributeType(const BYTE* bytes, std::size_t size) {
    const std::uint32_t at = Le32(bytes + size - kFooterSize);
    if (at < kHeaderSize || at > size - kFooterSize || size - kFooterSize - at < kExtensionSize) return -1;
    if (Le16(bytes + at) != kExtensionSize) return -1;
    return bytes[at + 494];
}

// Pixels in the file's order, put into the picture where the corner bits say.
class Placer {
public:
    Placer(PixelPicture& picture, const Header& h) : m_picture(picture), m_h(h) {}
    bool Full() const {
        return m_count == static_cast<std::uint64_t>(m_h.width) * static_cast<std::uint64_t>(m_h.height);
    }
    void Put(std::uint32_t colour) {
        const int stored = static_cast<int>(m_count / static_cast<std::uint64_t>(m_h.width));
        const int column = static_cast<int>(m_count % static_cast<std::uint64_t>(m_h.width));
        const int y = m_h.topDown ? stored : m_h.height - 1 - stored;
        const int x = m_h.rightToLeft ? m_h.width - 1 - column : column;
        m_picture.MutableRow(y)[x] = colour;
        ++m_count;
    }

private:
    PixelPicture& m_picture;
    const Header& m_h;
    std::uint64_t m_count = 0;
};
}  // namespace

std::unique_ptr<DecodedPicture> ReadTga(const BYTE* bytes, std::size_t size) {
    if (size < kHeaderSize + kFooterSize) return nullptr;
    const Header h = ReadHeader(bytes);
    const int kind = static_cast<int>(h.imageType & 7);
    const bool runs = (h.imageType & 8) != 0;
    if ((h.imageType & ~std::uint32_t(11)) != 0 || !Supported(h, kind) || (bytes[17] & 0xC0) != 0) return nullptr;
    if (!SizeAccepted(h.width, h.height) ||
        !CostBounded(h.width, h.height, size, runs ? kRleDensity : kStoredBytesDensity))
        return nullptr;

    // Alpha as the header's alpha bits say, unless the extension area says otherwise.
    const int attributes = AttributeType(bytes, size);
    const bool premultiplied = attributes == 4;
    const bool alpha = h.alphaBits > 0 && (attributes < 0 || attributes == 3 || attributes == 4);

    const std::size_t end = size - kFooterSize;
    std::size_t at = kHeaderSize + h.idLength;
    std::vector<std::uint32_t> map;
    if (h.colourMapType == 1) {
        const std::size_t entryBytes = (h.mapBits + 7) / 8;
        if (!ValidMapBits(h.mapBits) || at > end || (end - at) / entryBytes < h.mapLength) return nullptr;
        map.resize(h.mapLength);
        for (std::uint32_t i = 0; i < h.mapLength; ++i, at += entryBytes)
            map[i] = ColourOf(bytes + at, static_cast<int>(h.mapBits), alpha);
    } else if (h.colourMapType != 0) {
        return nullptr;
    }
    if (at > end) return nullptr;

    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(h.width, h.height);
    if (picture == nullptr) return nullptr;
    const std::size_t pixelBytes = static_cast<std::size_t>(h.bits + 7) / 8;
    // The colour of the stored value at `p`; false for an index outside the map.
    auto colourAt = [&](const BYTE* p, std::uint32_t& colour) {
        if (kind != 1) {
            colour = ColourOf(p, h.bits, alpha);
        } else {
            const std::uint32_t index = h.bits == 8 ? p[0] : Le16(p);
            if (index < h.mapFirst || index - h.mapFirst >= map.size()) return false;
            colour = map[index - h.mapFirst];
        }
        if (premultiplied && (colour >> 24) != 0xFF) {
            const std::uint32_t a = colour >> 24;
            colour = a << 24 | Unpremultiplied(colour >> 16 & 0xFF, a) << 16 |
                     Unpremultiplied(colour >> 8 & 0xFF, a) << 8 | Unpremultiplied(colour & 0xFF, a);
        }
        return true;
    };

    Placer placer(*picture, h);
    std::uint32_t colour = 0;
    while (!placer.Full()) {
        std::uint32_t count = 1;
        bool repeated = false;
        if (runs) {
            if (at >= end) return nullptr;
            const BYTE packet = bytes[at++];
            count = (packet & 0x7F) + 1u;
            repeated = (packet & 0x80) != 0;
        }
        for (std::uint32_t i = 0; i < count && !placer.Full(); ++i) {
            if (!repeated || i == 0) {
                if (end - at < pixelBytes || !colourAt(bytes + at, colour)) return nullptr;
                at += pixelBytes;
            }
            placer.Put(colour);
        }
    }
    return picture;
}
