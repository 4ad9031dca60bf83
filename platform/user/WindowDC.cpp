// GetDC, ReleaseDC, BeginPaint and EndPaint: a window context draws into a
// picture of the client area, which the window then shows; and the pixel
// access that drawing calls share between memory and window contexts.
#include "platform/user/WindowDC.h"

#include "platform/user/WindowObjects.h"

#include <new>

namespace orvane::user {

// Picks the one place where pixels live: the drawing of a window context, or the bitmap selected
// into a memory context. Only bitmaps of 24 or 32 bits with pixels are taken; otherwise neither
// pointer is set here, and Get and Set must not be called.
Surface::Surface(HDC dc) {
    if (dc == nullptr) return;
    if (auto* window = dynamic_cast<WindowDC*>(dc)) {
        m_drawing = &window->drawing;
        m_width = m_drawing->width;
        m_height = m_drawing->height;
        return;
    }
    HBITMAP__* bitmap = dc->selected;
    if (bitmap == nullptr || bitmap->bits == nullptr || (bitmap->bitCount != 24 && bitmap->bitCount != 32)) return;
    m_bitmap = bitmap;
    m_width = bitmap->width;
    m_height = bitmap->height;
}

// Does no range check, so x and y must lie within the surface. Bitmap bytes are in the order blue,
// green, red, and a 24 bit pixel, having no alpha, reads as opaque.
std::uint32_t Surface::Get(int x, int y) const {
    if (m_drawing != nullptr) return m_drawing->At(x, y);
    const BYTE* pixel = m_bitmap->RowFromTop(y) + static_cast<std::size_t>(x) * (m_bitmap->bitCount / 8);
    const std::uint32_t alpha = m_bitmap->bitCount == 32 ? pixel[3] : 0xFFu;
    return alpha << 24 | std::uint32_t(pixel[2]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[0];
}

void Surface::Set(int x, int y, std::uint32_t argb) {
    if (m_drawing != nullptr) {
        // In a window's drawing alpha 0 means nothing drawn, so a plain colour without alpha bits
        // is made opaque or it would not show.
        m_drawing->At(x, y) = argb | 0xFF000000u;
        return;
    }
    BYTE* pixel = m_bitmap->RowFromTop(y) + static_cast<std::size_t>(x) * (m_bitmap->bitCount / 8);
    pixel[0] = static_cast<BYTE>(argb);
    pixel[1] = static_cast<BYTE>(argb >> 8);
    pixel[2] = static_cast<BYTE>(argb >> 16);
    if (m_bitmap->bitCount == 32) pixel[3] = static_cast<BYTE>(argb >> 24);
}

void Surface::Blend(int x, int y, std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    // Besides saving work, this keeps outAlpha at 1 or more, and it is the divisor below.
    if (alpha == 0) return;
    const std::uint32_t under = Get(x, y);
    const std::uint32_t underAlpha = under >> 24;
    // Both words are unpremultiplied: "over" in straight alpha.
    const std::uint32_t underWeight = underAlpha * (255 - alpha) / 255;
    const std::uint32_t outAlpha = alpha + underWeight;
    std::uint32_t out = outAlpha << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t s = (argb >> shift) & 0xFF;
        const std::uint32_t d = (under >> shift) & 0xFF;
        // Half the divisor is added to round. Colour 200 at alpha 128 over an opaque 100 has
        // weights 128 and 127 and outAlpha 255, so (25600 + 12700 + 127) / 255 gives 150.
        out |= ((s * alpha + d * underWeight + outAlpha / 2) / outAlpha) << shift;
    }
    if (m_drawing != nullptr) {
        // Written directly, because Set would force the pixel opaque and lose the blended alpha.
        m_drawing->At(x, y) = out;
        return;
    }
    Set(x, y, out);
}

}  // namespace orvane::user

namespace {
// The window must not be null. The context has a picture of its own, so nothing reaches the window
// until ReleaseDC or EndPaint hands it over. A kept drawing of another size than the client area
// is not carried on.
WindowDC* NewWindowDC(HWND hWnd, bool forPaint) {
    auto* dc = new (std::nothrow) WindowDC;
    if (dc == nullptr) return nullptr;
    dc->window = hWnd;
    dc->forPaint = forPaint;
    const int width = hWnd->ClientWidth();
    const int height = hWnd->ClientHeight();
    // A context for drawing outside the paint goes on from what is on the
    // window already, as drawing on a screen does.
    if (!forPaint && hWnd->kept.width == width && hWnd->kept.height == height)
        dc->drawing = hWnd->kept;
    else
        dc->drawing = orvane::user::Drawing(width, height);
    return dc;
}
}  // namespace

// Each context needs its ReleaseDC, which both shows the drawing and frees the context.
HDC WINAPI GetDC(HWND hWnd) {
    if (hWnd == nullptr) return nullptr;
    return NewWindowDC(hWnd, false);
}

int WINAPI ReleaseDC(HWND hWnd, HDC hDC) {
    auto* dc = dynamic_cast<WindowDC*>(hDC);
    // A context from BeginPaint is refused, as EndPaint is what paints and frees it.
    if (hWnd == nullptr || dc == nullptr || dc->window != hWnd || dc->forPaint) return 0;
    // The drawing must be in place before ShowKept asks for the paint that shows it.
    hWnd->kept = std::move(dc->drawing);
    hWnd->ShowKept();
    delete dc;
    return 1;
}

HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    // Works only while the widget is painting, since EndPaint can put the picture on the widget
    // only then.
    if (hWnd == nullptr || lpPaint == nullptr || !hWnd->Painting()) return nullptr;
    WindowDC* dc = NewWindowDC(hWnd, true);
    *lpPaint = PAINTSTRUCT{};
    lpPaint->hdc = dc;
    // The whole client area is reported, even when Qt asked for a smaller part.
    lpPaint->rcPaint = RECT{0, 0, hWnd->ClientWidth(), hWnd->ClientHeight()};
    return dc;
}

BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (hWnd == nullptr || lpPaint == nullptr) return FALSE;
    auto* dc = dynamic_cast<WindowDC*>(lpPaint->hdc);
    if (dc == nullptr || dc->window != hWnd || !dc->forPaint) return FALSE;
    // Painted at once and not stored in kept, so the handler has to draw it again at the next
    // paint.
    hWnd->PaintNow(dc->drawing);
    delete dc;
    return TRUE;
}
