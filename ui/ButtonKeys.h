// Enter on a focused push button presses it, in any window, as Space does. Enter in an edit box
// still presses nothing.
#pragma once

class QWidget;

namespace lintavo {

// Lets Enter and Return press every push button of the window while it has the focus.
void LetEnterPressFocusedButtons(QWidget* window);

} // namespace lintavo
