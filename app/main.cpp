#include "CommandLine.h"
#include "ConsoleCommands.h"
#include "DisplayCheck.h"
#include "Error.h"
#include "ErrorReport.h"
#include "FileTypeLookup.h"
#include "Fonts.h"
#include "TfTagFileViewer.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTextStream>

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
    QApplication application(argc, argv);
    // The per-user folder of layout files is named after the program.
    QApplication::setApplicationName(QStringLiteral("lintavo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lintavo.png")));
    lintavo::SetUpFonts();
    lintavo::TfTagFileViewer window;
    if (line.typeGiven && !window.ChooseFileType(line.typeName)) {
        QTextStream(stderr) << "lintavo: " << lintavo::UnknownFileTypeText(line.typeName, false)
                            << "\n";
        return 2;
    }
    lintavo::CentreOnScreen(&window);
    window.show();
    if (!line.file.isEmpty())
        lintavo::RunGuarded([&] { window.OpenDataFile(QFileInfo(line.file).absoluteFilePath()); });
    return QApplication::exec();
}
