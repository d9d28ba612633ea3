// The progress window of long work (loading, searching, copying, exporting): a plain-text label,
// Cancel, shown only once the work has taken half a second, modal while it is up.
#pragma once

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace lintavo {

// Steps of the bar: work reports how far it is as a fraction of these.
inline constexpr int ProgressSteps = 1000;

std::unique_ptr<QProgressDialog> MakeProgressWindow(QWidget* parent, const QString& label,
                                                    const QString& objectName);

// Moves the bar to `done` (0 to 1, never quite the end while working); false once Cancel was
// pressed.
bool ShowProgress(QProgressDialog& progress, double done);

} // namespace lintavo
