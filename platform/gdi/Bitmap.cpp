// CreateDIBSection, SelectObject and DeleteObject over pixel memory of our own.
#include "platform/gdi/Bitmap.h"

#include "platform/gdi/BitmapClearing.h"

#include "base/ByteFields.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/kernel/PixelMemory.h"
#include "platform/FaultHook.h"

#include <limits>
#include <new>

namespace orvane::platform {
namespace {
// Makes bitmap sections over the layer's own pixel memory and tracks their use until they are
// deleted. CreateDIBSection checks the header, allocates the pixels and hands them to an
// HBITMAP__, whose destructor frees them. SelectObject keeps each bitmap's selectionCount, which
// DeleteObject reads to refuse a bitmap still in use. This per-thread flag, raised by
// CallerWritesEveryPixel, tells the allocation that clearing may be skipped.
thread_local bool callerWritesEveryPixel = false;
}
CallerWritesEveryPixel::CallerWritesEveryPixel() : m_outer(callerWritesEveryPixel) { callerWritesEveryPixel = true; }
CallerWritesEveryPixel::~CallerWritesEveryPixel() { callerWritesEveryPixel = m_outer; }
}  // namespace orvane::platform

HBITMAP__::~HBITMAP__() {
    orvane::platform::FreePixelMemory(bits, mappedBytes);
    // The stock bitmap is not made by CreateDIBSection and so was never counted.
    if (!isStock) orvane::platform::CountHeld(orvane::platform::Held::Bitmap, -1);
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD) {
    if (ppvBits != nullptr) *ppvBits = nullptr;
    if (pbmi == nullptr || usage != DIB_RGB_COLORS || hSection != nullptr) return nullptr;
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB ||
        (h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == std::numeric_limits<LONG>::min())
        return nullptr;

    const std::size_t width = static_cast<std::size_t>(h.biWidth);
    const std::size_t height = static_cast<std::size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    // Rows are padded to whole 32-bit words, as the platform lays them out.
    const std::size_t stride = orvane::PaddedRowBytes(width, h.biBitCount);
    if (stride > std::numeric_limits<DWORD>::max() / height) return nullptr;
    const std::size_t byteCount = stride * height;

    if (orvane::platform::InjectedFault(orvane::platform::Fault::BitmapAllocation)) return nullptr;
    std::size_t mappedBytes = 0;
    BYTE* bits = static_cast<BYTE*>(
        orvane::platform::AllocatePixelMemory(byteCount, mappedBytes, !orvane::platform::callerWritesEveryPixel));
    if (bits == nullptr) return nullptr;
    HBITMAP__* bitmap = new (std::nothrow) HBITMAP__;
    if (bitmap == nullptr) {
        orvane::platform::FreePixelMemory(bits, mappedBytes);
        return nullptr;
    }
    orvane::platform::CountHeld(orvane::platform::Held::Bitmap, 1);
    bitmap->width = static_cast<int>(width);
    bitmap->height = static_cast<int>(height);
    bitmap->bitCount = h.biBitCount;
    bitmap->bottomUp = h.biHeight > 0;
    bitmap->stride = stride;
    bitmap->bits = bits;
    bitmap->byteCount = byteCount;
    bitmap->mappedBytes = mappedBytes;
    if (ppvBits != nullptr) *ppvBits = bits;
    return bitmap;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    if (hdc == nullptr || h == nullptr) return nullptr;
    auto* object = static_cast<GdiObject*>(h);
    if (object->kind != GdiObjectKind::Bitmap) return nullptr;
    auto* bitmap = static_cast<HBITMAP__*>(object);
    // A bitmap can be selected into one memory context at a time.
    if (bitmap->selectionCount > 0 && hdc->selected != bitmap) return nullptr;
    HBITMAP__* previous = hdc->selected;
    // Lowering the old count before raising the new one keeps it right when a bitmap is selected
    // again into the same context: 1, 0, then 1.
    if (previous != nullptr) --previous->selectionCount;
    hdc->selected = bitmap;
    ++bitmap->selectionCount;
    return static_cast<GdiObject*>(previous);
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    if (ho == nullptr) return FALSE;
    auto* object = static_cast<GdiObject*>(ho);
    if (object->kind == GdiObjectKind::Bitmap) {
        auto* bitmap = static_cast<HBITMAP__*>(object);
        // The stock bitmap is a static object shared by contexts, so it reports success but must
        // not reach delete.
        if (bitmap->isStock) return TRUE;
        if (bitmap->selectionCount > 0) return FALSE;
    }
    // The base destructor is virtual, so this also runs the bitmap's own and frees its pixels;
    // pointers got through ppvBits are invalid from here on.
    delete object;
    return TRUE;
}
