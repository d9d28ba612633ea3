// Checking the values of the typed fields, from the grid's context menu and shortcuts: Check
// Field Values (Ctrl+Shift+V, a window of counts per field), Next and Previous Invalid Value
// (Ctrl+J, Ctrl+Shift+J: the next value that does not decode, its cell's tooltip shown). Long
// work shows the progress window with Cancel.
#pragma once

#include "records/check/FieldCheck.h"

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace lintavo {

class FieldCheckWindow;
class RecordGrid;

class FieldChecker : public QObject {
    Q_OBJECT
public:
    // The actions work in `window` and show in `grid`'s context menu.
    FieldChecker(QWidget* window, RecordGrid* grid);

    QAction* actCheckFieldValues;
    QAction* actNextInvalidValue;
    QAction* actPreviousInvalidValue;

    // Checks every record and shows the counts in the window (made once, brought forward after).
    void CheckFieldValues();
    void NextInvalidValue();
    void PreviousInvalidValue();

    // The window of the last check, while there is one.
    FieldCheckWindow* Window() const;

private:
    void StepToInvalidValue(SearchDirection direction);
    // Whether there are records and fields to check; says why not when there are none.
    bool CanCheck();
    // Makes the cell current, puts the focus into the grid and shows its tooltip.
    void GoToCell(GridCell cell);

    QWidget* owner_;
    RecordGrid* grid_;
    QPointer<FieldCheckWindow> window_;
};

} // namespace lintavo
