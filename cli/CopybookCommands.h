// The copybook commands: `lintavo import-copybook` reads a COBOL copybook into a file type (or
// lists its layout), `lintavo export-copybook` writes a file type's layout as a copybook.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lintavo {

// What a command printed and its exit status: 0 done, 1 a problem reported or a file that could
// not be read or written, 2 bad usage.
struct CommandResult {
    int status = 0;
    QByteArray out; // standard output
    QString err;    // standard error, line by line
};

// "import-copybook" and "export-copybook".
QStringList CopybookCommandNames();
bool IsCopybookCommand(const QString& name);

// Runs the command named by the first argument. Needs a QCoreApplication named "lintavo".
CommandResult RunCopybookCommand(const QStringList& arguments, const QString& version);

QString ImportCopybookUsageText();
QString ExportCopybookUsageText();

} // namespace lintavo
