// File-type names: how a typed name becomes the name a type is stored under.
#pragma once

#include <QString>

namespace lintavo {

// Removes characters of code 0 to 32 from both ends, folds every run of blanks into one blank
// and replaces every blank by "_". Letter case and other characters are kept.
QString NormaliseFileTypeName(const QString& name);

// Whether a normalised name can name a layout file: it must not contain "/" or "\", must not
// be "." or "..", and must hold no CR, LF or NUL. The empty name is usable (".ini").
bool IsUsableFileTypeName(const QString& normalisedName);

} // namespace lintavo
