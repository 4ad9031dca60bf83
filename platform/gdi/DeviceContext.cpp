// CreateCompatibleDC, DeleteDC and GetDeviceCaps for memory device contexts.
#include "platform/gdi/DeviceContext.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiObjects.h"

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
