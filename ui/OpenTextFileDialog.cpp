/*
 * Asks the installed handler for a file when there is one, else a QFileDialog, and gives back an
 * absolute path or nothing.
 */
#include "ui/OpenTextFileDialog.h"

#include "ui/FocusReturn.h"

#include <QFileDialog>
#include <QFileInfo>

namespace lintavo {

namespace {

OpenFileHandler& InstalledHandler() {
    static OpenFileHandler handler;
    return handler;
}

std::optional<QString> ShowRealDialog(QWidget* parent) {
    // Made before the dialog and so destroyed after it: the focus goes back once the dialog has
    // gone. A null parent leaves nothing to activate.
    const FocusReturn focusReturn(parent);
    QFileDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("OpenTextFileDialog"));
    // Qt's own dialog: the same on every desktop, and driven the same way under tests.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile also accepts a typed name that does not exist, so the path returned may name no
    // file.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
}

} // namespace

std::optional<QString> ShowOpenTextFileDialog(QWidget* parent) {
    if (InstalledHandler())
        return InstalledHandler()(parent);
    return ShowRealDialog(parent);
}

OpenFileHandler SetOpenFileHandler(OpenFileHandler handler) {
    OpenFileHandler previous = std::move(InstalledHandler());
    InstalledHandler() = std::move(handler);
    return previous;
}

} // namespace lintavo
