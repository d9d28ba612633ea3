// The file errors of the program, with the texts the user is shown.
#pragma once

#include "platform/Error.h"

namespace lintavo {

// The system's reason for an errno value, as a sentence.
QString SystemReason(int errorNumber);

// "Cannot open file "<full path>". <reason>"
Error CannotOpenFileError(const QString& path, const QString& reason);
// "Cannot read file "<full path>". <reason>": the file was opened but reading it failed.
Error CannotReadFileError(const QString& path, const QString& reason);
// "Cannot create file "<full path>". <reason>"
Error CannotCreateFileError(const QString& path, const QString& reason);
// "Unable to write to <file name as handed in>"
Error UnableToWriteError(const QString& fileName);

} // namespace lintavo
