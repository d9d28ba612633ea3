// Check Record Kinds from the grid's context menu and Ctrl+Shift+R: counts the records of each
// kind of the file type's [RecordKinds] and checks its order rule and trailer checks, with the
// progress window and Cancel, and shows the report in a window of its own.
#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QWidget;

namespace lintavo {

class IniFile;
class KindCheckWindow;
class RecordGrid;

class KindChecker : public QObject {
    Q_OBJECT
public:
    KindChecker(QWidget* window, RecordGrid* grid);

    QAction* actCheckRecordKinds;

    // Whether the report was shown (not when there is nothing to check or it was cancelled).
    bool CheckRecordKinds();
    // After a load: when the layout asks for it (checks a copybook import proposed), checks the
    // kinds and shows the report, then marks the layout file so that later loads do not.
    void CheckAtFirstLoad(IniFile& layoutFile);
    // The window of the last check, while there is one.
    KindCheckWindow* Window() const;

private:
    QWidget* owner_;
    RecordGrid* grid_;
    QPointer<KindCheckWindow> window_;
};

} // namespace lintavo
