#include "ui/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace lintavo {

namespace {

// Moves the window so that its frame (title bar and border included, as far as they are known)
// lies at the centre of its screen.
void MoveFrameToCentre(QWidget* window) {
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft()); // a window's position is its frame's
}

bool FrameKnown(const QWidget* window) {
    return window->frameGeometry() != window->geometry();
}

// Centres the frame again once the window manager has framed the window: before the first
// showing the frame is not known, and the window would sit half a title bar low.
class FrameCentring : public QObject {
public:
    explicit FrameCentring(QWidget* window) : QObject(window), window_(window) {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, &FrameCentring::Check);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Show && !timer_.isActive())
            timer_.start();
        return false;
    }

private:
    void Check() {
        constexpr int MaxChecks = 250; // five seconds; a window without a frame stays as placed
        if (FrameKnown(window_))
            MoveFrameToCentre(window_);
        if (FrameKnown(window_) || ++checks_ >= MaxChecks) {
            window_->removeEventFilter(this);
            timer_.stop();
            deleteLater();
        }
    }

    QWidget* window_;
    QTimer timer_;
    int checks_ = 0;
};

} // namespace

void CentreOnScreen(QWidget* window) {
    MoveFrameToCentre(window);
    new FrameCentring(window);
}

void LockSize(QWidget* window) {
    window->setFixedSize(window->size());
}

void PaintButtonFace(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

QPoint PlaceAside(const QRect& owner, const QSize& frame, const QRect& screen, const QRect& avoid) {
    const QPoint beside[] = {
        {owner.right() + 1, owner.top()},
        {owner.left() - frame.width(), owner.top()},
        {owner.left(), owner.bottom() + 1},
        {owner.left(), owner.top() - frame.height()},
    };
    for (const QPoint& at : beside)
        if (screen.contains(QRect(at, frame)))
            return at;
    const QPoint corners[] = {
        {screen.right() + 1 - frame.width(), screen.top()},
        {screen.right() + 1 - frame.width(), screen.bottom() + 1 - frame.height()},
        {screen.left(), screen.bottom() + 1 - frame.height()},
        {screen.left(), screen.top()},
    };
    for (const QPoint& at : corners)
        if (!QRect(at, frame).intersects(avoid))
            return at;
    return corners[0];
}

void KeepClearOf(QWidget* window, const QWidget* owner, const QRect& avoid) {
    if (window && owner && window->isVisible() && !avoid.isEmpty() &&
        window->frameGeometry().intersects(avoid))
        MoveAside(window, owner, avoid);
}

void MoveAside(QWidget* window, const QWidget* owner, const QRect& avoid) {
    const QScreen* screen = owner->screen() ? owner->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QSize frame = window->frameGeometry().size();
    if (!window->isVisible())
        frame += QSize(10, 40); // not framed yet: room for a title bar and borders
    window->move(PlaceAside(owner->frameGeometry(), frame, screen->availableGeometry(), avoid));
}

} // namespace lintavo

