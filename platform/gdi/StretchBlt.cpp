// StretchBlt with nearest-pixel scaling between the layer's surfaces.
#include "platform/gdi/StretchBlt.h"

#include "platform/user/WindowObjects.h"

#include <cstdint>

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    if (rop != SRCCOPY || wDest <= 0 || hDest <= 0 || wSrc <= 0 || hSrc <= 0) return FALSE;
    orvane::user::Surface target(hdcDest);
    const orvane::user::Surface source(hdcSrc);
    if (!target.Valid() || !source.Valid()) return FALSE;
    for (int dy = 0; dy < hDest; ++dy) {
        const int ty = yDest + dy;
        if (ty < 0 || ty >= target.Height()) continue;
        // The source row under the centre of destination row dy.
        const int sy = ySrc + static_cast<int>((2 * static_cast<std::int64_t>(dy) + 1) * hSrc / (2 * static_cast<std::int64_t>(hDest)));
        for (int dx = 0; dx < wDest; ++dx) {
            const int tx = xDest + dx;
            if (tx < 0 || tx >= target.Width()) continue;
            const int sx = xSrc + static_cast<int>((2 * static_cast<std::int64_t>(dx) + 1) * wSrc / (2 * static_cast<std::int64_t>(wDest)));
            if (sx < 0 || sy < 0 || sx >= source.Width() || sy >= source.Height()) continue;
            target.Set(tx, ty, source.Get(sx, sy));
        }
    }
    return TRUE;
}
