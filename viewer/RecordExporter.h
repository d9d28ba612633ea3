// Exporting the loaded records from the grid's context menu ("Export...", Ctrl+E): the Export
// window, then the records written with progress and Cancel; a cancelled or failed export
// leaves no partial file and an existing file whole.
#pragma once

#include <QObject>

class QAction;
class QWidget;

namespace lintavo {

class ExportWindow;
class RecordGrid;

class RecordExporter : public QObject {
    Q_OBJECT
public:
    RecordExporter(QWidget* window, RecordGrid* grid);

    QAction* actExport;

    void Export();
    // Writes what the window holds; false when the user cancelled or nothing was written.
    bool Run(const ExportWindow& choices);

private:
    QWidget* window_;
    RecordGrid* grid_;
};

} // namespace lintavo
