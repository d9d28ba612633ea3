/*
 * Keeps a whole number in step between two arrow buttons and a line edit, the buddy. The buttons
 * and the buddy's Up and Down keys go through StepBy to SetPosition, which writes the text; typing
 * comes the other way through TakeBuddyText. position_ is what both sides compare with, so a
 * change is signalled once and does not echo back.
 */
#include "ui/UpDown.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QValidator>
#include <algorithm>

namespace lintavo {

namespace {

// What the buddy may hold: nothing (the value 0, or the minimum) or a whole number within the
// spinner's range. A keystroke or a paste that would make anything else is refused, so the box
// always shows the value the program uses.
class RangeValidator : public QValidator {
public:
    explicit RangeValidator(const UpDown* spinner) : QValidator(nullptr), spinner_(spinner) {}

    // With a range of 5 to 100, "3" is Intermediate, since it may become "35", while "101" is
    // Invalid and refused. The value is read as 64 bits so that numbers beyond int still compare
    // correctly; longer ones fail the conversion and are refused too.
    State validate(QString& input, int& position) const override {
        Q_UNUSED(position);
        if (input.isEmpty())
            return Acceptable;
        for (QChar c : input)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        bool ok = false;
        const qlonglong value = input.toLongLong(&ok, 10);
        if (!ok || value > spinner_->Maximum())
            return Invalid;
        return value < spinner_->Minimum() ? Intermediate : Acceptable;
    }

private:
    const UpDown* spinner_;
};

} // namespace

UpDown::UpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
    // Neither the spinner nor its buttons take the focus, so a click leaves it in the buddy.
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
    auto* validator = new RangeValidator(this);
    validator->setParent(buddy_);
    buddy_->setValidator(validator);
    connect(buddy_, &QLineEdit::textChanged, this, &UpDown::TakeBuddyText);
    buddy_->setText(QString::number(position_));
}

void UpDown::SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    // A maximum below the minimum is raised to it: 5 and 3 give the range 5 to 5.
    maximum_ = std::max(minimum, maximum);
    if (position_ < minimum_ || position_ > maximum_)
        SetPosition(position_);
}

void UpDown::SetPosition(int position) {
    const int clamped = std::clamp(position, minimum_, maximum_);
    const bool changed = clamped != position_;
    // Stored before the text is set: setText calls TakeBuddyText, which then finds the same value
    // and emits nothing. The text is written even for an unchanged position, so an empty box shows
    // its number again.
    position_ = clamped;
    if (buddy_)
        buddy_->setText(QString::number(position_));
    if (changed)
        emit PositionChanged(position_);
}

void UpDown::StepBy(int steps) {
    // Added as long long, since a step from the largest int would overflow before the clamp.
    const long long wanted = static_cast<long long>(position_) + steps;
    SetPosition(static_cast<int>(std::clamp<long long>(wanted, minimum_, maximum_)));
}

// An empty box counts as the minimum. A number still below the minimum leaves the position as it
// was, and the box is not rewritten while the user types.
void UpDown::TakeBuddyText(const QString& text) {
    bool ok = true;
    const int value = text.isEmpty() ? minimum_ : text.toInt(&ok, 10); // an empty box is 0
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
            // Handled here, so the line edit does not get the key as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void UpDown::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    down_->setGeometry(0, half, width(), height() - half);
}

} // namespace lintavo
