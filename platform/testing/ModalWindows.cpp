// CloseNextModalWindows: a timer that looks for the next modal window a few
// times a second and closes it with Escape once it is on the screen.
#include "platform/testing/ModalWindows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <utility>

namespace orvane::testing {

// A timer that belongs to the application object polls every 20 ms, so it also runs inside the
// event loop of the modal window that blocks the caller. The shared Watch record carries the count
// left, the window handled last and the time since then from one tick to the next. With a count of
// zero or less, or with no application object, nothing is started.
void CloseNextModalWindows(int count, std::function<void(const std::string& title)> whileOpen) {
    if (count <= 0 || QCoreApplication::instance() == nullptr) return;
    struct Watch {
        QPointer<QWidget> underneath = QApplication::activeModalWidget();
        QPointer<QWidget> handled;
        int left = 0;
        QElapsedTimer sinceLast;
    };
    auto watch = std::make_shared<Watch>();
    watch->left = count;
    watch->sinceLast.start();
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, watch, whileOpen = std::move(whileOpen)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal != nullptr && modal != watch->underneath && modal != watch->handled && modal->isVisible()) {
            // Kept after Escape, so a window still open at the next tick is not counted twice.
            watch->handled = modal;
            if (whileOpen) whileOpen(modal->windowTitle().toStdString());
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(modal, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(modal, &release);
            --watch->left;
            watch->sinceLast.restart();
        }
        // The minute starts again after each window handled, so it limits the wait for the next
        // one, not the whole run.
        if (watch->left == 0 || watch->sinceLast.hasExpired(60000)) {
            timer->stop();
            // Deleted later because this lambda belongs to the timer's own connection and is still
            // running.
            timer->deleteLater();
        }
    });
    timer->start(20);
}

}  // namespace orvane::testing
