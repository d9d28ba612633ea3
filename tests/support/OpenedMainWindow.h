// The main window over a workspace that holds one file type, T, and one data file, opened the
// way a user opens it: the window shown, T chosen, the file picked through the Open button.
// For the tests that link the program's window (lintavo_app).
#pragma once

#include "FileTypeComboBox.h"
#include "RecordGrid.h"
#include "RecordModel.h"
#include "TestSupport.h"
#include "TfTagFileViewer.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest>

namespace lintavo::test {

struct OpenedMainWindow {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    TfTagFileViewer window;
    QString dataName;

    OpenedMainWindow(const QByteArray& layout, const QByteArray& data,
                     const QString& name = QStringLiteral("data.txt"))
        : dataName(name) {
        workspace.Write("FileTypes.txt", "T\r\n");
        workspace.WriteLayout("T.ini", layout);
        workspace.Write(dataName, data);
    }
    // Shows the window, chooses T and opens the data file; true once records are loaded and the
    // window is active again.
    bool Load() {
        window.LoadFileTypes();
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        ChooseComboEntry(window.cmbxFileType, 0);
        return OpenAgain();
    }
    // Opens the data file again through the Open button.
    bool OpenAgain() {
        open.Queue(workspace.Path(dataName));
        QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
        QApplication::setActiveWindow(&window);
        return QTest::qWaitForWindowActive(&window) && window.strgrd->Records()->Text() != nullptr;
    }
};

} // namespace lintavo::test
