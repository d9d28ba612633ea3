// An up-down spinner bound to the edit box on its left (its buddy). The arrows, and the Up and
// Down keys while the buddy has the focus, change the value by one within the range and write
// it into the buddy as text; a whole number typed into the buddy within the range becomes the
// value, an emptied box the minimum (0), and a keystroke that would make anything else is
// refused. The spinner itself takes no focus.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace lintavo {

class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* Buddy() const { return buddy_; }

    void SetRange(int minimum, int maximum);
    int Minimum() const { return minimum_; }
    int Maximum() const { return maximum_; }

    int Position() const { return position_; }
    // Sets the value (kept within the range) and writes it into the buddy.
    void SetPosition(int position);

    // One step up or down, as an arrow click does.
    void StepBy(int steps);

    QToolButton* UpButton() const { return up_; }
    QToolButton* DownButton() const { return down_; }

signals:
    void PositionChanged(int position);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void TakeBuddyText(const QString& text);

    QLineEdit* buddy_ = nullptr;
    QToolButton* up_;
    QToolButton* down_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
};

} // namespace lintavo
