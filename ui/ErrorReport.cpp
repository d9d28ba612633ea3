/*
 * Shows an error's text in a message box with OK, under the application's name.
 */
#include "ui/ErrorReport.h"

#include "ui/MessageDialog.h"

#include <QCoreApplication>

namespace lintavo {

void ReportError(const QString& text) {
    ShowMessage(MessageRequest{MessageKind::Error, QCoreApplication::applicationName(), text,
                               MessageButtons::Ok});
}

} // namespace lintavo
