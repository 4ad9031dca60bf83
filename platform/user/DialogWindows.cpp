// Dialog windows over Qt Widgets: the dialog and its controls made from a
// template, their messages routed to the framework, what drawing through GetDC
// leaves on them until they are painted afresh, the modal run and focus.
#include "platform/user/DialogWindows.h"

#include "platform/Platform.h"
#include "platform/user/Display.h"
#include "platform/user/PersonHook.h"
#include "platform/user/WindowObjects.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

// Builds Win32-style dialogs from Qt widgets. CreateDialogWindow pairs a QtWindow handle with a
// widget for the dialog and for each control; painting, button clicks and closing then reach the
// dialog's handle as messages. A property leads from widget to handle and a QPointer leads back,
// while the set of live windows turns stale handles into null. A handle's kept drawing is laid
// over its widget at each paint until Forget clears it. EnsureGuiSession must succeed before a
// widget is made, and EndModalLoop ends the run that RunModalLoop starts.
HWND__::HWND__() = default;
HWND__::~HWND__() = default;

namespace orvane::user {
namespace {

// Every window the layer made and has not destroyed yet.
std::set<HWND>& LiveWindows() {
    // Bare pointers, not owners: the QtWindow constructor inserts and its destructor erases.
    static std::set<HWND> windows;
    return windows;
}

// The QImage borrows the drawing's pixels, so the drawing must outlive it; ToQIcon calls copy()
// for that reason. Rows have no padding: 32 pixels wide means a stride of 128 bytes.
QImage ToImage(const Drawing& drawing) {
    return QImage(reinterpret_cast<const uchar*>(drawing.pixels.data()), drawing.width, drawing.height,
                  drawing.width * 4, QImage::Format_ARGB32);
}

// Works only during the widget's paint event. Pixels with zero alpha let the widget show through,
// which is what lets Forget erase by writing 0.
void DrawOver(QWidget* widget, const Drawing& drawing) {
    if (drawing.Empty()) return;
    QPainter painter(widget);
    painter.drawImage(0, 0, ToImage(drawing));
}

class DialogWidget;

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
    bool eventFilter(QObject* object, QEvent* event) override;
};

// Owns its children's handles but not its widget, which may be deleted first, so the methods that
// use the widget have to cope with null.
class QtWindow : public HWND__ {
public:
    QtWindow(HWND parentWindow, int controlId) {
        parent = parentWindow;
        id = controlId;
        LiveWindows().insert(this);
    }
    ~QtWindow() override { LiveWindows().erase(this); }

    void Attach(QWidget* w) {
        widget = w;
        // Stored as a QtWindow pointer behind void*, and the readers cast back to exactly that
        // type; storing an HWND here would break those casts.
        w->setProperty("orvane.hwnd", QVariant::fromValue(static_cast<void*>(this)));
        w->installEventFilter(&RepaintWatch::Instance());
    }

    std::string Text() const override {
        if (!widget) return {};
        // The dialog matches none of the control types and falls through to its window title, as
        // does a control of an unknown class.
        QString text;
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) text = edit->text();
        else if (auto* button = qobject_cast<QPushButton*>(widget)) text = button->text();
        else if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
        else text = widget->windowTitle();
        return text.toStdString();
    }
    void SetText(const std::string& text) override {
        if (!widget) return;
        const QString value = QString::fromStdString(text);
        if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setText(value);
        else if (auto* button = qobject_cast<QPushButton*>(widget)) button->setText(value);
        else if (auto* label = qobject_cast<QLabel*>(widget)) label->setText(value);
        else widget->setWindowTitle(value);
    }
    int ClientWidth() const override { return widget ? widget->width() : 0; }
    int ClientHeight() const override { return widget ? widget->height() : 0; }
    bool Iconic() const override { return widget && widget->isWindow() && widget->isMinimized(); }
    std::vector<HWND> Children() const override {
        // In order of creation, which is the template's order; FocusFirstTabStop relies on it.
        std::vector<HWND> children;
        for (const auto& child : m_children) children.push_back(child.get());
        return children;
    }
    LRESULT DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Only schedules a paint and forgets nothing, so the kept drawing appears when paintEvent next
    // runs.
    void ShowKept() override {
        if (widget) widget->update();
    }
    void Repaint(const RECT* area) override {
        if (!widget) return;
        QRect part = widget->rect();
        // RECT excludes its right and bottom edges while QRect includes its corner points, hence
        // the - 1: left 10 and right 20 cover pixels 10 to 19.
        if (area != nullptr) part &= QRect(QPoint(area->left, area->top), QPoint(area->right - 1, area->bottom - 1));
        Forget(part);
    }
    void Place(int x, int y, int width, int height) override {
        if (widget) widget->setGeometry(x, y, width, height);
    }
    bool Show(int command) override {
        if (!widget) return false;
        // Read before the switch changes it, because the result reports the earlier state.
        const bool wasVisible = widget->isVisible();
        switch (command) {
            case SW_HIDE: widget->hide(); break;
            case SW_SHOW: widget->show(); break;
            case SW_SHOWNORMAL:
            case SW_RESTORE:
                // Restoring applies to top-level windows; a control is simply shown.
                if (widget->isWindow()) widget->showNormal();
                else widget->show();
                break;
            case SW_SHOWMINIMIZED:
            case SW_MINIMIZE:
                if (widget->isWindow()) widget->showMinimized();
                break;
            default: break;
        }
        return wasVisible;
    }
    // Drops what GetDC drew over `part` (client coordinates) of the window and
    // of its children there, and has that part painted again.
    void Forget(const QRect& part) {
        // Also ends the recursion for a child that the part does not touch.
        if (!widget || part.isEmpty()) return;
        if (!kept.Empty()) {
            // The kept drawing need not be the size of the window, so the part is clipped to it to
            // keep At within range.
            const QRect drawn = part & QRect(0, 0, kept.width, kept.height);
            if (drawn == QRect(0, 0, kept.width, kept.height)) {
                // Wholly covered: dropping the drawing makes it Empty, and later paints skip it.
                kept = Drawing();
            } else {
                // Partly covered: the pixels become transparent. If the part misses the drawing,
                // the empty rectangle's bottom lies above its top and the loops do not run.
                for (int y = drawn.top(); y <= drawn.bottom(); ++y)
                    for (int x = drawn.left(); x <= drawn.right(); ++x) kept.At(x, y) = 0;
            }
        }
        for (const auto& child : m_children) {
            if (!child->widget) continue;
            // Geometry is in the parent's coordinates, the child's drawing in its own. For a 50 by
            // 20 child at (30, 40) inside the part, the overlap starts at (30, 40) and is moved to
            // (0, 0).
            const QRect under = part & child->widget->geometry();
            child->Forget(under.translated(-child->widget->pos()));
        }
        widget->update(part);
    }
    bool Painting() const override { return m_paintEvent != nullptr; }
    // Draws straight onto the widget and adds nothing to the kept drawing, so the handler has to
    // draw it again at the next WM_PAINT. Outside a paint it does nothing.
    void PaintNow(const Drawing& drawing) override {
        if (widget && m_paintEvent != nullptr) DrawOver(widget, drawing);
    }
    void Focus() override {
        if (widget) widget->setFocus(Qt::OtherFocusReason);
    }

    // The handle is allocated on its own, so the returned pointer stays good when the vector
    // grows; widgets and the click connection hold on to it.
    QtWindow* AddChild(int controlId) {
        m_children.push_back(std::make_unique<QtWindow>(this, controlId));
        return m_children.back().get();
    }

    // While the widget paints: the event, so the window's own painting can run.
    QPaintEvent* m_paintEvent = nullptr;
    // Set by DialogWidget, since QDialog's paintEvent is protected and cannot be called from here;
    // it stays empty for controls.
    std::function<void(QPaintEvent*)> basePaint;
    // Becomes null by itself when Qt deletes the widget.
    QPointer<QWidget> widget;

private:
    std::vector<std::unique_ptr<QtWindow>> m_children;
};

// Sees events before the widget does and returns false throughout, so the widget still handles
// them.
bool RepaintWatch::eventFilter(QObject* object, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(object);
    QtWindow* window = widget != nullptr ? static_cast<QtWindow*>(widget->property("orvane.hwnd").value<void*>()) : nullptr;
    if (window == nullptr) return false;
    switch (event->type()) {
        case QEvent::Resize: {
            // All of it, the part the window no longer covers included.
            const auto* resize = static_cast<QResizeEvent*>(event);
            // The union of both sizes: going from 200x100 to 150x120 forgets 200x120. Otherwise
            // old pixels beyond the new edge would come back when the window grew again.
            if (resize->oldSize() != resize->size())
                window->Forget(QRect(QPoint(0, 0), resize->size().expandedTo(resize->oldSize())));
            break;
        }
        case QEvent::WindowStateChange: {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            // Only the step out of the minimised state counts; other state changes keep the
            // drawing.
            if ((change->oldState() & Qt::WindowMinimized) != 0 && !widget->isMinimized())
                window->Forget(widget->rect());
            break;
        }
        default: break;
    }
    return false;
}

// Climbs the parents because the widget asked about may be an inner part of a control. It stops at
// the first top-level window, so a separate window parented to a dialog is not taken for that
// dialog.
QtWindow* WindowOf(const QWidget* widget) {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        const QVariant handle = w->property("orvane.hwnd");
        if (handle.isValid()) return static_cast<QtWindow*>(handle.value<void*>());
        if (w->isWindow()) break;
    }
    return nullptr;
}

// The window behind a handle, or null for a handle that is not (or no
// longer) one of ours.
QtWindow* AsQt(HWND window) {
    // The set compares pointer values without following them, so a stale handle is rejected before
    // dynamic_cast reads the object.
    if (window == nullptr || LiveWindows().count(window) == 0) return nullptr;
    return dynamic_cast<QtWindow*>(window);
}

QIcon ToQIcon(HICON icon) {
    QIcon qicon;
    if (icon == nullptr) return qicon;
    // One image a size: the last of that size, which in an icon group is the
    // one with the most colours.
    std::map<std::pair<int, int>, const Drawing*> bySize;
    for (const Drawing& image : IconImages(icon)) bySize[{image.width, image.height}] = &image;
    // The copy gives the icon pixels of its own, independent of the HICON's images.
    for (const auto& entry : bySize) qicon.addPixmap(QPixmap::fromImage(ToImage(*entry.second).copy()));
    return qicon;
}

// Lets the Qt control paint itself first and then lays the kept drawing on top; the other order
// would hide the drawing. The handle is a bare pointer and must outlive the widget.
template <class Base>
class ControlWidget : public Base {
public:
    template <class... Args>
    ControlWidget(QtWindow* handle, Args&&... args) : Base(std::forward<Args>(args)...), m_handle(handle) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        Base::paintEvent(event);
        DrawOver(this, m_handle->kept);
    }

private:
    QtWindow* m_handle;
};

// A static control with SS_BLACKFRAME: a one-pixel black frame round its
// client area, which is otherwise the dialog's own background.
class BlackFrame : public QWidget {
public:
    BlackFrame(QtWindow* handle, QWidget* parent) : QWidget(parent), m_handle(handle) {}

protected:
    void paintEvent(QPaintEvent*) override {
        {
            // The inner block ends this painter before DrawOver opens its own, as a widget takes
            // one painter at a time.
            QPainter painter(this);
            painter.setPen(QPen(Qt::black, 1));
            // A one-pixel outline reaches one pixel past the given size: on a 10x10 widget, 9 by 9
            // touches pixels 0 to 9.
            painter.drawRect(0, 0, width() - 1, height() - 1);
        }
        DrawOver(this, m_handle->kept);
    }

private:
    QtWindow* m_handle;
};

class DialogWidget : public QDialog {
public:
    DialogWidget(QtWindow* handle, Qt::WindowFlags flags) : QDialog(nullptr, flags), m_handle(handle) {
        handle->basePaint = [this](QPaintEvent* event) { QDialog::paintEvent(event); };
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        // Marks the paint as running for the length of the WM_PAINT message, which is when
        // PaintNow and the default painting work. QDialog's own painting runs only if the message
        // gets to DefaultProc; the kept drawing goes on last.
        m_handle->m_paintEvent = event;
        ::SendMessage(m_handle, WM_PAINT, 0, 0);
        m_handle->m_paintEvent = nullptr;
        DrawOver(this, m_handle->kept);
    }
    // Escape, and closing from the window manager: the Cancel command.
    void reject() override {
        ::SendMessage(m_handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    void closeEvent(QCloseEvent* event) override {
        // Ignored so that Qt does not close the window itself. The dialog goes on until its
        // handler acts on the Cancel command.
        event->ignore();
        reject();
    }

private:
    QtWindow* m_handle;
};

// The default handling of the few messages the layer supports; others return 0.
LRESULT QtWindow::DefaultProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            // A WM_PAINT sent outside a paint event has no event to pass on and does nothing.
            if (m_paintEvent != nullptr && basePaint) basePaint(m_paintEvent);
            return 0;
        case WM_SETICON: {
            const int which = wParam == ICON_BIG ? ICON_BIG : ICON_SMALL;
            HICON previous = icons[which];
            icons[which] = reinterpret_cast<HICON>(lParam);
            // Qt takes one icon for the window, so the big one wins and the small one fills in
            // when there is no big one.
            if (widget) widget->setWindowIcon(ToQIcon(icons[ICON_BIG] != nullptr ? icons[ICON_BIG] : icons[ICON_SMALL]));
            return reinterpret_cast<LRESULT>(previous);
        }
        case WM_GETICON: return reinterpret_cast<LRESULT>(icons[wParam == ICON_BIG ? ICON_BIG : ICON_SMALL]);
        case EM_GETSEL: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            if (edit == nullptr) return 0;
            // With "cd" selected in "abcdef" this gives 2 and 4, the end being just past the
            // selection. Without a selection both are the cursor position.
            const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            const int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
            if (wParam != 0) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
            if (lParam != 0) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
            // Each half holds 16 bits, so larger positions come through whole only in the two
            // DWORDs above.
            return MAKELONG(start, end);
        }
        case EM_SETSEL: {
            auto* edit = qobject_cast<QLineEdit*>(widget);
            if (edit == nullptr) return 0;
            const int start = static_cast<int>(wParam);
            const int end = static_cast<int>(lParam);
            // 0 and -1 select everything, and a start of -1 clears the selection. Otherwise
            // setSelection wants a length: in a text of 6, start 2 with end 4 gives 2, and start 2
            // with end -1 gives 4.
            if (start == 0 && end == -1) edit->selectAll();
            else if (start == -1) edit->deselect();
            else edit->setSelection(start, (end < 0 ? static_cast<int>(edit->text().size()) : end) - start);
            return 0;
        }
        default: return 0;
    }
}

// The dialog's font: the template's face at its size, or the application's
// font when the face is not installed (a sans-serif stands in for it).
QFont DialogFont(const orvane::resources::DialogTemplate& t) {
    QFont font = QApplication::font();
    // Without DS_SETFONT or a positive size the template's font fields are not used.
    if ((t.style & DS_SETFONT) == 0 || t.pointSize <= 0) return font;
    font.setFamily(QString::fromStdString(t.faceName));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(t.pointSize);
    // A weight of 0 leaves the font's own; others are held to the 1 to 1000 that QFont accepts.
    if (t.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(t.weight, 1, 1000)));
    font.setItalic(t.italic);
    return font;
}

// Dialog units to pixels: a horizontal unit is a quarter of the font's mean
// character width, a vertical unit an eighth of its height.
struct BaseUnits {
    int x;
    int y;
    // MulDiv rounds to nearest: with x at 7, 50 units are 350 / 4 = 87.5, so 88 pixels.
    int ToX(int units) const { return MulDiv(units, x, 4); }
    int ToY(int units) const { return MulDiv(units, y, 8); }
};

BaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The string has 52 letters, so dividing by 26 gives twice the mean width, and adding 1 before
    // halving rounds it. A width of 345 gives 13, then 14 / 2 = 7.
    return {(alphabet / 26 + 1) / 2, metrics.height()};
}

Qt::WindowFlags FlagsOf(const orvane::resources::DialogTemplate& t) {
    Qt::WindowFlags flags = (t.exStyle & WS_EX_APPWINDOW) != 0 ? Qt::Window : Qt::Dialog;
    // Turns off Qt's default decorations, so the window gets those chosen below.
    flags |= Qt::CustomizeWindowHint;
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
    // border alone is no caption.
    if ((t.style & WS_CAPTION) == WS_CAPTION) flags |= Qt::WindowTitleHint;
    else flags |= Qt::FramelessWindowHint;
    // The minimise and maximise buttons depend on the system menu: without WS_SYSMENU their styles
    // have no effect.
    if ((t.style & WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((t.style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
        if ((t.style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

std::string Lower(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values, which bytes above
    // 127 can be.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

QWidget* MakeControl(const orvane::resources::DialogControl& c, QtWindow* dialog, DialogWidget* dialogWidget) {
    const std::string className = Lower(c.className);
    const QString text = QString::fromStdString(c.text);
    QWidget* widget = nullptr;
    // The handle comes first because the widget's constructor needs it; Attach completes the link
    // once the widget exists.
    QtWindow* const handle = dialog->AddChild(c.id);
    if (className == "button") {
        auto* button = new ControlWidget<QPushButton>(handle, text, dialogWidget);
        button->setAutoDefault(true);
        // The button type is a number in the masked bits, not a flag, so it is compared whole.
        button->setDefault((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        const int id = c.id;
        // With the dialog widget as context, the connection ends when that widget is destroyed.
        QObject::connect(button, &QPushButton::clicked, dialogWidget, [dialog, handle, id] {
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(handle));
        });
        widget = button;
    } else if (className == "edit") {
        auto* edit = new ControlWidget<QLineEdit>(handle, text, dialogWidget);
        edit->setFrame((c.style & WS_BORDER) != 0);
        edit->setReadOnly((c.style & ES_READONLY) != 0);
        const DWORD align = c.style & 3;
        edit->setAlignment(align == ES_CENTER ? Qt::AlignHCenter : align == ES_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
        widget = edit;
    } else if (className == "static" && (c.style & SS_TYPEMASK) == SS_BLACKFRAME) {
        // Tested ahead of the general static case, which would otherwise make a label of it.
        widget = new BlackFrame(handle, dialogWidget);
    } else if (className == "static") {
        auto* label = new ControlWidget<QLabel>(handle, text, dialogWidget);
        const DWORD type = c.style & SS_TYPEMASK;
        label->setAlignment((type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft) |
                            Qt::AlignTop);
        label->setWordWrap(true);
        // Otherwise QLabel may take text that looks like markup for rich text.
        label->setTextFormat(Qt::PlainText);
        widget = label;
    } else {
        // A class not known here still gets a handle and an empty widget, so it can be placed and
        // drawn on.
        widget = new ControlWidget<QWidget>(handle, dialogWidget);
    }
    handle->Attach(widget);
    widget->setObjectName(QString::fromStdString(c.idName));
    const bool takesFocus = className == "button" || className == "edit";
    // StrongFocus stands for WS_TABSTOP, and FocusFirstTabStop looks for exactly that policy.
    // Buttons and edits without the style still take focus from a click.
    widget->setFocusPolicy((c.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : takesFocus ? Qt::ClickFocus : Qt::NoFocus);
    widget->setEnabled((c.style & WS_DISABLED) == 0);
    // The dialog is still hidden, so a visible control appears along with it, while one hidden
    // here stays hidden.
    widget->setVisible((c.style & WS_VISIBLE) != 0);
    return widget;
}

// Null for a control's handle too, so the modal functions do nothing when given one.
DialogWidget* DialogOf(HWND window) {
    QtWindow* qtWindow = AsQt(window);
    return qtWindow != nullptr ? dynamic_cast<DialogWidget*>(qtWindow->widget.data()) : nullptr;
}

// Settings that Qt's own widgets would keep between runs (the file dialog's
// last folder, say) go to a place where nothing can be written, so the
// program leaves no settings file anywhere.
void KeepSettingsNowhere() {
    // setPath affects only QSettings objects made afterwards.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
        QSettings::setPath(format, QSettings::SystemScope, QStringLiteral("/dev/null"));
    }
}

}  // namespace

bool EnsureGuiSession() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        // A process can have just one application object, so an existing one without widget
        // support rules out making ours. The display is asked first because QApplication ends the
        // process when it cannot open one.
        if (QCoreApplication::instance() != nullptr || !DisplayAvailable()) return false;
        // Made once and kept for the life of the process, like the platform's
        // own connection to the screen.
        static int argc = 1;
        // Static because QApplication keeps referring to argc and argv for as long as it lives.
        static char name[] = "Orvane";
        static char* argv[] = {name, nullptr};
        static QApplication* application = new QApplication(argc, argv);
        (void)application;
    }
    // The static's initialiser makes this run once, also when the program brought its own
    // QApplication.
    static const bool settingsMoved = (KeepSettingsNowhere(), true);
    (void)settingsMoved;
    // Otherwise closing one dialog could quit the application before the next one opens.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    return true;
}

// The caller owns the result and gives it back through DestroyDialogWindow.
HWND CreateDialogWindow(const orvane::resources::DialogTemplate& t, CWnd* handler) {
    if (!EnsureGuiSession()) return nullptr;
    auto* dialog = new QtWindow(nullptr, 0);
    // Set before the widget exists, so that no message can arrive without a handler.
    dialog->handler = handler;
    auto* widget = new DialogWidget(dialog, FlagsOf(t));
    dialog->Attach(widget);
    widget->setObjectName(QString::fromStdString(t.name));
    widget->setWindowTitle(QString::fromStdString(t.caption));
    widget->setModal(true);
    const QFont font = DialogFont(t);
    // The controls inherit this font, and the same font sets the dialog units, so text and control
    // sizes scale together.
    widget->setFont(font);
    const BaseUnits units = BaseUnitsOf(font);
    const QSize size(units.ToX(t.cx), units.ToY(t.cy));
    if ((t.style & WS_THICKFRAME) != 0) widget->resize(size);
    else widget->setFixedSize(size);

    QWidget* previousStop = nullptr;
    for (const orvane::resources::DialogControl& c : t.controls) {
        QWidget* control = MakeControl(c, dialog, widget);
        control->setGeometry(units.ToX(c.x), units.ToY(c.y), units.ToX(c.cx), units.ToY(c.cy));
        if ((c.style & WS_TABSTOP) != 0) {
            // Links each tab stop to the one before it in template order, passing over controls
            // without WS_TABSTOP.
            if (previousStop != nullptr) QWidget::setTabOrder(previousStop, control);
            previousStop = control;
        }
    }
    return dialog;
}

void FocusFirstTabStop(HWND window) {
    QtWindow* dialog = AsQt(window);
    if (dialog == nullptr) return;
    for (HWND child : dialog->Children()) {
        QtWindow* control = AsQt(child);
        // Tests isHidden rather than isVisible because, before the dialog is shown, isVisible is
        // false for all its controls.
        if (control != nullptr && control->widget && control->widget->focusPolicy() == Qt::StrongFocus &&
            control->widget->isEnabled() && !control->widget->isHidden()) {
            control->Focus();
            return;
        }
    }
}

void RunModalLoop(HWND window) {
    DialogWidget* dialog = DialogOf(window);
    if (dialog == nullptr) return;
    if (CurrentPersonAtScreen() != nullptr) {
        // exec blocks, so the call is queued first and fires from inside its event loop. The hook
        // is looked up again then, as it may have gone, and the timer is dropped if the dialog is
        // destroyed.
        QTimer::singleShot(0, dialog, [window] {
            if (PersonAtScreen* person = CurrentPersonAtScreen())
                person->DialogShown(window);
        });
    }
    dialog->exec();
}

void EndModalLoop(HWND window) {
    // Calls done because reject is overridden to send the Cancel command. RunModalLoop ignores the
    // result code.
    if (DialogWidget* dialog = DialogOf(window)) dialog->done(0);
}

void DestroyDialogWindow(HWND window) {
    QtWindow* dialog = AsQt(window);
    if (dialog == nullptr) return;
    // The widgets hold bare pointers to their handles, so they go first. Deleting the dialog's
    // widget takes the control widgets with it, and deleting its handle then frees the controls'
    // handles.
    delete dialog->widget.data();
    delete dialog;
}

QWidget* WidgetOf(HWND window) {
    QtWindow* qtWindow = AsQt(window);
    return qtWindow != nullptr ? qtWindow->widget.data() : nullptr;
}

HWND FocusedWindow() {
    QWidget* focus = QApplication::focusWidget();
    // Qt reports no focus widget while the application is inactive; the modal dialog still
    // remembers which of its widgets would have it.
    if (focus == nullptr) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr) focus = modal->focusWidget();
    }
    return focus != nullptr ? WindowOf(focus) : nullptr;
}

}  // namespace orvane::user
