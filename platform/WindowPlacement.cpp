/*
 * Sets a window's position, size limits and background through three independent calls that keep
 * no state.
 */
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
    QRect frame = window->frameGeometry(); // before the first showing: the client area
    // Centres in the available area, which leaves out panels and taskbars.
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void LockSize(QWidget* window) {
    window->setFixedSize(window->size());
}

void PaintButtonFace(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    window->setPalette(palette);
    // Without this a child widget would show its parent's background instead of the palette's
    // colour.
    window->setAutoFillBackground(true);
}

} // namespace lintavo
