// Placing windows and fixing their size.
#pragma once

class QWidget;

namespace lintavo {

// Moves the window so that it stands in the middle of its screen.
void CentreOnScreen(QWidget* window);

// Fixes the window's size to its current size: it can be neither enlarged nor shrunk.
void LockSize(QWidget* window);

// Gives the window the system's button-face colour as its background.
void PaintButtonFace(QWidget* window);

} // namespace lintavo
