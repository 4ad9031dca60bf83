// What the layer's GDI handles point to. Only platform/ sources include this;
// the system's code sees the handles as opaque pointers.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>

enum class GdiObjectKind { Bitmap };

struct GdiObject {
    explicit GdiObject(GdiObjectKind k) : kind(k) {}
    virtual ~GdiObject() = default;
    GdiObjectKind kind;
};

// A bitmap section: pixel memory of our own, rows back to back, `stride` bytes
// apart, in memory order bottom-up when `bottomUp` (the usual positive height).
struct HBITMAP__ : GdiObject {
    HBITMAP__() : GdiObject(GdiObjectKind::Bitmap) {}
    ~HBITMAP__() override;
    int width = 0;
    int height = 0;
    int bitCount = 0;
    bool bottomUp = true;
    std::size_t stride = 0;
    BYTE* bits = nullptr;
    std::size_t byteCount = 0;
    std::size_t mappedBytes = 0;  // the length of its own mapping, or 0 when from the heap
    bool isStock = false;
    int selectionCount = 0;  // device contexts that hold it now

    // The first byte of the row that is `rowFromTop` rows below the picture's top.
    BYTE* RowFromTop(int rowFromTop) const {
        const int memoryRow = bottomUp ? height - 1 - rowFromTop : rowFromTop;
        return bits + static_cast<std::size_t>(memoryRow) * stride;
    }
};

// A device context. A memory context draws into the bitmap selected in it;
// other kinds of context (a window's client area) extend this struct.
struct HDC__ {
    virtual ~HDC__() = default;
    HBITMAP__* selected = nullptr;
    HBITMAP__* stock = nullptr;  // the 1 x 1 bitmap a new memory context holds
    // Drawing lands only inside `clip` (device pixels, y down from the top)
    // while `clipped`; IntersectClipRect narrows it, SelectClipRgn(null) lifts it.
    bool clipped = false;
    RECT clip{};
    int stretchMode = 1;  // BLACKONWHITE, every new context's
    POINT brushOrigin{};  // kept for SetBrushOrgEx; the layer's brushes are solid
};
