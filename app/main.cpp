#include "app/DesktopLoader.h"
#include "cli/CommandLine.h"
#include "cli/ConsoleCommands.h"
#include "cli/DisplayCheck.h"
#include "platform/Error.h"
#include "store/FileTypeLookup.h"

#include <QCoreApplication>
#include <QTextStream>

// The program links only the toolkit's core: the commands without a window start without the
// widget and windowing libraries, which the window part (DesktopMain.h) brings when loaded.
int main(int argc, char* argv[]) {
    // Usage errors, --help and --version are answered before the toolkit needs a display.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // `lintavo export ...` and `lintavo sql ...` run without a window or a display.
    if (lintavo::IsConsoleCommand(arguments)) {
        QCoreApplication application(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("lintavo"));
        return lintavo::RunConsoleCommand(arguments, QStringLiteral(LINTAVO_VERSION));
    }
    // Every usage mistake is settled here, before anything needs a display.
    const QString unknownCommand = lintavo::UnknownCommandText(arguments);
    if (!unknownCommand.isEmpty()) {
        QTextStream(stderr) << "lintavo: " << unknownCommand << "\nTry 'lintavo --help'.\n";
        return 2;
    }
    const lintavo::CommandLine line = lintavo::ParseCommandLine(arguments);
    if (!line.error.isEmpty()) {
        QTextStream(stderr) << "lintavo: " << line.error << "\nTry 'lintavo --help'.\n";
        return 2;
    }
    if (line.help)
        return lintavo::PrintToStandardOutput(lintavo::UsageText());
    if (line.version)
        return lintavo::PrintToStandardOutput(QStringLiteral("lintavo %1\n").arg(LINTAVO_VERSION));
    if (line.typeGiven) {
        try {
            if (!lintavo::FindCatalogueEntry(line.typeName)) {
                QTextStream(stderr) << "lintavo: "
                                    << lintavo::UnknownFileTypeText(line.typeName, false) << "\n";
                return 2;
            }
        } catch (const lintavo::Error& error) {
            QTextStream(stderr) << "lintavo: " << error.Text() << "\n";
            return 1;
        }
    }
    if (const std::optional<QString> reason = lintavo::NoDisplayReason(arguments)) {
        QTextStream(stderr) << "lintavo: " << *reason << "\n";
        return 2;
    }
    return lintavo::RunDesktop(argc, argv, line);
}
