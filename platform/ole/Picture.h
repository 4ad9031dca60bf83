// IPicture and OleLoadPicture: a decoded picture that draws itself into a
// device context, with its size in HIMETRIC units (hundredths of a millimetre).
#pragma once

#include "platform/WinTypes.h"
#include "platform/ole/ComBase.h"
#include "platform/ole/Stream.h"

typedef LONG OLE_XPOS_HIMETRIC;
typedef LONG OLE_YPOS_HIMETRIC;
typedef LONG OLE_XSIZE_HIMETRIC;
typedef LONG OLE_YSIZE_HIMETRIC;

// The decoder's answer to bytes that are no picture it can read.
#define CTL_E_INVALIDPICTURE static_cast<HRESULT>(0x800A017CL)

// {7BF80980-BF32-101A-8BBB-00AA00300CAB}
inline constexpr IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

// The calls the program makes: its size, and drawing it.
struct IPicture : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* pWidth) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* pHeight) = 0;
    // Draws the source rectangle, given in HIMETRIC with y running upward from
    // the picture's bottom edge (a negative cySrc goes down from ySrc), scaled
    // into the destination rectangle of device pixels (y running downward),
    // into the bitmap selected in the memory context hDC. A pixel whose alpha is
    // 0 is not painted; every other pixel gets its red, green and blue, and, in
    // a 32-bit bitmap, a fourth byte of 0, as the platform's GDI leaves it.
    // pRcWBounds is for metafiles and is not used.
    virtual HRESULT STDMETHODCALLTYPE Render(HDC hDC, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                             OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                             LPCRECT pRcWBounds) = 0;
};
typedef IPicture* LPPICTURE;

// Reads lSize bytes (0: the rest of the stream) from the stream's current
// position and decodes them as BMP, JPEG, PNG, GIF (its first frame), ICO or
// CUR, TIFF, WebP or TGA. The picture's size is judged from its header before
// any pixel is decoded: a picture whose 32-bit pixels would not fit in
// 2^31 - 1 bytes, or whose HIMETRIC size would not fit a LONG, is refused.
// riid must be IID_IPicture or IID_IUnknown. On success *lplpvObj holds a
// picture with one reference; on failure it is null and the result is
// CTL_E_INVALIDPICTURE for bytes that are no readable picture.
STDAPI OleLoadPicture(LPSTREAM lpstream, LONG lSize, BOOL fRunmode, REFIID riid, LPVOID* lplpvObj);
