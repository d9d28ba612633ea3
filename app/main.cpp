#include "CommandLine.h"
#include "ConsoleCommands.h"
#include "ErrorReport.h"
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
    const lintavo::CommandLine line = lintavo::ParseCommandLine(arguments);
    if (!line.error.isEmpty()) {
        QTextStream(stderr) << "lintavo: " << line.error << "\n" << lintavo::UsageText();
        return 2;
    }
    if (line.help) {
        QTextStream(stdout) << lintavo::UsageText();
        return 0;
    }
    if (line.version) {
        QTextStream(stdout) << "lintavo " << LINTAVO_VERSION << "\n";
        return 0;
    }
    QApplication application(argc, argv);
    // The per-user folder of layout files is named after the program.
    QApplication::setApplicationName(QStringLiteral("lintavo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lintavo.png")));
    lintavo::SetUpFonts();
    lintavo::TfTagFileViewer window;
    if (line.typeGiven && !window.ChooseFileType(line.typeName)) {
        QTextStream(stderr) << "lintavo: \"" << line.typeName
                            << "\" is not a file type of FileTypes.txt\n";
        return 2;
    }
    lintavo::CentreOnScreen(&window);
    window.show();
    if (!line.file.isEmpty())
        lintavo::RunGuarded([&] { window.OpenDataFile(QFileInfo(line.file).absoluteFilePath()); });
    return QApplication::exec();
}
