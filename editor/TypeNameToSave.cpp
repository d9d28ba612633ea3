/*
 * Turns the text of a name box into the normalised name to save under. An unusable name, or a
 * taken one without a Yes to replacing it, gives nothing and returns the focus to the box.
 */
#include "TypeNameToSave.h"

#include "FileTypeNames.h"
#include "LayoutGuessSave.h"
#include "MessageDialog.h"
#include "Messages.h"

#include <QLineEdit>

namespace lintavo {

std::optional<QString> TypeNameToSave(QLineEdit& nameBox) {
    const QString name = NormaliseFileTypeName(nameBox.text());
    if (name.isEmpty() || !IsUsableFileTypeName(name)) {
        ShowMessage(MessageKind::Warning, QString::fromUtf8(msg::NameNotUsable));
        nameBox.setFocus();
        return std::nullopt;
    }
    if (FileTypeTaken(name) &&
        ShowMessage(MessageKind::Warning, QString::fromUtf8(msg::ReplaceFileType).arg(name),
                    MessageButtons::YesNo) != MessageAnswer::Yes) {
        nameBox.setFocus();
        return std::nullopt;
    }
    return name;
}

} // namespace lintavo
