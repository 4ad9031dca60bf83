// What the layer's window, icon and window-context handles point to. Only
// platform/ sources include this; everyone else sees opaque handles.
#pragma once

#include "platform/WinTypes.h"
#include "platform/gdi/GdiObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CWnd;

namespace orvane::user {

// A picture as words 0xAARRGGBB, top row first. Alpha 0 marks what nothing
// has been drawn on.
struct Drawing {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    Drawing() = default;
    Drawing(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0) {}
    bool Empty() const { return width <= 0 || height <= 0; }
    std::uint32_t& At(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    std::uint32_t At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

}  // namespace orvane::user

// A window: a dialog or one of its controls. The Qt side of the layer
// implements the virtual functions for its widgets.
struct HWND__ {
    HWND__();
    virtual ~HWND__();
    HWND__(const HWND__&) = delete;
    HWND__& operator=(const HWND__&) = delete;

    HWND parent = nullptr;
    int id = 0;                     // the control's identifier; 0 for a dialog
    CWnd* handler = nullptr;        // the framework object that gets its messages
    std::unique_ptr<CWnd> wrapper;  // made by CWnd::FromHandle when nobody attached one
    // What was drawn through GetDC, shown over the window until the window is
    // painted afresh there (Repaint).
    orvane::user::Drawing kept;
    HICON icons[2] = {nullptr, nullptr};  // ICON_SMALL, ICON_BIG

    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual bool Iconic() const = 0;
    virtual std::vector<HWND> Children() const = 0;
    // The window class's own handling of a message nobody handled.
    virtual LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // Shows `kept` at the window's next paint.
    virtual void ShowKept() = 0;
    // The part of the client area (all of it when null) is painted afresh, on
    // the window and on its children under that part: what was drawn there
    // through GetDC is gone.
    virtual void Repaint(const RECT* area) = 0;
    // Moves and sizes the window: a control in its dialog's client area, a
    // dialog on the screen.
    virtual void Place(int x, int y, int width, int height) = 0;
    // Carries out a ShowWindow command; gives whether the window was visible.
    virtual bool Show(int command) = 0;
    // True while the window paints itself; then PaintNow draws on it.
    virtual bool Painting() const = 0;
    virtual void PaintNow(const orvane::user::Drawing& drawing) = 0;
    virtual void Focus() = 0;
};

// An icon group from an .ico file, its images decoded when first drawn.
struct HICON__ {
    std::vector<unsigned char> file;
    bool decoded = false;
    std::vector<orvane::user::Drawing> images;  // as the file lists them
};

// A context drawing into a window's client area.
struct WindowDC : HDC__ {
    HWND window = nullptr;
    bool forPaint = false;  // made by BeginPaint
    orvane::user::Drawing drawing;
};

namespace orvane::user {

// Pixel access to what a context draws into: the bitmap selected into a
// memory context, or a window context's drawing. Words are 0xAARRGGBB;
// x and y count from the top left.
class Surface {
public:
    explicit Surface(HDC dc);
    bool Valid() const { return m_width > 0 && m_height > 0; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    std::uint32_t Get(int x, int y) const;
    // On a window the word shows opaque, as on a screen.
    void Set(int x, int y, std::uint32_t argb);
    // The word laid over what is there by its alpha; on a window, what
    // nothing was drawn on stays see-through where the word is.
    void Blend(int x, int y, std::uint32_t argb);

private:
    HBITMAP__* m_bitmap = nullptr;
    Drawing* m_drawing = nullptr;
    int m_width = 0;
    int m_height = 0;
};

// The images of an icon, decoded from its file on first use.
const std::vector<Drawing>& IconImages(HICON icon);
// The image closest in size to width x height, preferring more colours.
const Drawing* IconImage(HICON icon, int width, int height);

}  // namespace orvane::user
