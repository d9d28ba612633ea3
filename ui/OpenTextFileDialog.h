// The file-open dialog. It asks for no encoding: every file type says how its bytes are read
// (its code page), so a choice here would mean nothing. Its handler can be replaced (tests
// choose a file through a scripted handler).
#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace lintavo {

using OpenFileHandler = std::function<std::optional<QString>(QWidget* parent)>;

// Shows the dialog modally; the chosen file's full path, or nothing when cancelled.
std::optional<QString> ShowOpenTextFileDialog(QWidget* parent);

// Installs a handler that answers instead of the real dialog; an empty one restores it.
OpenFileHandler SetOpenFileHandler(OpenFileHandler handler);

} // namespace lintavo
