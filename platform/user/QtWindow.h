// Inside platform/user only: the layer's window over a Qt widget (QtWindow),
// with what GetDC drew on it kept until it is painted afresh.
#pragma once

#include "platform/Platform.h"
#include "platform/user/WindowObjects.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPaintEvent;

namespace orvane::user {

// Paints what GetDC drew over the widget, in its paint event.
void DrawOver(QWidget* widget, const Drawing& drawing);

// A dialog or control of the layer, over its widget.
class QtWindow : public HWND__ {
public:
    QtWindow(HWND parentWindow, int controlId);
    ~QtWindow() override;

    // Ties the window to its widget, which from then on carries the handle.
    void Attach(QWidget* w);

    std::string Text() const override;
    void SetText(const std::string& text) override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    bool Iconic() const override;
    std::vector<HWND> Children() const override;
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void ShowKept() override;
    void Repaint(const RECT* area) override;
    void Place(int x, int y, int width, int height) override;
    bool Show(int command) override;
    // Drops what GetDC drew over `part` (client coordinates) of the window and
    // of its children there, and has that part painted again.
    void Forget(const QRect& part);
    bool Painting() const override;
    void PaintNow(const Drawing& drawing) override;
    void Focus() override;

    QtWindow* AddChild(int controlId);

    // While the widget paints: the event, so the window's own painting can run.
    QPaintEvent* m_paintEvent = nullptr;
    std::function<void(QPaintEvent*)> basePaint;
    QPointer<QWidget> widget;

private:
    std::vector<std::unique_ptr<QtWindow>> m_children;
};

// The window of a widget or of the nearest of its parents that has one, within
// its top-level window; null when none has.
QtWindow* WindowOf(const QWidget* widget);
// The window behind a handle, or null for a handle that is not (or no
// longer) one of ours.
QtWindow* AsQt(HWND window);

}  // namespace orvane::user
