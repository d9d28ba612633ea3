/*
 * Puts a check before the closing of a text input dialog: done() hands an accepted text to the
 * callback and stays open when that returns false.
 */
#include "grid/GoToRecordWindow.h"

#include "ui/FocusReturn.h"

#include <QLineEdit>

namespace lintavo {

GoToRecordWindow::GoToRecordWindow(std::function<bool(const QString&)> go, QWidget* parent)
    : QInputDialog(parent), go_(std::move(go)) {
    ReturnFocusWhenHidden(this);
    setObjectName(QStringLiteral("GoToRecordWindow"));
    setInputMode(QInputDialog::TextInput);
}

void GoToRecordWindow::done(int result) {
    if (result == QDialog::Accepted && go_ && !go_(textValue())) {
        // Stays open: the number is selected, so that typing replaces it.
        if (auto* box = findChild<QLineEdit*>()) {
            box->setFocus();
            box->selectAll();
        }
        // Skipping the base call is what keeps the dialog open.
        return;
    }
    QInputDialog::done(result);
}

} // namespace lintavo
