/*
 * Sets up the application, fonts and main window, applies the command line and runs the event
 * loop, whose result becomes the exit status.
 */
#include "app/DesktopMain.h"

#include "app/FieldSuggestOpener.h"
#include "app/TfTagFileViewer.h"
#include "store/FileTypeLookup.h"
#include "ui/ErrorReport.h"
#include "ui/Fonts.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QTextStream>

#include <type_traits>

// C linkage keeps the exported name unmangled, so the loader's lookup by DesktopMainSymbol finds
// it.
extern "C" __attribute__((visibility("default"))) int
lintavo_desktop_main(int& argc, char** argv, const lintavo::CommandLine& line) {
    QApplication application(argc, argv);
    // The per-user folder of layout files is named after the program.
    QApplication::setApplicationName(QStringLiteral("lintavo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lintavo.png")));
    lintavo::SetUpFonts();
    lintavo::TfTagFileViewer window;
    // An unknown type ends the program with status 2 before the window is ever shown.
    if (line.typeGiven && !window.ChooseFileType(line.typeName)) {
        QTextStream(stderr) << "lintavo: " << lintavo::UnknownFileTypeText(line.typeName, false)
                            << "\n";
        return 2;
    }
    lintavo::CentreOnScreen(&window);
    window.show();
    if (line.suggest)
        lintavo::RunGuarded([&] { window.SuggestOpener()->Open(line.file); });
    else if (!line.file.isEmpty())
        lintavo::RunGuarded([&] { window.OpenDataFile(QFileInfo(line.file).absoluteFilePath()); });
    return QApplication::exec();
}

// The loader casts the looked-up address unchecked, so a signature that drifts from
// DesktopMainFunction has to fail here, at compile time.
static_assert(std::is_same_v<decltype(&lintavo_desktop_main), lintavo::DesktopMainFunction>);
