/*
 * Puts an action with a shortcut on the grid and opens a chosen file in the raw view with
 * suggestions. The action goes through ChooseAndOpen, which stops when the dialog is cancelled, to
 * Open, which other code can call with a path of its own. Open emits Saved only when the raw view
 * returns a name.
 */
#include "app/FieldSuggestOpener.h"

#include "grid/RecordGrid.h"
#include "rawview/window/TfRawViewOfForm.h"
#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/OpenTextFileDialog.h"
#include "ui/ShortcutAction.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>

namespace lintavo {

FieldSuggestOpener::FieldSuggestOpener(QWidget* window, RecordGrid* grid)
    : QObject(window),
      actOpenToSuggest(MakeShortcutAction(this, msg::OpenToSuggestAction,
                                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
                                          "actOpenToSuggest")),
      window_(window) {
    grid->addAction(actOpenToSuggest);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(actOpenToSuggest, &QAction::triggered, this,
            [this] { RunGuarded([this] { ChooseAndOpen(); }); });
}

void FieldSuggestOpener::ChooseAndOpen() {
    const std::optional<QString> chosen = ShowOpenTextFileDialog(window_);
    if (chosen)
        Open(*chosen);
}

QString FieldSuggestOpener::Open(const QString& path) {
    // Made absolute once, so that the raw view and the slots of Saved get the same path whatever
    // the current folder.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString saved = TfRawViewOfForm::ShowRawViewSuggesting(absolute);
    if (!saved.isEmpty())
        emit Saved(saved, absolute);
    return saved;
}

} // namespace lintavo
