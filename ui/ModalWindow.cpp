#include "ui/ModalWindow.h"

#include "ui/FocusReturn.h"

#include <QKeyEvent>
#include <QTimer>

namespace lintavo {

ModalWindow::ModalWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    ReturnFocusWhenHidden(this);
}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // QDialog would reject() and skip closeEvent
        return;
    }
    QDialog::keyPressEvent(event);
}

void ModalWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange &&
        (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // After the state change has run its course, not from inside it.
        QTimer::singleShot(0, this, [this] {
            setWindowState(windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
        });
    }
}

} // namespace lintavo
