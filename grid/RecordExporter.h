// Exporting the loaded records from the grid's context menu ("Export...", Ctrl+E): the Export
// window, then the records written with progress and Cancel; a cancelled or failed export
// leaves no partial file and an existing file whole. A file that exists is replaced only when
// the user agrees; the data file the grid shows, a folder, a pipe or a device never are.
#pragma once

#include "grid/ExportWindow.h"

#include <QObject>
#include <functional>

class QAction;
class QWidget;

namespace lintavo {

class RecordGrid;

class RecordExporter : public QObject {
    Q_OBJECT
public:
    // `dataFilePath` tells which file the grid shows.
    RecordExporter(QWidget* window, RecordGrid* grid, std::function<QString()> dataFilePath = {});

    QAction* actExport;

    void Export();
    // Checks the window's file and writes what the window holds; false when the user cancelled,
    // declined or nothing was written. Messages stand in front of the window.
    bool Run(ExportWindow& choices);

private:
    // Whether the chosen file may be written, asking before an existing file is replaced.
    bool MayWrite(const ExportWindow& choices, const QString& path) const;

    QWidget* window_;
    RecordGrid* grid_;
    std::function<QString()> dataFilePath_;
    ExportChoices remembered_; // for the session
};

} // namespace lintavo
