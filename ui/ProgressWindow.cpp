/*
 * Builds a progress dialog owned by the caller and moves its bar as the work reports fractions.
 * Reaching the end neither closes nor resets it.
 */
#include "ui/ProgressWindow.h"

#include "resources/Messages.h"
#include "ui/FocusReturn.h"

#include <QLabel>
#include <QProgressDialog>
#include <algorithm>

namespace lintavo {

std::unique_ptr<QProgressDialog> MakeProgressWindow(QWidget* parent, const QString& label,
                                                    const QString& objectName) {
    auto progress = std::make_unique<QProgressDialog>(QString(), QString::fromLatin1(msg::Cancel),
                                                      0, ProgressSteps, parent);
    progress->setObjectName(objectName);
    ReturnFocusWhenHidden(progress.get());
    // A file name or a searched text is shown as it is, never taken for markup.
    auto* text = new QLabel(progress.get());
    text->setTextFormat(Qt::PlainText);
    // The label goes in before its text, since setLabelText writes to the label the dialog holds
    // at that moment.
    progress->setLabel(text);
    progress->setLabelText(label);
    progress->setWindowModality(Qt::ApplicationModal);
    progress->setMinimumDuration(500);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    progress->setValue(0);
    return progress;
}

bool ShowProgress(QProgressDialog& progress, double done) {
    // 0.5 gives step 500 and 1.0 is held at 999. In a modal window setValue also processes pending
    // events, which lets a press of Cancel be seen here.
    progress.setValue(std::clamp(static_cast<int>(done * ProgressSteps), 0, ProgressSteps - 1));
    return !progress.wasCanceled();
}

} // namespace lintavo
