#include "app/FileTypeComboBox.h"

#include <QAbstractItemView>

namespace lintavo {

FileTypeComboBox::FileTypeComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // typed text never becomes an entry
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
}

void FileTypeComboBox::hidePopup() {
    // Qt also calls this when the box is hidden (the window minimised) or disabled, with no
    // list open: only a list that was shown and closes now is a closing.
    const bool wasOpen = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (!wasOpen)
        return;
    // Qt makes the clicked entry current only after closing the list: report the closing once
    // that has happened.
    QMetaObject::invokeMethod(this, &FileTypeComboBox::CloseUp, Qt::QueuedConnection);
}

} // namespace lintavo
