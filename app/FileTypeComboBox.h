// The file-type combo box: an edit field with a drop-down list that reports every closing of
// the list, after the entry chosen in it has become the current one. Hiding or disabling the
// box while its list is closed is no closing.
#pragma once

#include <QComboBox>

namespace lintavo {

class FileTypeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit FileTypeComboBox(QWidget* parent = nullptr);

    void hidePopup() override;

signals:
    // The drop-down list has closed (by a choice, the keyboard or a click elsewhere).
    void CloseUp();
};

} // namespace lintavo
