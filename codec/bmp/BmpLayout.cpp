// ParseBmpInfo and ParseBmpFile: headers judged field by field, masks and
// palette taken in; and the unpacking of every uncompressed depth.
#include "codec/bmp/BmpLayout.h"

#include "base/ByteFields.h"

#include <climits>

namespace orvane::codec {

bool BmpChannel::Set(std::uint32_t m) {
    mask = m;
    shift = 0;
    bits = 0;
    if (m == 0) return true;
    while (((m >> shift) & 1) == 0) ++shift;
    while (shift + bits < 32 && ((m >> (shift + bits)) & 1) != 0) ++bits;
    return (m >> shift) == (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
}

std::uint32_t BmpChannel::Of(std::uint32_t value) const {
    if (bits == 0) return 0;
    const std::uint32_t v = (value & mask) >> shift;
    if (bits >= 8) return v >> (bits - 8);
    std::uint32_t widened = 0;
    int filled = 0;
    while (filled < 8) {
        widened = widened << bits | v;
        filled += bits;
    }
    return widened >> (filled - 8);
}

std::uint64_t BmpLayout::Stride() const {
    return PaddedRowBytes(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(bitCount));
}

bool BmpLayout::RowsThere() const {
    const std::uint64_t lastRow =
        UnpaddedRowBytes(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(bitCount));
    const std::uint64_t before = static_cast<std::uint64_t>(height - 1);
    // Stride() * before + lastRow <= pixelBytes, without the product overflowing.
    if (lastRow > pixelBytes) return false;
    return before == 0 || Stride() <= (pixelBytes - lastRow) / before;
}

void BmpLayout::ConvertRow(const unsigned char* in, std::uint32_t* out) const {
    const std::int64_t n = width;
    switch (bitCount) {
        case 1:
            for (std::int64_t x = 0; x < n; ++x) out[x] = PaletteColour(in[x / 8] >> (7 - x % 8) & 1);
            break;
        case 4:
            for (std::int64_t x = 0; x < n; ++x) out[x] = PaletteColour(in[x / 2] >> (x % 2 == 0 ? 4 : 0) & 15);
            break;
        case 8:
            for (std::int64_t x = 0; x < n; ++x) out[x] = PaletteColour(in[x]);
            break;
        case 16:
            for (std::int64_t x = 0; x < n; ++x) out[x] = MaskedColour(Le16(in + 2 * x));
            break;
        case 24:
            for (std::int64_t x = 0; x < n; ++x)
                out[x] = MaskedColour(Le16(in + 3 * x) | std::uint32_t(in[3 * x + 2]) << 16);
            break;
        default:
            for (std::int64_t x = 0; x < n; ++x) out[x] = MaskedColour(Le32(in + 4 * x));
            break;
    }
}

bool ParseBmpInfo(const unsigned char* info, std::size_t readable, std::uint64_t available, std::uint64_t pixelOffset,
                  bool icon, SizeRule sizeAccepted, BmpLayout& l) {
    if (readable < 12) return false;
    const std::uint32_t infoSize = Le32(info);
    if ((infoSize != 12 && (infoSize < 40 || infoSize > 124)) || infoSize > readable) return false;
    std::uint32_t coloursUsed = 0;
    std::int64_t height;
    int paletteEntrySize = 4;
    if (infoSize == 12) {
        l.width = Le16(info + 4);
        height = Le16(info + 6);
        l.bitCount = static_cast<int>(Le16(info + 10));
        paletteEntrySize = 3;
    } else {
        l.width = static_cast<std::int32_t>(Le32(info + 4));
        height = static_cast<std::int32_t>(Le32(info + 8));
        l.bitCount = static_cast<int>(Le16(info + 14));
        l.compression = Le32(info + 16);
        coloursUsed = Le32(info + 32);
    }
    if (height == 0 || height == INT_MIN) return false;
    l.topDown = height < 0;
    l.height = l.topDown ? -height : height;
    if (icon) {
        if (l.topDown || l.height % 2 != 0) return false;
        l.height /= 2;
    }
    // A size no picture may have is refused as such, before anything else is judged.
    if (!sizeAccepted(l.width, l.height)) return false;
    if (l.topDown && l.RunCoded()) return false;

    std::uint64_t at = infoSize;  // what follows the header
    std::uint32_t masks[4] = {0, 0, 0, 0};
    switch (l.compression) {
        case kBiRgb:
            if (l.bitCount == 16) {
                masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
            } else if (l.bitCount == 24 || l.bitCount == 32) {
                masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
                // An icon keeps alpha in the fourth byte; a plain bitmap's is unused.
                if (icon && l.bitCount == 32) masks[3] = 0xFF000000;
            } else if (l.bitCount != 1 && l.bitCount != 4 && l.bitCount != 8) {
                return false;
            }
            break;
        case kBiRle8:
            if (l.bitCount != 8) return false;
            break;
        case kBiRle4:
            if (l.bitCount != 4) return false;
            break;
        case kBiBitfields:
        case kBiAlphaBitfields: {
            if (l.bitCount != 16 && l.bitCount != 32) return false;
            const int count = l.compression == kBiAlphaBitfields ? 4 : 3;
            // Version 2 and later headers hold the masks themselves (and
            // version 3 on the alpha mask); a 40-byte header is followed by them.
            const bool inHeader = infoSize >= 52;
            const unsigned char* source = inHeader ? info + 40 : info + infoSize;
            if (!inHeader && at + 4u * count > readable) return false;
            for (int i = 0; i < count; ++i) masks[i] = Le32(source + 4 * i);
            if (inHeader && infoSize >= 56) masks[3] = Le32(info + 52);
            if (!inHeader) at += 4u * count;
            break;
        }
        default: return false;  // JPEG or PNG inside a BMP, and the unknown
    }
    if (!l.red.Set(masks[0]) || !l.green.Set(masks[1]) || !l.blue.Set(masks[2]) || !l.alpha.Set(masks[3])) return false;
    l.hasAlpha = masks[3] != 0;

    l.paletteEntries = 0;
    if (l.bitCount <= 8) {
        const std::uint32_t most = 1u << l.bitCount;
        std::uint64_t entries = coloursUsed == 0 || coloursUsed > most ? most : coloursUsed;
        // A palette cut short by the end of the file, or by the pixels, is
        // read as far as it goes; indices past it are left unpainted.
        std::uint64_t end = pixelOffset != 0 ? pixelOffset : available;
        if (end > readable) end = readable;
        const std::uint64_t room = end > at ? (end - at) / paletteEntrySize : 0;
        if (room < entries) entries = room;
        for (std::uint64_t i = 0; i < entries; ++i) {
            const unsigned char* entry = info + at + i * paletteEntrySize;
            l.palette[i] = 0xFF000000u | std::uint32_t(entry[2]) << 16 | std::uint32_t(entry[1]) << 8 | entry[0];
        }
        l.paletteEntries = static_cast<int>(entries);
        if (pixelOffset == 0) at += entries * paletteEntrySize;
    }
    const std::uint64_t start = pixelOffset != 0 ? pixelOffset : at;
    if (start > available) return false;
    l.pixelStart = start;
    l.pixelBytes = available - start;
    return true;
}

bool ParseBmpFile(const unsigned char* bytes, std::size_t readable, std::uint64_t size, SizeRule sizeAccepted,
                  BmpLayout& layout) {
    if (readable < kBmpFileHeaderBytes + 12 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const std::uint32_t pixelOffset = Le32(bytes + 10);
    if (pixelOffset >= size) return false;
    if (!ParseBmpInfo(bytes + kBmpFileHeaderBytes, readable - kBmpFileHeaderBytes, size - kBmpFileHeaderBytes,
                      pixelOffset - kBmpFileHeaderBytes, false, sizeAccepted, layout))
        return false;
    // The pixels must lie past the headers.
    return pixelOffset >= kBmpFileHeaderBytes + 12;
}

}  // namespace orvane::codec
