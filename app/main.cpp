#include "Fonts.h"
#include "TfTagFileViewer.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The per-user folder of layout files is named after the program.
    QApplication::setApplicationName(QStringLiteral("lintavo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lintavo.png")));
    lintavo::SetUpFonts();
    lintavo::TfTagFileViewer window;
    lintavo::CentreOnScreen(&window);
    window.show();
    return QApplication::exec();
}
