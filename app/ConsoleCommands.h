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

// The usage texts of the commands, for --help.
QString ExportUsageText();
QString SqlUsageText();

} // namespace lintavo
