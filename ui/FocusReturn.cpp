/*
 * Finds the window under a box and brings it forward again once the box has gone. A FocusReturn
 * does this in its destructor, for a box run with exec(); a HideWatcher does it at each hide, for
 * a window that may be shown again. Both end in ActivateWindowUnder and hold their target in a
 * QPointer, so a target deleted in the meantime reads as null and is skipped.
 */
#include "ui/FocusReturn.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace lintavo {

namespace {

// Watches one window's Show and Hide events.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QWidget* window) : QObject(window), window_(window) {}

protected:
    // Returning false lets the events go on to the window. A spontaneous hide comes from the
    // window system, for instance on minimising, and must not pull another window forward.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            if (event->type() == QEvent::Show) {
                under_ = window_->parentWidget() ? window_->parentWidget()->window()
                                                 : WindowUnderBoxes();
                // WindowUnderBoxes can return the very window being shown, if it is already
                // active.
                if (under_ == window_)
                    under_ = nullptr;
            } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
                if (QWidget* under = under_) {
                    ActivateWindowUnder(under);
                    // Again once the window has gone: a modal window's exec() ends after its
                    // hide, and the window manager may still be busy with it.
                    QTimer::singleShot(0, under, [under] { ActivateWindowUnder(under); });
                }
            }
        }
        return false;
    }

private:
    QWidget* window_;
    QPointer<QWidget> under_;
};

} // namespace

QWidget* WindowUnderBoxes() {
    if (QWidget* active = QApplication::activeWindow())
        return active;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowType() == Qt::Window &&
            !widget->isMinimized())
            return widget;
    return nullptr;
}

void ActivateWindowUnder(QWidget* window) {
    if (!window || !window->isVisible() || window->isMinimized())
        return;
    window->raise();
    window->activateWindow();
}

FocusReturn::FocusReturn(QWidget* under) : under_(under ? under->window() : nullptr) {}

FocusReturn::~FocusReturn() {
    ActivateWindowUnder(under_);
}

void ReturnFocusWhenHidden(QWidget* window) {
    window->installEventFilter(new HideWatcher(window));
}

} // namespace lintavo
