// Inside platform/user only: the widgets a dialog and its controls are made
// of, each painting what GetDC drew on its window over itself.
#pragma once

#include "platform/user/QtWindow.h"

#include <QCloseEvent>
#include <QDialog>
#include <QPainter>
#include <QWidget>

#include <utility>

namespace orvane::user {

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
            QPainter painter(this);
            painter.setPen(QPen(Qt::black, 1));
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
        m_handle->m_paintEvent = event;
        ::SendMessage(m_handle, WM_PAINT, 0, 0);
        m_handle->m_paintEvent = nullptr;
        DrawOver(this, m_handle->kept);
    }
    // Escape, and closing from the window manager: the Cancel command.
    void reject() override { ::SendMessage(m_handle, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        reject();
    }

private:
    QtWindow* m_handle;
};

}  // namespace orvane::user
