// Texts measured as the grid draws them: the main window's font (Tahoma at 11 pixels), which
// the grid takes, and the room a cell keeps around its text (2 pixels at the left, 5 on a band
// row, 2 at the right of a number, and a little air).
#pragma once

#include <QString>

#include <functional>

namespace lintavo {

// The font the main window and its grid draw with.
inline constexpr int GridFontPixels = 11;
inline constexpr int GridCellMargins = 8;

// The pixels `text` takes in the grid's font.
std::function<int(const QString&)> GridTextAdvance();
// The average advance of a character in the grid's font.
int GridAverageAdvance();

} // namespace lintavo
