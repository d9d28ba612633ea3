// `lintavo guess FILE [--type NAME --save]`: the layout proposed from a data file, printed as a
// table, and with --save written as a file type (its layout file and its catalogue line).
#pragma once

#include "editor/LayoutGuessSave.h"
#include "records/guess/LayoutGuess.h"

#include <QString>


namespace lintavo {

QString GuessUsageText();

// The proposal as the command prints it: a line on the records, then per kind of record a
// table of start, length, type, confidence and three sample values.
QString FormatLayoutGuess(const LayoutGuessResult& guess, const QString& fileName);

} // namespace lintavo
