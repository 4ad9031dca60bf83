// ReadBmpFile and ReadIconBitmap: headers judged first by the codec's one BMP
// parser, then the pixels unpacked into 0xAARRGGBB words: a file's
// uncompressed rows by the batch command's row reader, runs here.
#include "platform/ole/BmpReader.h"

#include "codec/bmp/BmpLayout.h"
#include "codec/bmp/BmpRows.h"
#include "base/ByteFields.h"
#include "codec/DecodeLimits.h"
#include "platform/ole/DrainedRows.h"
#include "platform/ole/PixelPicture.h"

#include <cstdint>

namespace {
using orvane::codec::BmpLayout;
using orvane::codec::kBiBitfields;
using orvane::codec::kBiRgb;
using orvane::codec::kBiRle4;

// Runs, row ends, moves and literal stretches, bottom row first. A pixel no
// code reaches stays unpainted. The data must end with its end-of-bitmap code
// or fill the picture's last row; data that stops before is a file cut short.
bool ReadRuns(const BmpLayout& l, const BYTE* d, PixelPicture& picture) {
    const bool four = l.compression == kBiRle4;
    const std::size_t n = l.pixelBytes;
    std::size_t i = 0;
    std::int64_t x = 0, y = 0;
    auto paint = [&](std::uint32_t index) {
        if (x < l.width && y < l.height)
            picture.MutableRow(static_cast<int>(l.height - 1 - y))[x] = l.PaletteColour(index);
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
            for (int k = 0; k < code; ++k)
                paint(four ? (k % 2 == 0 ? d[i + k / 2] >> 4 : d[i + k / 2] & 15) : d[i + k]);
            i += padded <= n - i ? padded : n - i;
        }
    }
    return true;
}

// The pixels of a run-coded layout, at `pixels`; the size is judged before
// they are allocated.
std::unique_ptr<PixelPicture> ReadRunPixels(const BmpLayout& l, const BYTE* pixels) {
    if (!CostBounded(l.width, l.height, l.pixelBytes, kRleDensity)) return nullptr;
    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(static_cast<int>(l.width), static_cast<int>(l.height));
    if (picture == nullptr || !ReadRuns(l, pixels, *picture)) return nullptr;
    return picture;
}

// The pixels of an uncompressed layout, unpacked row by row from `pixels`.
std::unique_ptr<PixelPicture> ReadPlainPixels(const BmpLayout& l, const BYTE* pixels) {
    if (!l.RowsThere()) return nullptr;
    std::unique_ptr<PixelPicture> picture = PixelPicture::Make(static_cast<int>(l.width), static_cast<int>(l.height));
    if (picture == nullptr) return nullptr;
    const std::uint64_t stride = l.Stride();
    for (std::int64_t row = 0; row < l.height; ++row)
        l.ConvertRow(pixels + row * stride,
                     picture->MutableRow(static_cast<int>(l.topDown ? row : l.height - 1 - row)));
    return picture;
}
}  // namespace

std::unique_ptr<DecodedPicture> ReadBmpFile(const BYTE* bytes, std::size_t size) {
    BmpLayout layout;
    if (!orvane::codec::ParseBmpFile(bytes, size, size, SizeAccepted, layout)) return nullptr;
    const BYTE* pixels = bytes + orvane::codec::kBmpFileHeaderBytes + layout.pixelStart;
    if (layout.RunCoded()) return ReadRunPixels(layout, pixels);
    // The rows as the batch command's row reader gives them, from the bytes here.
    if (!layout.RowsThere()) return nullptr;
    std::unique_ptr<orvane::codec::PictureRows> rows =
        orvane::codec::BmpRowsOf(InMemory(bytes, size), layout, orvane::codec::kBmpFileHeaderBytes);
    if (rows == nullptr) return nullptr;
    return Drained(*rows);
}

std::unique_ptr<DecodedPicture> ReadIconBitmap(const BYTE* bytes, std::size_t size) {
    BmpLayout layout;
    if (!orvane::codec::ParseBmpInfo(bytes, size, size, 0, true, SizeAccepted, layout)) return nullptr;
    if (layout.compression != kBiRgb && layout.compression != kBiBitfields) return nullptr;
    const BYTE* pixels = bytes + layout.pixelStart;
    std::unique_ptr<PixelPicture> picture = ReadPlainPixels(layout, pixels);
    if (picture == nullptr) return nullptr;

    // 32-bit pictures with any alpha use it; the others, the AND mask.
    bool alphaUsed = false;
    for (int y = 0; layout.hasAlpha && !alphaUsed && y < picture->Height(); ++y)
        for (int x = 0; !alphaUsed && x < picture->Width(); ++x) alphaUsed = (picture->Row(y)[x] >> 24) != 0;
    const std::uint64_t maskStride = orvane::PaddedRowBytes(static_cast<std::uint64_t>(layout.width), 1);
    const std::uint64_t maskStart = layout.Stride() * layout.height;
    const bool maskThere = maskStart + maskStride * layout.height <= layout.pixelBytes;
    if (alphaUsed) return picture;
    if (!maskThere) return nullptr;
    for (std::int64_t row = 0; row < layout.height; ++row) {
        const BYTE* mask = pixels + maskStart + row * maskStride;
        std::uint32_t* out = picture->MutableRow(static_cast<int>(layout.height - 1 - row));
        for (std::int64_t x = 0; x < layout.width; ++x)
            if (mask[x / 8] >> (7 - x % 8) & 1)
                out[x] = 0;
            else if (layout.hasAlpha)
                out[x] |= 0xFF000000u;  // a 32-bit picture whose alpha is all 0
    }
    return picture;
}
