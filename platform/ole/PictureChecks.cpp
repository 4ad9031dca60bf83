// IdentifyPicture and StructureHolds: signatures, and a walk over each
// format's headers, chunks and segments that costs a fraction of decoding.
#include "platform/ole/PictureChecks.h"

#include "codec/bmp/BmpLayout.h"
#include "base/ByteFields.h"
#include "codec/DecodeLimits.h"

#include <climits>
#include <cstdint>
#include <cstring>

namespace {
// Bounds-checked reading of little- and big-endian fields.
class ByteView {
public:
    ByteView(const BYTE* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}
    std::size_t Size() const { return m_size; }
    // True when `count` bytes starting at `at` lie inside the file.
    bool Has(std::uint64_t at, std::uint64_t count) const { return at <= m_size && count <= m_size - at; }
    BYTE At(std::size_t at) const { return m_bytes[at]; }
    std::uint32_t Le16(std::size_t at) const { return orvane::Le16(m_bytes + at); }
    std::uint32_t Le32(std::size_t at) const { return orvane::Le32(m_bytes + at); }
    std::uint32_t Be16(std::size_t at) const { return orvane::Be16(m_bytes + at); }
    std::uint32_t Be32(std::size_t at) const { return orvane::Be32(m_bytes + at); }
    std::uint64_t Le64(std::size_t at) const { return Le32(at) | std::uint64_t(Le32(at + 4)) << 32; }
    std::uint64_t Be64(std::size_t at) const { return std::uint64_t(Be32(at)) << 32 | Be32(at + 4); }
    bool Matches(std::size_t at, const char* text, std::size_t length) const {
        return Has(at, length) && std::memcmp(m_bytes + at, text, length) == 0;
    }
    const BYTE* Data() const { return m_bytes; }

private:
    const BYTE* m_bytes;
    std::size_t m_size;
};

constexpr std::size_t kTgaFooterSize = 26;

// Headers the BMP reader takes, at a size the decoder accepts, and every row
// of an uncompressed layout in the file; run-coded pixels are followed by the
// reader, which fails where they run out.
bool BmpHolds(const ByteView& file) {
    orvane::codec::BmpLayout layout;
    if (!orvane::codec::ParseBmpFile(file.Data(), file.Size(), file.Size(), SizeAccepted, layout)) return false;
    return layout.RunCoded() || layout.RowsThere();
}

// Chunks back to back from the signature to IEND, each inside the file, the
// first IHDR, with image data between.
bool PngHolds(const ByteView& file) {
    std::uint64_t at = 8;
    bool first = true;
    bool sawData = false;
    for (;;) {
        if (!file.Has(at, 8)) return false;
        const std::uint32_t length = file.Be32(at);
        if (length > 0x7FFFFFFFu || !file.Has(at + 8, std::uint64_t(length) + 4)) return false;
        const bool header = file.Matches(at + 4, "IHDR", 4);
        if (first != header || (header && length != 13)) return false;
        if (header && (file.Be32(at + 8) == 0 || file.Be32(at + 12) == 0)) return false;
        if (file.Matches(at + 4, "IDAT", 4)) sawData = true;
        if (file.Matches(at + 4, "IEND", 4)) return sawData;
        first = false;
        at += 12 + std::uint64_t(length);
    }
}

// Segments from SOI to the first scan, a frame header before it, and the
// end-of-image marker somewhere after it: a file cut short has none, since
// inside the compressed data 0xFF is always followed by 0x00 or a restart.
bool JpegHolds(const ByteView& file) {
    std::uint64_t at = 2;
    bool sawFrame = false;
    for (;;) {
        if (!file.Has(at, 2) || file.At(at) != 0xFF) return false;
        while (file.Has(at, 2) && file.At(at) == 0xFF) ++at;
        if (!file.Has(at, 1)) return false;
        const BYTE marker = file.At(at++);
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD8 || marker == 0xD9) return false;
        if (!file.Has(at, 2)) return false;
        const std::uint32_t length = file.Be16(at);
        if (length < 2 || !file.Has(at, length)) return false;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8 || file.Be16(at + 3) == 0 || file.Be16(at + 5) == 0) return false;
            sawFrame = true;
        }
        if (marker == 0xDA) {
            if (!sawFrame) return false;
            for (std::uint64_t i = at + length; i + 1 < file.Size(); ++i) {
                const void* next = std::memchr(file.Data() + i, 0xFF, file.Size() - 1 - i);
                if (next == nullptr) return false;
                i = static_cast<const BYTE*>(next) - file.Data();
                if (file.At(i + 1) == 0xD9) return true;
            }
            return false;
        }
        at += length;
    }
}

// Sub-blocks from `at` up to and including their 0 terminator, all inside the file.
bool SkipGifSubBlocks(const ByteView& file, std::uint64_t& at) {
    for (;;) {
        if (!file.Has(at, 1)) return false;
        const BYTE count = file.At(at++);
        if (count == 0) return true;
        if (!file.Has(at, count)) return false;
        at += count;
    }
}

// Header, palettes, extensions and the first frame's data, all whole.
bool GifHolds(const ByteView& file) {
    if (!file.Has(0, 13)) return false;
    const BYTE flags = file.At(10);
    std::uint64_t at = 13;
    if (flags & 0x80) at += 3u * (2u << (flags & 7));
    for (;;) {
        if (!file.Has(at, 1)) return false;
        const BYTE block = file.At(at);
        if (block == 0x21) {
            at += 2;
            if (!SkipGifSubBlocks(file, at)) return false;
        } else if (block == 0x2C) {
            if (!file.Has(at, 10)) return false;
            const BYTE frameFlags = file.At(at + 9);
            at += 10;
            if (frameFlags & 0x80) at += 3u * (2u << (frameFlags & 7));
            if (!file.Has(at, 1)) return false;
            const BYTE codeSize = file.At(at++);
            if (codeSize < 2 || codeSize > 8) return false;
            return SkipGifSubBlocks(file, at);
        } else {
            return false;  // the trailer before any frame, or no block at all
        }
    }
}

// A directory of one or more pictures, each inside the file.
bool IcoHolds(const ByteView& file) {
    const std::uint32_t count = file.Le16(4);
    if (!file.Has(6, 16ull * count)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t entry = 6 + 16 * i;
        const std::uint32_t size = file.Le32(entry + 8);
        const std::uint32_t offset = file.Le32(entry + 12);
        if (size < 8 || !file.Has(offset, size)) return false;
    }
    return true;
}

// BigTIFF's header (8-byte offsets, then a 64-bit one to the first
// directory) and that directory (a 64-bit count of 20-byte entries, a 64-bit
// offset after them) inside the file.
bool BigTiffHolds(const ByteView& file, bool little) {
    if (!file.Has(0, 16) || (little ? file.Le16(4) : file.Be16(4)) != 8 || (little ? file.Le16(6) : file.Be16(6)) != 0)
        return false;
    const std::uint64_t directory = little ? file.Le64(8) : file.Be64(8);
    if (directory < 16 || !file.Has(directory, 8)) return false;
    const std::uint64_t entries = little ? file.Le64(directory) : file.Be64(directory);
    return entries > 0 && entries <= file.Size() / 20 && file.Has(directory + 8, 20 * entries + 8);
}

// The header and the first directory inside the file.
bool TiffHolds(const ByteView& file) {
    if (!file.Has(0, 8)) return false;
    const bool little = file.At(0) == 'I';
    if ((little ? file.At(2) : file.At(3)) == 43) return BigTiffHolds(file, little);
    const std::uint32_t directory = little ? file.Le32(4) : file.Be32(4);
    if (directory < 8 || !file.Has(directory, 2)) return false;
    const std::uint32_t entries = little ? file.Le16(directory) : file.Be16(directory);
    return entries > 0 && file.Has(directory + 2, 12ull * entries + 4);
}

// The RIFF container no longer than the file, and its first chunk inside it.
bool WebPHolds(const ByteView& file) {
    if (!file.Has(0, 20)) return false;
    const std::uint64_t riffEnd = 8 + std::uint64_t(file.Le32(4));
    const std::uint64_t firstChunkEnd = 20 + std::uint64_t(file.Le32(16));
    return riffEnd <= file.Size() && firstChunkEnd <= riffEnd;
}

// A colour-mapped, true-colour or grey picture whose colour map, and pixels
// when they are stored plain, lie before the footer; pixels in runs are
// followed by the reader, which fails where they run out.
bool TgaHolds(const ByteView& file) {
    const std::uint32_t idLength = file.At(0);
    const std::uint32_t colourMapType = file.At(1);
    const std::uint32_t imageType = file.At(2);
    const std::uint64_t colourMapBytes = colourMapType == 1 ? std::uint64_t(file.Le16(5)) * ((file.At(7) + 7) / 8) : 0;
    const std::uint64_t width = file.Le16(12);
    const std::uint64_t height = file.Le16(14);
    const std::uint32_t bitsPerPixel = file.At(16);
    const std::uint32_t kind = imageType & 7;
    if ((imageType & ~11u) != 0 || kind == 0 || width == 0 || height == 0 || colourMapType > 1 ||
        (bitsPerPixel != 8 && bitsPerPixel != 15 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
        return false;
    const std::uint64_t before = 18 + idLength + colourMapBytes;
    const std::uint64_t pixelBytes = (imageType & 8) ? 1 : width * height * ((bitsPerPixel + 7) / 8);
    return before + pixelBytes <= file.Size() - kTgaFooterSize;
}
}  // namespace

bool StructureHolds(PictureFormat format, const BYTE* bytes, std::size_t size) {
    // Each walk relies on what the format's signature showed is there.
    if (IdentifyPicture(bytes, size) != format) return false;
    const ByteView file(bytes, size);
    switch (format) {
        case PictureFormat::Bmp: return BmpHolds(file);
        case PictureFormat::Png: return PngHolds(file);
        case PictureFormat::Jpeg: return JpegHolds(file);
        case PictureFormat::Gif: return GifHolds(file);
        case PictureFormat::Ico: return IcoHolds(file);
        case PictureFormat::Tiff: return TiffHolds(file);
        case PictureFormat::WebP: return WebPHolds(file);
        case PictureFormat::Tga: return TgaHolds(file);
        case PictureFormat::Unknown: return false;
    }
    return false;
}
