// Check Record Kinds from the grid's context menu and Ctrl+Shift+R: counts the records of each
// kind of the file type's [RecordKinds] and checks its order rule and trailer checks, with the
// progress window and Cancel, and shows the report in a window of its own.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace lintavo {

class KindCheckWindow;
class RecordGrid;

class KindChecker : public QObject {
    Q_OBJECT
public:
    KindChecker(QWidget* window, RecordGrid* grid);

    QAction* actCheckRecordKinds;

    void CheckRecordKinds();
    // The window of the last check, while there is one.
    KindCheckWindow* Window() const;

private:
    QWidget* owner_;
    RecordGrid* grid_;
    QPointer<KindCheckWindow> window_;
};

} // namespace lintavo
