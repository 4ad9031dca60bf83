// CreateCompatibleDC, DeleteDC and GetDeviceCaps for memory device contexts,
// with their brush origin, clipping rectangle and GdiFlush.
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiObjects.h"

#include <algorithm>
#include <new>

namespace {
// The platform's logical resolution of a screen at normal size.
constexpr int kLogicalPixelsPerInch = 96;

HBITMAP__* StockBitmap() {
    static HBITMAP__ stock = [] {
        HBITMAP__ bitmap;
        bitmap.isStock = true;
        return bitmap;
    }();
    return &stock;
}
}  // namespace

HDC WINAPI CreateCompatibleDC(HDC) {
    HDC__* dc = new (std::nothrow) HDC__;
    if (dc == nullptr) return nullptr;
    dc->stock = StockBitmap();
    dc->selected = dc->stock;
    return dc;
}

BOOL WINAPI DeleteDC(HDC hdc) {
    if (hdc == nullptr) return FALSE;
    // Whatever is still selected stays alive; the context only lets go of it.
    if (hdc->selected != nullptr) --hdc->selected->selectionCount;
    delete hdc;
    return TRUE;
}

int WINAPI GetDeviceCaps(HDC, int index) {
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return kLogicalPixelsPerInch;
        default: return 0;
    }
}

BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
    if (hdc == nullptr) return FALSE;
    if (lppt != nullptr) *lppt = hdc->brushOrigin;
    hdc->brushOrigin = POINT{x, y};
    return TRUE;
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    if (hdc == nullptr) return ERROR;
    RECT clip = {left, top, right, bottom};
    if (hdc->clipped) {
        clip.left = std::max(clip.left, hdc->clip.left);
        clip.top = std::max(clip.top, hdc->clip.top);
        clip.right = std::min(clip.right, hdc->clip.right);
        clip.bottom = std::min(clip.bottom, hdc->clip.bottom);
    }
    hdc->clipped = true;
    hdc->clip = clip;
    return clip.left < clip.right && clip.top < clip.bottom ? SIMPLEREGION : NULLREGION;
}

int WINAPI SelectClipRgn(HDC hdc, HRGN hrgn) {
    if (hdc == nullptr || hrgn != nullptr) return ERROR;
    hdc->clipped = false;
    return SIMPLEREGION;
}

BOOL WINAPI GdiFlush() { return TRUE; }
