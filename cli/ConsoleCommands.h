// The commands that run without a window: `lintavo export ...` writes a file's records as CSV,
// TSV or JSON Lines, `lintavo sql ...` prints a statement that reads such files with DuckDB or
// Spark SQL. Both find the file type as the main window does.
#pragma once

#include <QString>
#include <QStringList>

namespace lintavo {

// Whether the arguments after the program's name start with a console command.
bool IsConsoleCommand(const QStringList& arguments);

// Runs the command named by the first argument and returns the exit status: 0 done, 1 a file
// could not be read or written, 2 bad usage. Needs a QCoreApplication named "lintavo" (the
// layout folder is named after it).
int RunConsoleCommand(const QStringList& arguments, const QString& version);

// When the first argument looks like a mistyped command ("exprot": no option, no file of that
// name, a few letters from a command), what to say: the command named and the nearest one.
// Empty otherwise.
QString UnknownCommandText(const QStringList& arguments);

// Writes the text to standard output, every write checked; returns 0, or 1 with the reason on
// standard error when it cannot be written (a full disk, a closed pipe).
int PrintToStandardOutput(const QString& text);

// The usage texts of the commands, for --help.
QString ExportUsageText();
QString SqlUsageText();

} // namespace lintavo
