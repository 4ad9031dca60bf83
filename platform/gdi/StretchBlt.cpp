// StretchBlt between the layer's surfaces: nearest pixel, or in HALFTONE mode
// the area average of the source pixels under each destination pixel; and the
// contexts' stretching mode.
#include "platform/gdi/StretchBlt.h"

#include "platform/user/WindowObjects.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using orvane::user::Surface;

// Sums too wide for 64 bits: 255 times the source area in a pixel's weights.
__extension__ typedef unsigned __int128 WideSum;

// One source pixel's share of a destination pixel along one axis.
struct Tap {
    int source;  // the source pixel, counted on the surface
    std::int64_t weight;
};

// Along one axis, the source pixels under each destination pixel that is on
// the target, and their weights. On a line where the source span is
// sourceCount units long and the destination span destCount, source pixel s
// covers [s * destCount, (s + 1) * destCount) and destination pixel d covers
// [d * sourceCount, (d + 1) * sourceCount); a weight is their overlap, so a
// destination pixel's weights add up to sourceCount where the source lies on
// the surface. Source pixels off the surface are left out.
struct AxisTaps {
    int firstDest = 0;               // the first destination pixel that is on the target
    std::vector<std::size_t> start;  // for each of them from firstDest, its first tap; one more at the end
    std::vector<Tap> taps;
    std::vector<std::int64_t> total;  // for each of them, the sum of its weights

    AxisTaps(int dest, int destCount, int targetSize, int src, int sourceCount, int surfaceSize) {
        firstDest = std::max(0, -dest);
        const int endDest = static_cast<int>(std::min<std::int64_t>(destCount, std::int64_t(targetSize) - dest));
        const std::int64_t firstOnSurface = std::max<std::int64_t>(0, -std::int64_t(src));
        const std::int64_t endOnSurface = std::min<std::int64_t>(sourceCount, std::int64_t(surfaceSize) - src);
        for (int d = firstDest; d < endDest; ++d) {
            start.push_back(taps.size());
            const std::int64_t low = std::int64_t(d) * sourceCount;
            const std::int64_t high = low + sourceCount;
            std::int64_t sum = 0;
            const std::int64_t first = std::max(low / destCount, firstOnSurface);
            const std::int64_t end = std::min((high + destCount - 1) / destCount, endOnSurface);
            for (std::int64_t s = first; s < end; ++s) {
                const std::int64_t weight = std::min(high, (s + 1) * destCount) - std::max(low, s * destCount);
                if (weight <= 0) continue;
                taps.push_back({static_cast<int>(src + s), weight});
                sum += weight;
            }
            total.push_back(sum);
        }
        start.push_back(taps.size());
    }
    int Count() const { return static_cast<int>(total.size()); }
};

void StretchNearest(Surface& target, int xDest, int yDest, int wDest, int hDest, const Surface& source, int xSrc,
                    int ySrc, int wSrc, int hSrc) {
    for (int dy = 0; dy < hDest; ++dy) {
        const int ty = yDest + dy;
        if (ty < 0 || ty >= target.Height()) continue;
        // The source row under the centre of destination row dy.
        const int sy = ySrc + static_cast<int>((2 * static_cast<std::int64_t>(dy) + 1) * hSrc /
                                               (2 * static_cast<std::int64_t>(hDest)));
        for (int dx = 0; dx < wDest; ++dx) {
            const int tx = xDest + dx;
            if (tx < 0 || tx >= target.Width()) continue;
            const int sx = xSrc + static_cast<int>((2 * static_cast<std::int64_t>(dx) + 1) * wSrc /
                                                   (2 * static_cast<std::int64_t>(wDest)));
            if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) continue;
            target.Set(tx, ty, source.Get(sx, sy));
        }
    }
}

// Each byte of the word (alpha, red, green, blue alike) is the mean of that
// byte over the source pixels the destination pixel covers, each weighted by
// the part of it covered, rounded to the nearest level (halves up).
void StretchHalftone(Surface& target, int xDest, int yDest, int wDest, int hDest, const Surface& source, int xSrc,
                     int ySrc, int wSrc, int hSrc) {
    const AxisTaps columns(xDest, wDest, target.Width(), xSrc, wSrc, source.Width());
    const AxisTaps rows(yDest, hDest, target.Height(), ySrc, hSrc, source.Height());
    std::vector<std::uint64_t> rowSums(static_cast<std::size_t>(columns.Count()) * 4);
    std::vector<WideSum> sums(rowSums.size());
    for (int r = 0; r < rows.Count(); ++r) {
        if (rows.total[static_cast<std::size_t>(r)] == 0) continue;
        std::fill(sums.begin(), sums.end(), WideSum(0));
        for (std::size_t ty = rows.start[static_cast<std::size_t>(r)]; ty < rows.start[static_cast<std::size_t>(r) + 1];
             ++ty) {
            const Tap& row = rows.taps[ty];
            // This source row's weighted sums under each destination column.
            std::fill(rowSums.begin(), rowSums.end(), 0);
            for (int c = 0; c < columns.Count(); ++c) {
                std::uint64_t* sum = &rowSums[static_cast<std::size_t>(c) * 4];
                for (std::size_t tx = columns.start[static_cast<std::size_t>(c)];
                     tx < columns.start[static_cast<std::size_t>(c) + 1]; ++tx) {
                    const Tap& column = columns.taps[tx];
                    const std::uint32_t word = source.Get(column.source, row.source);
                    for (int byte = 0; byte < 4; ++byte)
                        sum[byte] += static_cast<std::uint64_t>(column.weight) * ((word >> (8 * byte)) & 0xFF);
                }
            }
            for (std::size_t i = 0; i < sums.size(); ++i)
                sums[i] += WideSum(rowSums[i]) * static_cast<std::uint64_t>(row.weight);
        }
        const int ty = yDest + rows.firstDest + r;
        for (int c = 0; c < columns.Count(); ++c) {
            if (columns.total[static_cast<std::size_t>(c)] == 0) continue;
            const WideSum area = WideSum(static_cast<std::uint64_t>(columns.total[static_cast<std::size_t>(c)])) *
                                 static_cast<std::uint64_t>(rows.total[static_cast<std::size_t>(r)]);
            std::uint32_t word = 0;
            for (int byte = 0; byte < 4; ++byte) {
                const WideSum mean =
                    (sums[static_cast<std::size_t>(c) * 4 + static_cast<std::size_t>(byte)] + area / 2) / area;
                word |= static_cast<std::uint32_t>(mean) << (8 * byte);
            }
            target.Set(xDest + columns.firstDest + c, ty, word);
        }
    }
}

}  // namespace

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    if (rop != SRCCOPY || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return FALSE;
    Surface target(hdcDest);
    const Surface source(hdcSrc);
    if (!target.Valid() || !source.Valid()) return FALSE;
    if (hdcDest->stretchMode == HALFTONE)
        StretchHalftone(target, xDest, yDest, wDest, hDest, source, xSrc, ySrc, wSrc, hSrc);
    else
        StretchNearest(target, xDest, yDest, wDest, hDest, source, xSrc, ySrc, wSrc, hSrc);
    return TRUE;
}

int WINAPI SetStretchBltMode(HDC hdc, int mode) {
    if (hdc == nullptr || mode < BLACKONWHITE || mode > HALFTONE) return 0;
    const int previous = hdc->stretchMode;
    hdc->stretchMode = mode;
    return previous;
}
