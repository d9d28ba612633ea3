/*
 * The usable check comes before the taken check, so the replace question is put only about a name
 * that could be saved. The function stores nothing itself: an empty optional tells the caller to
 * leave the save undone.
 */
#include "editor/window/TypeNameToSave.h"

#include "editor/LayoutGuessSave.h"
#include "resources/Messages.h"
#include "store/FileTypeNames.h"
#include "ui/MessageDialog.h"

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
