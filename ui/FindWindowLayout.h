// What the program's Find windows share beside their own options: the note line under the
// options and the Find Next, Find Previous and Close buttons, laid out and wired alike.
#pragma once

#include <functional>

class QDialog;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace lintavo {

struct FindWindowParts {
    QPushButton* findNext;
    QPushButton* findPrevious;
    QPushButton* close;
    QLabel* note;
};

// Makes the buttons and the note line (named btnFindNext, btnFindPrevious, btnClose, lblNote),
// lays out `form` (the window's options), the note and the buttons in `window`, and wires them:
// Find Next and Find Previous call `search` (forward or not), enabled while `text` holds
// something; Find Next is the default button; Close rejects the window.
FindWindowParts LayOutFindWindow(QDialog* window, QFormLayout* form, QLineEdit* text,
                                 std::function<void(bool forward)> search);

} // namespace lintavo
