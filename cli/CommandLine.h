// The program's command line: `lintavo [--type NAME] [FILE]` starts with that file type chosen
// (as if picked from the list) and that file loaded; `lintavo --suggest FILE` starts with FILE
// in the raw view, its fields suggested.
#pragma once

#include <QString>
#include <QStringList>

namespace lintavo {

struct CommandLine {
    QString typeName; // empty: none given
    bool typeGiven = false;
    QString file; // empty: none given
    // --suggest: the file (no type needed) opens in the raw view with its fields suggested.
    bool suggest = false;
    bool help = false;
    bool version = false;
    QString error; // bad usage, said on standard error with exit status 2
};

// Reads the arguments after the program's name. Qt's own options (a single dash: -platform NAME,
// -style NAME, ...) are passed over, with their values: the toolkit reads them.
CommandLine ParseCommandLine(const QStringList& arguments);

// The usage text for --help.
QString UsageText();

} // namespace lintavo
