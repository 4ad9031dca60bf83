// Building a dialog's window and controls from its template: the font and
// dialog units, the window's frame, and one widget per control.
#include "platform/user/DialogWindows.h"

#include "platform/user/DialogWidgets.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <string>

namespace orvane::user {
namespace {

// The dialog's font: the template's face at its size, or the application's
// font when the face is not installed (a sans-serif stands in for it).
QFont DialogFont(const orvane::resources::DialogTemplate& t) {
    QFont font = QApplication::font();
    // Without DS_SETFONT or a positive size, the template's face, weight and italic are ignored as
    // well.
    if ((t.style & DS_SETFONT) == 0 || t.pointSize <= 0) return font;
    font.setFamily(QString::fromStdString(t.faceName));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(t.pointSize);
    // A weight of 0 keeps the font's own; others are held to the 1 to 1000 that QFont accepts.
    if (t.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(t.weight, 1, 1000)));
    font.setItalic(t.italic);
    return font;
}

// Dialog units to pixels: a horizontal unit is a quarter of the font's mean
// character width, a vertical unit an eighth of its height.
struct BaseUnits {
    int x;
    int y;
    // MulDiv rounds to the nearest pixel: with x = 7, 50 units are 350 / 4 = 87.5, so 88.
    int ToX(int units) const { return MulDiv(units, x, 4); }
    int ToY(int units) const { return MulDiv(units, y, 8); }
};

BaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabet / 26 + 1) / 2, metrics.height()};
}

Qt::WindowFlags FlagsOf(const orvane::resources::DialogTemplate& t) {
    Qt::WindowFlags flags = (t.exStyle & WS_EX_APPWINDOW) != 0 ? Qt::Window : Qt::Dialog;
    flags |= Qt::CustomizeWindowHint;
    if ((t.style & WS_CAPTION) == WS_CAPTION)
        flags |= Qt::WindowTitleHint;
    else
        flags |= Qt::FramelessWindowHint;
    if ((t.style & WS_SYSMENU) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((t.style & WS_MINIMIZEBOX) != 0) flags |= Qt::WindowMinimizeButtonHint;
        if ((t.style & WS_MAXIMIZEBOX) != 0) flags |= Qt::WindowMaximizeButtonHint;
    }
    return flags;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

QWidget* MakeControl(const orvane::resources::DialogControl& c, QtWindow* dialog, DialogWidget* dialogWidget) {
    const std::string className = Lower(c.className);
    const QString text = QString::fromStdString(c.text);
    QWidget* widget = nullptr;
    QtWindow* const handle = dialog->AddChild(c.id);
    if (className == "button") {
        auto* button = new ControlWidget<QPushButton>(handle, text, dialogWidget);
        button->setAutoDefault(true);
        button->setDefault((c.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        const int id = c.id;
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
        widget = new BlackFrame(handle, dialogWidget);
    } else if (className == "static") {
        auto* label = new ControlWidget<QLabel>(handle, text, dialogWidget);
        const DWORD type = c.style & SS_TYPEMASK;
        label->setAlignment((type == SS_CENTER  ? Qt::AlignHCenter
                             : type == SS_RIGHT ? Qt::AlignRight
                                                : Qt::AlignLeft) |
                            Qt::AlignTop);
        label->setWordWrap(true);
        label->setTextFormat(Qt::PlainText);
        widget = label;
    } else {
        widget = new ControlWidget<QWidget>(handle, dialogWidget);
    }
    handle->Attach(widget);
    widget->setObjectName(QString::fromStdString(c.idName));
    const bool takesFocus = className == "button" || className == "edit";
    widget->setFocusPolicy((c.style & WS_TABSTOP) != 0 ? Qt::StrongFocus : takesFocus ? Qt::ClickFocus : Qt::NoFocus);
    widget->setEnabled((c.style & WS_DISABLED) == 0);
    widget->setVisible((c.style & WS_VISIBLE) != 0);
    return widget;
}

}  // namespace

HWND CreateDialogWindow(const orvane::resources::DialogTemplate& t, CWnd* handler) {
    if (!EnsureGuiSession()) return nullptr;
    auto* dialog = new QtWindow(nullptr, 0);
    dialog->handler = handler;
    auto* widget = new DialogWidget(dialog, FlagsOf(t));
    dialog->Attach(widget);
    widget->setObjectName(QString::fromStdString(t.name));
    widget->setWindowTitle(QString::fromStdString(t.caption));
    widget->setModal(true);
    const QFont font = DialogFont(t);
    widget->setFont(font);
    const BaseUnits units = BaseUnitsOf(font);
    const QSize size(units.ToX(t.cx), units.ToY(t.cy));
    if ((t.style & WS_THICKFRAME) != 0)
        widget->resize(size);
    else
        widget->setFixedSize(size);

    QWidget* previousStop = nullptr;
    for (const orvane::resources::DialogControl& c : t.controls) {
        QWidget* control = MakeControl(c, dialog, widget);
        control->setGeometry(units.ToX(c.x), units.ToY(c.y), units.ToX(c.cx), units.ToY(c.cy));
        if ((c.style & WS_TABSTOP) != 0) {
            if (previousStop != nullptr) QWidget::setTabOrder(previousStop, control);
            previousStop = control;
        }
    }
    return dialog;
}

}  // namespace orvane::user
