// `lintavo guess FILE [--type NAME --save]`: the layout proposed from a data file, printed as a
// table, and with --save written as a file type (its layout file and its catalogue line).
#pragma once

#include "LayoutGuess.h"

#include <QString>

#include <optional>

namespace lintavo {

QString GuessUsageText();

// The proposal as the command prints it: a line on the records, then per kind of record a
// table of start, length, type, confidence and three sample values.
QString FormatLayoutGuess(const LayoutGuessResult& guess, const QString& fileName);

// Why the guess cannot be saved under `typeName` as the layout editor would refuse it (an
// unusable name, a type that exists unless `replace`), or a guess no layout can hold (several
// kinds of records). Nothing when it can.
std::optional<QString> SaveGuessProblem(const LayoutGuessResult& guess, const QString& typeName,
                                        bool replace);

// Writes the layout file of `typeName` (the editor's sections, then [Records] and
// [ElementTypes]) and lists the type in the catalogue when it is not listed yet. Raises the
// file errors.
void SaveLayoutGuess(const LayoutGuessResult& guess, const QString& typeName);

} // namespace lintavo
