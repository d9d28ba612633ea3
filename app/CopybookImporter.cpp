/*
 * Adds a menu action to the grid and runs the import window for a copybook. The action leads
 * through ChooseAndImport, where a cancelled dialog ends the matter, to Import, which can also be
 * called directly with a path. Import blocks until the window closes and emits Imported only when
 * it was accepted.
 */
#include "app/CopybookImporter.h"

#include "app/CopybookImportWindow.h"
#include "grid/RecordGrid.h"
#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/OpenTextFileDialog.h"
#include "ui/ShortcutAction.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>

namespace lintavo {

CopybookImporter::CopybookImporter(QWidget* window, RecordGrid* grid)
    : QObject(window),
      actNewTypeFromCopybook(MakeShortcutAction(this, msg::NewTypeFromCopybookAction,
                                                QKeySequence(), "actNewTypeFromCopybook")),
      window_(window) {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    grid->addActions({separator, actNewTypeFromCopybook});
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actNewTypeFromCopybook, &QAction::triggered, this,
            [this] { RunGuarded([this] { ChooseAndImport(); }); });
}

void CopybookImporter::ChooseAndImport() {
    const std::optional<QString> chosen = ShowOpenTextFileDialog(window_);
    if (chosen)
        Import(*chosen);
}

QString CopybookImporter::Import(const QString& path) {
    CopybookImportWindow importWindow(window_, QFileInfo(path).absoluteFilePath());
    if (importWindow.exec() != QDialog::Accepted)
        return {};
    const QString name = importWindow.SavedTypeName();
    // Directly connected slots run before Import returns, so they have finished by the time the
    // caller gets the name.
    emit Imported(name);
    return name;
}

// Only the part after the last dot counts, in upper or lower case: "PAY.V2.CPY" is taken, "cpy" is
// not.
bool CopybookImporter::IsCopybookFileName(const QString& path) {
    const QString suffix = QFileInfo(path).suffix();
    return suffix.compare(QLatin1String("cpy"), Qt::CaseInsensitive) == 0 ||
           suffix.compare(QLatin1String("cob"), Qt::CaseInsensitive) == 0;
}

} // namespace lintavo
