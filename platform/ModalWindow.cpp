/*
 * A dialog base that swallows Esc and hands the other keys to QDialog.
 */
#include "ModalWindow.h"

#include <QKeyEvent>

namespace lintavo {

// CustomizeWindowHint turns off the default title bar hints, so the ones wanted are listed one by
// one.
ModalWindow::ModalWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint) {}

void ModalWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // QDialog would reject() and skip closeEvent
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace lintavo
