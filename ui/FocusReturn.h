// The keyboard focus given back to the window under a box or window of ours when it closes.
// Under a window manager that activates nothing when a window goes (openbox), no window would
// be active after a box: the main window's keys would do nothing until a click.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace lintavo {

// The window the focus goes back to: the active window, else the active modal window, else the
// first shown main window (a top-level window that is not a dialog); null when none is shown.
QWidget* WindowUnderBoxes();

// Activates and raises `window` when it is shown and not minimised.
void ActivateWindowUnder(QWidget* window);

// For a box run with exec(): remembers the window under it when made, and activates that window
// again when destroyed (after the box has closed).
class FocusReturn {
public:
    explicit FocusReturn(QWidget* under = WindowUnderBoxes());
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;

    QWidget* Under() const { return under_; }

private:
    QPointer<QWidget> under_;
};

// Makes `window` give the focus back to its parent's window (or, without a parent, to the
// window under it when it was shown) each time it is hidden.
void ReturnFocusWhenHidden(QWidget* window);

} // namespace lintavo
