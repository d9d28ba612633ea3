// Loading a data file with a progress window that appears when the load takes longer than
// half a second and can be cancelled.
#pragma once

#include "LoadedText.h"

class QWidget;

namespace lintavo {

// The loaded file, or nothing when the user cancelled. Raises the load's errors.
std::shared_ptr<const LoadedText> LoadDataFileWithProgress(QWidget* parent, const QString& path);

} // namespace lintavo
