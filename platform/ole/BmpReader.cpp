// ReadBmpFile and ReadIconBitmap: headers judged first, then the pixels of
// every layout unpacked into 0xAARRGGBB words.
#include "platform/ole/BmpReader.h"

#include "platform/ole/DecodeLimits.h"
#include "platform/ole/PixelPicture.h"

#include <cstdint>

namespace {
constexpr std::uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitfields = 3, kBiAlphaBitfields = 6;

std::uint32_t Le16(const BYTE* p) { return p[0] | p[1] << 8; }
std::uint32_t Le32(const BYTE* p) { return Le16(p) | Le16(p + 2) << 16; }

// One channel's mask: where it sits and how many bits it has.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    // False for a mask whose bits are not side by side.
    bool Set(std::uint32_t m) {
        mask = m;
        shift = 0;
        bits = 0;
        if (m == 0) return true;
        while (((m >> shift) & 1) == 0) ++shift;
        while (shift + bits < 32 && ((m >> (shift + bits)) & 1) != 0) ++bits;
        return (m >> shift) == (bits == 32 ? 0xFFFFFFFFu : (1u << bits) - 1);
    }

    // The channel of a pixel value as 0..255: wider channels keep their top 8
    // bits, narrower ones repeat their bits so that full stays full.
    std::uint32_t Of(std::uint32_t value) const {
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
};

struct Layout {
    std::int64_t width = 0, height = 0;  // height as drawn, always positive
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = kBiRgb;
    const BYTE* palette = nullptr;
    int paletteEntries = 0;
    int paletteEntrySize = 4;
    Channel red, green, blue, alpha;
    bool hasAlpha = false;
    const BYTE* pixels = nullptr;
    std::size_t pixelBytes = 0;  // from `pixels` to the end of the data
};

std::uint64_t Stride(const Layout& l) { return (static_cast<std::uint64_t>(l.width) * l.bitCount + 31) / 32 * 4; }

// The info header at `info`, with `available` bytes from there on. `pixelOffset`
// is where the pixels start, counted from `info`; 0 means right after the
// header, its masks and its palette, as in an icon.
bool ParseInfo(const BYTE* info, std::size_t available, std::uint64_t pixelOffset, bool icon, Layout& l) {
    if (available < 12) return false;
    const std::uint32_t infoSize = Le32(info);
    if ((infoSize != 12 && (infoSize < 40 || infoSize > 124)) || infoSize > available) return false;
    std::uint32_t coloursUsed = 0;
    if (infoSize == 12) {
        l.width = Le16(info + 4);
        l.height = Le16(info + 6);
        l.bitCount = static_cast<int>(Le16(info + 10));
        l.paletteEntrySize = 3;
    } else {
        l.width = static_cast<std::int32_t>(Le32(info + 4));
        l.height = static_cast<std::int32_t>(Le32(info + 8));
        l.bitCount = static_cast<int>(Le16(info + 14));
        l.compression = Le32(info + 16);
        coloursUsed = Le32(info + 32);
    }
    if (l.height < 0) {
        if (icon || l.compression == kBiRle8 || l.compression == kBiRle4) return false;
        l.height = -l.height;
        l.topDown = true;
    }
    if (icon) {
        if (l.height % 2 != 0) return false;
        l.height /= 2;
    }
    if (!SizeAccepted(l.width, l.height)) return false;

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
            const BYTE* source = inHeader ? info + 40 : info + infoSize;
            if (!inHeader && at + 4u * count > available) return false;
            for (int i = 0; i < count; ++i) masks[i] = Le32(source + 4 * i);
            if (inHeader && infoSize >= 56) masks[3] = Le32(info + 52);
            if (!inHeader) at += 4u * count;
            break;
        }
        default: return false;
    }
    if (!l.red.Set(masks[0]) || !l.green.Set(masks[1]) || !l.blue.Set(masks[2]) || !l.alpha.Set(masks[3]))
        return false;
    l.hasAlpha = masks[3] != 0;

    if (l.bitCount <= 8) {
        const std::uint32_t most = 1u << l.bitCount;
        l.paletteEntries = static_cast<int>(coloursUsed == 0 || coloursUsed > most ? most : coloursUsed);
        l.palette = info + at;
        // A palette cut short by the end of the file, or by the pixels, is
        // read as far as it goes; indices past it are left unpainted.
        const std::uint64_t end = pixelOffset != 0 ? pixelOffset : available;
        const std::uint64_t room = end > at ? (end - at) / l.paletteEntrySize : 0;
        if (room < static_cast<std::uint64_t>(l.paletteEntries)) l.paletteEntries = static_cast<int>(room);
        if (pixelOffset == 0) at += static_cast<std::uint64_t>(l.paletteEntries) * l.paletteEntrySize;
    }
    const std::uint64_t start = pixelOffset != 0 ? pixelOffset : at;
    if (start > available) return false;
    l.pixels = info + start;
    l.pixelBytes = available - start;
    return true;
}

std::uint32_t PaletteColour(const Layout& l, std::uint32_t index) {
    if (index >= static_cast<std::uint32_t>(l.paletteEntries)) return 0;  // undefined: unpainted
    const BYTE* entry = l.palette + index * l.paletteEntrySize;
    return 0xFF000000u | std::uint32_t(entry[2]) << 16 | std::uint32_t(entry[1]) << 8 | entry[0];
}

std::uint32_t MaskedColour(const Layout& l, std::uint32_t value) {
    const std::uint32_t a = l.hasAlpha ? l.alpha.Of(value) : 0xFF;
    return a << 24 | l.red.Of(value) << 16 | l.green.Of(value) << 8 | l.blue.Of(value);
}

// True when the data holds every row of an uncompressed layout; the last row
// may lack its padding.
bool RowsThere(const Layout& l) {
    const std::uint64_t lastRow = (static_cast<std::uint64_t>(l.width) * l.bitCount + 7) / 8;
    return Stride(l) * (l.height - 1) + lastRow <= l.pixelBytes;
}

void ReadRows(const Layout& l, PixelPicture& picture) {
    const std::uint64_t stride = Stride(l);
    for (std::int64_t row = 0; row < l.height; ++row) {
        const BYTE* in = l.pixels + row * stride;
        std::uint32_t* out = picture.MutableRow(static_cast<int>(l.topDown ? row : l.height - 1 - row));
        for (std::int64_t x = 0; x < l.width; ++x) {
            switch (l.bitCount) {
                case 1: out[x] = PaletteColour(l, in[x / 8] >> (7 - x % 8) & 1); break;
                case 4: out[x] = PaletteColour(l, in[x / 2] >> (x % 2 == 0 ? 4 : 0) & 15); break;
                case 8: out[x] = PaletteColour(l, in[x]); break;
                case 16: out[x] = MaskedColour(l, Le16(in + 2 * x)); break;
                case 24: out[x] = MaskedColour(l, Le16(in + 3 * x) | std::uint32_t(in[3 * x + 2]) << 16); break;
                default: out[x] = MaskedColour(l, Le32(in + 4 * x)); break;
            }
        }
    }
}

// Runs, row ends, moves and literal stretches, bottom row first. A pixel no
// code reaches stays unpainted. The data must end with its end-of-bitmap code
// or fill the picture's last row; data that stops before is a file cut short.
bool ReadRuns(const Layout& l, PixelPicture& picture) {
    const bool four = l.compression == kBiRle4;
    const BYTE* d = l.pixels;
    const std::size_t n = l.pixelBytes;
    std::size_t i = 0;
    std::int64_t x = 0, y = 0;
    auto paint = [&](std::uint32_t index) {
        if (x < l.width && y < l.height)
            picture.MutableRow(static_cast<int>(l.height - 1 - y))[x] = PaletteColour(l, index);
        ++x;
    };
    while (y < l.height) {
        if (n - i < 2) return false;
        const BYTE count = d[i], code = d[i + 1];
        i += 2;
        if (count > 0) {
            for (int k = 0; k < count; ++k) paint(four ? (k % 2 == 0 ? code >> 4 : code & 15) : code);
        } else if (code == 0) {
            x = 0;
            ++y;
        } else if (code == 1) {
            return true;
        } else if (code == 2) {
            if (n - i < 2) return false;
            x += d[i];
            y += d[i + 1];
            i += 2;
        } else {
            const std::size_t bytes = four ? (code + 1u) / 2 : code;
            const std::size_t padded = bytes + bytes % 2;
            if (n - i < bytes) return false;
            for (int k = 0; k < code; ++k) paint(four ? (k % 2 == 0 ? d[i + k / 2] >> 4 : d[i + k / 2] & 15) : d[i + k]);
            i += padded <= n - i ? padded : n - i;
        }
    }
    return true;
}

std::unique_ptr<PixelPicture> ReadPixels(const Layout& l) {
    const bool runs = l.compression == kBiRle8 || l.compression == kBiRle4;
    // Judged before the pixels are allocated.
    if (runs ? !CostBounded(l.width, l.height, l.pixelBytes, kRlePixelsPerByte) : !RowsThere(l)) return nullptr;
    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(static_cast<int>(l.width), static_cast<int>(l.height));
    if (picture == nullptr) return nullptr;
    if (runs) {
        if (!ReadRuns(l, *picture)) return nullptr;
    } else {
        ReadRows(l, *picture);
    }
    return picture;
}
}  // namespace

std::unique_ptr<DecodedPicture> ReadBmpFile(const BYTE* bytes, std::size_t size) {
    if (size < 14 + 12 || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
    const std::uint32_t pixelOffset = Le32(bytes + 10);
    Layout layout;
    // The pixels must lie past the headers.
    if (pixelOffset < 14 + 12 || !ParseInfo(bytes + 14, size - 14, pixelOffset - 14, false, layout)) return nullptr;
    return ReadPixels(layout);
}

std::unique_ptr<DecodedPicture> ReadIconBitmap(const BYTE* bytes, std::size_t size) {
    Layout layout;
    if (!ParseInfo(bytes, size, 0, true, layout)) return nullptr;
    if (layout.compression != kBiRgb && layout.compression != kBiBitfields) return nullptr;
    std::unique_ptr<PixelPicture> picture = ReadPixels(layout);
    if (picture == nullptr) return nullptr;

    // 32-bit pictures with any alpha use it; the others, the AND mask.
    bool alphaUsed = false;
    for (int y = 0; layout.hasAlpha && !alphaUsed && y < picture->Height(); ++y)
        for (int x = 0; !alphaUsed && x < picture->Width(); ++x) alphaUsed = (picture->Row(y)[x] >> 24) != 0;
    const std::uint64_t maskStride = (static_cast<std::uint64_t>(layout.width) + 31) / 32 * 4;
    const std::uint64_t maskStart = Stride(layout) * layout.height;
    const bool maskThere = maskStart + maskStride * layout.height <= layout.pixelBytes;
    if (alphaUsed) return picture;
    if (!maskThere) return nullptr;
    for (std::int64_t row = 0; row < layout.height; ++row) {
        const BYTE* mask = layout.pixels + maskStart + row * maskStride;
        std::uint32_t* out = picture->MutableRow(static_cast<int>(layout.height - 1 - row));
        for (std::int64_t x = 0; x < layout.width; ++x)
            if (mask[x / 8] >> (7 - x % 8) & 1)
                out[x] = 0;
            else if (layout.hasAlpha)
                out[x] |= 0xFF000000u;  // a 32-bit picture whose alpha is all 0
    }
    return picture;
}
