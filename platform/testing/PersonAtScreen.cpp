// The input a test sends to the dialog's windows as the person at the screen,
// and the windows as the screen shows them, over the layer's Qt widgets.
#include "platform/testing/PersonAtScreen.h"

#include "platform/Platform.h"
#include "platform/user/DialogWindows.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

using orvane::user::WidgetOf;

namespace orvane::testing {
namespace {
// Turns a person's actions into Qt events sent straight to the widgets, and reads widgets back as
// pixels. WidgetOf maps a handle to its widget; without one the actions do nothing, Grab returns
// an empty picture and IsShown returns false. PressKey aims at the focus widget, else at the
// active modal window's focus child or the window itself. Events are delivered synchronously, so
// their handlers have run by the time a call returns.
QWidget* FocusTarget() {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr) return focus;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr) return nullptr;
    return modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
}

void SendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}
}  // namespace

void ClickControl(HWND dialog, int id) {
    // A QPointer because the press may run a handler that destroys the control; it then reads null
    // and the release is skipped.
    const QPointer<QWidget> widget = WidgetOf(::GetDlgItem(dialog, id));
    if (!widget) return;
    // A sent mouse event does not move the focus as a real click does, so the focus is set by
    // hand.
    if ((widget->focusPolicy() & Qt::ClickFocus) != 0) widget->setFocus(Qt::MouseFocusReason);
    const QPointF centre(widget->width() / 2.0, widget->height() / 2.0);
    const QPointF global = widget->mapToGlobal(centre);
    QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    if (!widget) return;
    QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void PressKey(Key key) {
    QWidget* target = FocusTarget();
    if (target == nullptr) return;
    switch (key) {
        case Key::Return: SendKey(target, Qt::Key_Return, QStringLiteral("\r")); break;
        case Key::Escape: SendKey(target, Qt::Key_Escape, QString(QChar(0x1B))); break;
        case Key::Tab: SendKey(target, Qt::Key_Tab, QStringLiteral("\t")); break;
    }
}

void TypeText(HWND control, const std::string& text) {
    QWidget* widget = WidgetOf(control);
    if (widget == nullptr) return;
    widget->setFocus(Qt::TabFocusReason);
    // Selected explicitly, since a box that already has the focus gets no new focus event to
    // select its text.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->selectAll();
    // Sent before any character, so an empty text still clears an editable box.
    SendKey(widget, Qt::Key_Delete, QString());
    // Key code 0 is enough because the box inserts the text the event carries.
    for (const QChar c : QString::fromStdString(text)) SendKey(widget, 0, QString(c));
}

void Minimize(HWND window) {
    if (QWidget* widget = WidgetOf(window)) widget->showMinimized();
}

ScreenPicture Grab(HWND window) {
    ScreenPicture picture;
    QWidget* widget = WidgetOf(window);
    if (widget == nullptr) return picture;
    QImage image;
    if (widget->isWindow() && widget->isMinimized()) {
        // A minimised window shows only what it paints itself, not its controls.
        image = QImage(widget->size(), QImage::Format_RGB32);
        widget->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    } else {
        image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // The size comes from the image, not the widget: at a device pixel ratio of 2, grabbing a 100
    // by 50 widget gives 200 by 100 pixels.
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.reserve(static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height));
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        // RGB32 keeps 0xFF in the top byte; masking it turns 0xFF0000FF into 0x000000FF, the form
        // ScreenPicture promises.
        for (int x = 0; x < image.width(); ++x) picture.pixels.push_back(row[x] & 0x00FFFFFFu);
    }
    return picture;
}

bool IsShown(HWND window) {
    const QWidget* widget = WidgetOf(window);
    // Qt counts a minimised or covered window as visible too.
    return widget != nullptr && widget->isVisible();
}

}  // namespace orvane::testing
