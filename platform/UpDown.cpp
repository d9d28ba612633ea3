/*
 * Keeps a number within a range and in step with a line edit, its buddy. Button clicks and the
 * buddy's Up and Down keys go through StepBy to SetPosition, which writes the buddy's text; typed
 * text comes back through TakeBuddyText. Both ways end in PositionChanged, emitted only when the
 * number differs from before.
 */
#include "UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

namespace lintavo {

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    // Clicking an arrow leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    for (QToolButton* button : {up_, down_}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        button->setIconSize(QSize(6, 6));
    }
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    up_->setAccessibleName(QStringLiteral("Up"));
    down_->setAccessibleName(QStringLiteral("Down"));
    connect(up_, &QToolButton::clicked, this, [this] { StepBy(1); });
    connect(down_, &QToolButton::clicked, this, [this] { StepBy(-1); });
}

void UpDown::SetBuddy(QLineEdit* buddy) {
    if (buddy_)
        buddy_->removeEventFilter(this);
    buddy_ = buddy;
    if (!buddy_)
        return;
    buddy_->installEventFilter(this);
    connect(buddy_, &QLineEdit::textChanged, this, &UpDown::TakeBuddyText);
    buddy_->setText(QString::number(position_));
}

void UpDown::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    // std::clamp needs a maximum no lower than the minimum.
    maximum_ = std::max(minimum, maximum);
    if (position_ < minimum_ || position_ > maximum_)
        SetPosition(position_);
}

void UpDown::SetPosition(int position) {
    const int clamped = std::clamp(position, minimum_, maximum_);
    const bool changed = clamped != position_;
    // Stored before setText, whose textChanged reaches TakeBuddyText: it finds the same value and
    // returns, so the signal goes out once.
    position_ = clamped;
    if (buddy_)
        buddy_->setText(QString::number(position_));
    if (changed)
        emit PositionChanged(position_);
}

void UpDown::StepBy(int steps) {
    // The wider type keeps a step beyond INT_MAX from overflowing.
    const long long wanted = static_cast<long long>(position_) + steps;
    SetPosition(static_cast<int>(std::clamp<long long>(wanted, minimum_, maximum_)));
}

void UpDown::TakeBuddyText(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    // Unfinished or out-of-range text leaves the position alone: with 1 to 99, typing 100 stops at
    // 10.
    if (!ok || value < minimum_ || value > maximum_ || value == position_)
        return;
    position_ = value;
    emit PositionChanged(position_);
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == buddy_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
            StepBy(key->key() == Qt::Key_Up ? 1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // Takes the odd pixel: a height of 21 gives 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}

} // namespace lintavo
