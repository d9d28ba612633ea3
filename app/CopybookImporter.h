// "New Type from Copybook..." on the grid's context menu: the copybook chosen in the open
// dialog (or a .cpy or .cob file dropped on the main window) is read in the import window, and
// a type saved there is told through Imported.
#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;

namespace lintavo {

class RecordGrid;

class CopybookImporter : public QObject {
    Q_OBJECT
public:
    CopybookImporter(QWidget* window, RecordGrid* grid);

    QAction* actNewTypeFromCopybook;

    // Asks for the copybook in the open dialog, then imports it as Import does.
    void ChooseAndImport();
    // Shows the import window for the copybook at `path` (modal); the name of the type saved,
    // empty when none was.
    QString Import(const QString& path);

    // Whether a file of this name is taken for a copybook when dropped (.cpy or .cob).
    static bool IsCopybookFileName(const QString& path);

signals:
    void Imported(const QString& typeName);

private:
    QWidget* window_;
};

} // namespace lintavo
