// The name a window saves a new file type under: the text of its name box made a file type's
// name by the layout editor's rules. A name that cannot be used is said; a type that exists
// already is replaced only when the user says so. Either way the name box takes the focus.
#pragma once

#include <QString>

#include <optional>

class QLineEdit;

namespace lintavo {

std::optional<QString> TypeNameToSave(QLineEdit& nameBox);

} // namespace lintavo
