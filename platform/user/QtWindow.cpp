// The layer's window over a Qt widget: its text, size, children, showing and
// the window class's own handling of messages (icons, an edit's selection);
// what GetDC drew on it kept until it is painted afresh; the registry of live
// windows that tells a handle still open from one destroyed.
#include "platform/user/QtWindow.h"

#include "platform/user/DialogWindows.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QWindowStateChangeEvent>

#include <map>
#include <set>

HWND__::HWND__() = default;
HWND__::~HWND__() = default;

namespace orvane::user {
namespace {
// Every window the layer made and has not destroyed yet.
std::set<HWND>& LiveWindows() {
    // Made on first use, so it exists whenever the first window registers itself.
    static std::set<HWND> windows;
    return windows;
}

// What is drawn through GetDC stays on a window until the window is painted
// afresh, as on a screen: when its size changes, when it comes back from
// being minimised, or when the program invalidates it. Other paints (a file
// dialog or message box opening over it, the window going inactive) are
// redrawn from the window's own picture of itself, as a composited screen
// does, and keep the drawing.
class RepaintWatch : public QObject {
public:
    static RepaintWatch& Instance() {
        static RepaintWatch* watch = new RepaintWatch;  // lives as long as the widgets it watches
        return *watch;
    }

protected:
    // Sees the events of every attached widget before the widget does, and drops a window's kept
    // drawing on a real size change or a return from the minimised state.
    bool eventFilter(QObject* object, QEvent* event) override;
};

// Wraps the drawing's pixels without copying them, so the image must not outlive the drawing or a
// change of its size. The format has straight alpha, as Surface::Blend writes it.
QImage ToImage(const Drawing& drawing) {
    return QImage(reinterpret_cast<const uchar*>(drawing.pixels.data()), drawing.width, drawing.height,
                  drawing.width * 4, QImage::Format_ARGB32);
}

// A null icon gives an empty QIcon, which takes the icon off the widget it is set on.
QIcon ToQIcon(HICON icon) {
    QIcon qicon;
    if (icon == nullptr) return qicon;
    // One image a size: the last of that size, which in an icon group is the
    // one with the most colours.
    std::map<std::pair<int, int>, const Drawing*> bySize;
    for (const Drawing& image : IconImages(icon)) bySize[{image.width, image.height}] = &image;
    // The copy gives the pixmap's source its own pixels, since ToImage only borrows those of the
    // icon.
    for (const auto& entry : bySize) qicon.addPixmap(QPixmap::fromImage(ToImage(*entry.second).copy()));
    return qicon;
}
}  // namespace

// Pixels with alpha 0 leave the widget's own painting visible. Qt allows a painter on a widget
// only during its paint event, which is why PaintNow checks for one first.
void DrawOver(QWidget* widget, const Drawing& drawing) {
    if (drawing.Empty()) return;
    QPainter painter(widget);
    painter.drawImage(0, 0, ToImage(drawing));
}

// The window counts as live from here on, before Attach gives it a widget, so the other methods
// have to cope with a null widget.
QtWindow::QtWindow(HWND parentWindow, int controlId) {
    parent = parentWindow;
    id = controlId;
    LiveWindows().insert(this);
}

// The children go right after this body, when m_children is destroyed, and each takes itself off
// the registry. The widget is not deleted here; DestroyDialogWindow does that first.
QtWindow::~QtWindow() { LiveWindows().erase(this); }

void QtWindow::Attach(QWidget* w) {
    widget = w;
    // Stored as a void pointer made from a QtWindow*, so it must be cast back to exactly that
    // type, as WindowOf and the event filter do. Nothing clears the property when the window ends,
    // so the widget has to be deleted before its window.
    w->setProperty("orvane.hwnd", QVariant::fromValue(static_cast<void*>(this)));
    w->installEventFilter(&RepaintWatch::Instance());
}

std::string QtWindow::Text() const {
    if (!widget) return {};
    QString text;
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        text = edit->text();
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        text = button->text();
    else if (auto* label = qobject_cast<QLabel*>(widget))
        text = label->text();
    else
        text = widget->windowTitle();
    return text.toStdString();
}

void QtWindow::SetText(const std::string& text) {
    if (!widget) return;
    const QString value = QString::fromStdString(text);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setText(value);
    else if (auto* button = qobject_cast<QPushButton*>(widget))
        button->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        label->setText(value);
    else
        widget->setWindowTitle(value);
}

int QtWindow::ClientWidth() const { return widget ? widget->width() : 0; }

int QtWindow::ClientHeight() const { return widget ? widget->height() : 0; }

// Only a top-level widget can be minimised on its own, so a control in a minimised dialog gives
// false.
bool QtWindow::Iconic() const { return widget && widget->isWindow() && widget->isMinimized(); }

// The handles come in the order AddChild made them, which FocusFirstTabStop takes as the tab
// order. They stay owned by m_children.
std::vector<HWND> QtWindow::Children() const {
    std::vector<HWND> children;
    for (const auto& child : m_children) children.push_back(child.get());
    return children;
}

// Only schedules a paint and leaves the kept drawing alone, unlike Repaint, which drops it.
void QtWindow::ShowKept() {
    if (widget) widget->update();
}

void QtWindow::Repaint(const RECT* area) {
    if (!widget) return;
    QRect part = widget->rect();
    // A RECT excludes its right and bottom edges, while a QRect made from two points includes
    // both. A right edge of 10 therefore becomes 9, and columns 0 to 9 are ten pixels wide.
    if (area != nullptr) part &= QRect(QPoint(area->left, area->top), QPoint(area->right - 1, area->bottom - 1));
    Forget(part);
}

void QtWindow::Place(int x, int y, int width, int height) {
    if (widget) widget->setGeometry(x, y, width, height);
}

bool QtWindow::Show(int command) {
    if (!widget) return false;
    const bool wasVisible = widget->isVisible();
    switch (command) {
        case SW_HIDE: widget->hide(); break;
        case SW_SHOW: widget->show(); break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            if (widget->isWindow())
                widget->showNormal();
            else
                widget->show();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            if (widget->isWindow()) widget->showMinimized();
            break;
        default: break;
    }
    return wasVisible;
}

void QtWindow::Forget(const QRect& part) {
    if (!widget || part.isEmpty()) return;
    if (!kept.Empty()) {
        // The kept drawing can differ in size from the widget after a resize, so the part is cut
        // to the drawing's own bounds. With a drawing 100 wide and a part covering columns 90 to
        // 119, only 90 to 99 are cleared.
        const QRect drawn = part & QRect(0, 0, kept.width, kept.height);
        if (drawn == QRect(0, 0, kept.width, kept.height)) {
            kept = Drawing();
        } else {
            // Zero is fully transparent, so the widget's own painting shows through there again.
            for (int y = drawn.top(); y <= drawn.bottom(); ++y)
                for (int x = drawn.left(); x <= drawn.right(); ++x) kept.At(x, y) = 0;
        }
    }
    for (const auto& child : m_children) {
        if (!child->widget) continue;
        // A child's geometry is in this window's coordinates and has to be moved into the child's
        // own. For a 30 by 15 child at 20, 10 and a part of 40 by 40 from the origin, the overlap
        // is 20 by 15 at 20, 10, which becomes 0, 0 for the child. An empty overlap ends the
        // recursion at once.
        const QRect under = part & child->widget->geometry();
        child->Forget(under.translated(-child->widget->pos()));
    }
    widget->update(part);
}

bool QtWindow::Painting() const { return m_paintEvent != nullptr; }

void QtWindow::PaintNow(const Drawing& drawing) {
    if (widget && m_paintEvent != nullptr) DrawOver(widget, drawing);
}

void QtWindow::Focus() {
    // With this reason an edit keeps its selection, whereas focus by the Tab key would make Qt
    // select all its text.
    if (widget) widget->setFocus(Qt::OtherFocusReason);
}

// The window keeps ownership and the caller gets a plain pointer, which stays valid as the vector
// grows because each child is allocated separately. The child still needs Attach.
QtWindow* QtWindow::AddChild(int controlId) {
    m_children.push_back(std::make_unique<QtWindow>(this, controlId));
    return m_children.back().get();
}

bool RepaintWatch::eventFilter(QObject* object, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(object);
    QtWindow* window =
        widget != nullptr ? static_cast<QtWindow*>(widget->property("orvane.hwnd").value<void*>()) : nullptr;
    if (window == nullptr) return false;
    switch (event->type()) {
        case QEvent::Resize: {
            // All of it, the part the window no longer covers included.
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (resize->oldSize() != resize->size())
                window->Forget(QRect(QPoint(0, 0), resize->size().expandedTo(resize->oldSize())));
            break;
        }
        case QEvent::WindowStateChange: {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            if ((change->oldState() & Qt::WindowMinimized) != 0 && !widget->isMinimized())
                window->Forget(widget->rect());
            break;
        }
        default: break;
    }
    return false;
}

QtWindow* WindowOf(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant handle = w->property("orvane.hwnd");
        if (handle.isValid()) return static_cast<QtWindow*>(handle.value<void*>());
        // Tested after the property, so the top-level widget itself can match, but the search
        // never goes on to the window that owns it.
        if (w->isWindow()) break;
    }
    return nullptr;
}

QtWindow* AsQt(HWND window) {
    // The registry compares the pointer without following it. This has to come before the
    // dynamic_cast, which reads the object and so must not be given a destroyed one.
    if (window == nullptr || LiveWindows().count(window) == 0) return nullptr;
    return dynamic_cast<QtWindow*>(window);
}

LRESULT QtWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            if (m_paintEvent != nullptr && basePaint) basePaint(m_paintEvent);
            return 0;
        case WM_SETICON: {
            const int which = wParam == ICON_BIG ? ICON_BIG : ICON_SMALL;
            HICON previous = icons[which];
            icons[which] = reinterpret_cast<HICON>(lParam);
            if (widget)
                widget->setWindowIcon(ToQIcon(icons[ICON_BIG] != nullptr ? icons[ICON_BIG] : icons[ICON_SMALL]));
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_GETICON: return reinterpret_cast<LRESULT>(icons[wParam == ICON_BIG ? ICON_BIG : ICON_SMALL]);
        case EM_GETSEL: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            if (edit == nullptr) return 0;
            const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            return MAKELONG(start, end);
        }
        case EM_SETSEL: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            if (edit == nullptr) return 0;
            const int start = static_cast<int>(wParam);
            const int end = static_cast<int>(lParam);
            if (start == 0 && end == -1)
                edit->selectAll();
            else if (start == -1)
                edit->deselect();
            else
                edit->setSelection(start, (end < 0 ? static_cast<int>(edit->text().size()) : end) - start);
            return 0;
        }
        default: return 0;
    }
}

QWidget* WidgetOf(HWND window) {
    QtWindow* qtWindow = AsQt(window);
    return qtWindow != nullptr ? qtWindow->widget.data() : nullptr;
}

HWND FocusedWindow() {
    QWidget* focus = QApplication::focusWidget();
    // Qt reports no focus widget while the application is inactive; the active modal dialog still
    // remembers which of its widgets had it.
    if (focus == nullptr) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr) focus = modal->focusWidget();
    }
    return focus != nullptr ? WindowOf(focus) : nullptr;
}

}  // namespace orvane::user
