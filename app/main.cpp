#include "TfTagFileViewer.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    // The per-user folder of layout files is named after the program.
    QApplication::setApplicationName(QStringLiteral("lintavo"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/lintavo.png")));
    // The windows are laid out for Tahoma; where it is missing, a condensed face keeps the
    // captions within their labels.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans Condensed"),
                                                          QStringLiteral("DejaVu Sans")});
    lintavo::TfTagFileViewer window;
    lintavo::CentreOnScreen(&window);
    window.show();
    return QApplication::exec();
}
