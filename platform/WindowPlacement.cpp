#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace lintavo {

void CentreOnScreen(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    if (frame.size() == window->size() && !window->isVisible())
        frame.setSize(window->size()); // the frame is not known before the first showing
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void LockSize(QWidget* window) {
    window->setFixedSize(window->size());
}

} // namespace lintavo
