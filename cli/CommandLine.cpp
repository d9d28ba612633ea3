/*
 * Turns the program's arguments into a CommandLine value and supplies the help text. Parsing makes
 * one pass from left to right that fills in flags, type name and file, then checks whether the
 * combination makes sense. Nothing is printed or opened here: the first problem found is put in
 * the error field and returned, so a caller has to look at that field before using the others.
 * Options meant for Qt are stepped over, not reported.
 */
#include "cli/CommandLine.h"

#include <QFileInfo>

namespace lintavo {

// Written by hand apart from the parser, so an option added to ParseCommandLine has to be added
// here too.
QString UsageText() {
    return QStringLiteral(
        "Usage: lintavo [--type NAME] [FILE]\n"
        "       lintavo --suggest FILE\n"
        "Shows a fixed-length record file as a grid.\n"
        "  --type NAME     choose the file type NAME of FileTypes.txt\n"
        "  FILE            load FILE (needs --type)\n"
        "  --suggest FILE  open FILE, which has no type yet, in the raw view with its fields\n"
        "                  suggested from its data; a type saved there opens FILE in the grid\n"
        "  --help          show this text\n"
        "  --version       show the program's version\n"
        "Without a display (each with --help): lintavo export, lintavo sql,\n"
        "lintavo check-kinds, lintavo guess, lintavo import-copybook,\n"
        "lintavo export-copybook.\n");
}

namespace {

// Qt's options that take a value.
bool QtOptionWithValue(const QString& option) {
    // Only a whole match counts. "-style fusion" makes the parser skip two arguments, while
    // "-style=fusion" is not in the list and is skipped alone, as it carries its own value.
    static const QStringList withValue{
        QStringLiteral("-platform"),        QStringLiteral("-platformpluginpath"),
        QStringLiteral("-platformtheme"),   QStringLiteral("-plugin"),
        QStringLiteral("-qwindowgeometry"), QStringLiteral("-qwindowicon"),
        QStringLiteral("-qwindowtitle"),    QStringLiteral("-session"),
        QStringLiteral("-display"),         QStringLiteral("-geometry"),
        QStringLiteral("-style"),           QStringLiteral("-stylesheet")};
    return withValue.contains(option);
}

} // namespace

// The list must not contain the program's own name, since the first plain argument is taken as the
// file.
CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine line;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // One dash and at least one more character: Qt's style of option. A lone "-" fails the
        // size test and ends up as a file name.
        if (!optionsEnded && argument.size() > 1 && argument.startsWith(QLatin1Char('-')) &&
            !argument.startsWith(QLatin1String("--"))) {
            if (QtOptionWithValue(argument))
                ++i;
            continue; // the toolkit's own option
        }
        // After "--" every argument is a file name, even one that starts with a dash.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument == QLatin1String("--help")) {
            line.help = true;
        } else if (!optionsEnded && argument == QLatin1String("--version")) {
            line.version = true;
        } else if (!optionsEnded && (argument == QLatin1String("--type") ||
                                     argument.startsWith(QLatin1String("--type=")))) {
            if (argument == QLatin1String("--type")) {
                if (i + 1 >= arguments.size()) {
                    line.error = QStringLiteral("--type needs the name of a file type");
                    return line;
                }
                // The next argument is taken as the name whatever it looks like, and the increment
                // keeps it from being read again as a file.
                line.typeName = arguments[++i];
            } else {
                // 7 is the length of "--type=".
                line.typeName = argument.mid(7);
            }
            // Kept apart from the name, so that "--type=" with nothing after it still counts as
            // given.
            line.typeGiven = true;
        } else if (!optionsEnded && argument == QLatin1String("--suggest")) {
            // Only a flag: the file is picked up as a plain argument, so "FILE --suggest" works as
            // well.
            line.suggest = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) &&
                   argument != QLatin1String("-")) {
            line.error = QStringLiteral("unknown option \"%1\"").arg(argument);
            return line;
        } else if (line.file.isEmpty()) {
            line.file = argument;
        } else {
            line.error =
                QStringLiteral("one file at a time (\"%1\" is one too many)").arg(argument);
            return line;
        }
    }
    // Help and version skip the checks below, but a mistake found during the pass has already
    // returned its error.
    if (line.help || line.version)
        return line;
    if (line.suggest && line.typeGiven) {
        line.error = QStringLiteral("--suggest opens a file that has no type yet; --type goes "
                                    "without it");
        return line;
    }
    if (line.suggest && line.file.isEmpty()) {
        line.error = QStringLiteral("--suggest needs the file to open: --suggest FILE");
        return line;
    }
    // The reverse is allowed: --type without a file passes.
    if (!line.file.isEmpty() && !line.typeGiven && !line.suggest) {
        line.error =
            QStringLiteral("a file is opened with a file type: --type NAME %1").arg(line.file);
        return line;
    }
    if (!line.file.isEmpty() && !QFileInfo::exists(line.file))
        line.error = QStringLiteral("\"%1\": no such file").arg(line.file);
    return line;
}

} // namespace lintavo
