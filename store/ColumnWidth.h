// A grid column's width from what its element shows: the widest text of its type (sign, digits,
// decimal point; text and edited pictures a character a byte; hex two digits a byte) and its
// caption, measured by the caller's font. No fonts here: the GUI measures with the grid's font,
// the console with a fixed advance.
#pragma once

#include "store/ElementType.h"

#include <QString>

#include <functional>

namespace lintavo {

// The widest text an element of `length` bytes and `type` shows, in two parts: the characters
// whose widths are known (a number's sign, digits and point, hex digits: "-999999999.99"), and
// the count of free text characters (text, national text, edited pictures), measured at an
// average advance.
struct WidestShown {
    QString exact;
    int freeCharacters = 0;
    bool operator==(const WidestShown&) const = default;
};
WidestShown WidestShownText(const ElementType& type, int length);

// How texts are measured for a column: the pixels of a text, the average advance of a
// character, and the room the cell keeps around its text.
struct ColumnMeasure {
    std::function<int(const QString&)> advance;
    int averageAdvance = 7;
    int margins = 8;

    // Without a font (the console's import): 7 pixels a character, as the grid's default font
    // (Tahoma at 11 pixels) draws digits and most letters within.
    static ColumnMeasure Fixed();
};

// The widest a column is made: wider ones would push the rest of the record off the screen.
inline constexpr int MaxMeasuredColumnWidth = 400;

// The width of the rule the layout editor and the first imports kept: 7 x the larger of the
// caption's length and the byte count.
int CharacterColumnWidth(const QString& caption, int length);

// The column's width in pixels: the widest shown text or the caption, whichever is wider,
// measured, with the margins; never narrower than CharacterColumnWidth, and at most
// MaxMeasuredColumnWidth (when that rule gives more than that too).
int ElementColumnWidth(const QString& caption, const ElementType& type, int length,
                       const ColumnMeasure& measure);

} // namespace lintavo
