// The windows are laid out for Tahoma's widths: where no Tahoma is installed, the free Tahoma
// of Debian's fonts-wine (same metrics) is registered for this program, and condensed DejaVu
// faces stand in after it.
#pragma once

#include <QFont>
#include <QStringList>

namespace lintavo {

// Tahoma at a size in pixels, drawn without kerning as the windows' original platform draws
// text: their sizes were laid out for unkerned widths.
QFont TahomaPixels(int pixels);
// Tahoma at a size in points, at 96 dots per inch as the layouts are.
QFont TahomaPoints(int points);

// The Tahoma files registered when no Tahoma is installed.
QStringList TahomaFontFiles();

// Registers the Tahoma files when the system has no Tahoma and sets the fallback faces. Call
// once the application object exists.
void SetUpFonts();

} // namespace lintavo
