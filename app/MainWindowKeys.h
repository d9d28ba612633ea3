// Keys of the main window that reach the grid, which takes no part in tabbing: F6 moves the
// focus into the grid and back to where it was, and Ctrl+C and Ctrl+A in the file-type box copy
// and select the grid's cells while the grid shows a selection.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QComboBox;
class QWidget;

namespace lintavo {

class RecordGrid;

class MainWindowKeys : public QObject {
    Q_OBJECT
public:
    MainWindowKeys(QWidget* window, RecordGrid* grid, QComboBox* typeBox);

    QAction* actGridFocus; // F6

    // Into the grid (its first cell made current when none is), or back out of it.
    void ToggleGridFocus();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    RecordGrid* grid_;
    QComboBox* typeBox_;
    QPointer<QWidget> before_; // where the focus was before F6 took it into the grid
};

} // namespace lintavo
