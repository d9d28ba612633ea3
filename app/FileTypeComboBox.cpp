#include "FileTypeComboBox.h"

namespace lintavo {

FileTypeComboBox::FileTypeComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert); // typed text never becomes an entry
    setCompleter(nullptr);
    setDuplicatesEnabled(true);
}

void FileTypeComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Qt makes the clicked entry current only after closing the list: report the closing once
    // that has happened.
    QMetaObject::invokeMethod(this, &FileTypeComboBox::CloseUp, Qt::QueuedConnection);
}

} // namespace lintavo
