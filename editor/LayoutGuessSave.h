// A proposed layout (`lintavo guess --save`, or the raw view's Save as File Type) saved as a file
// type, as the layout editor saves one: its layout file and its line in the catalogue.
#pragma once

#include "records/guess/LayoutGuess.h"
#include "store/ColumnWidth.h"

#include <QString>

#include <optional>

namespace lintavo {

// Whether the normalised name is a type already: listed in the catalogue or with a layout file.
bool FileTypeTaken(const QString& name);

// Why no layout can hold the guess (several kinds of records), or nothing.
std::optional<QString> GuessLayoutProblem(const LayoutGuessResult& guess);

// Why the guess cannot be saved under `typeName` as the layout editor would refuse it (an
// unusable name, a type that exists unless `replace`), or a guess no layout can hold (several
// kinds of records). Nothing when it can.
std::optional<QString> SaveGuessProblem(const LayoutGuessResult& guess, const QString& typeName,
                                        bool replace);

// Writes the layout file of `typeName` (the standard sections with every element, past the 27th
// too, then [Records] and [ElementTypes]) and lists the type in the catalogue when it is not listed yet. Raises the
// file errors. The columns' widths are measured by `measure` (see ElementColumnWidth).
void SaveLayoutGuess(const LayoutGuessResult& guess, const QString& typeName,
                     const ColumnMeasure& measure = ColumnMeasure::Fixed());

} // namespace lintavo
