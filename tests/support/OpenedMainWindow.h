// The main window over a workspace that holds one file type, T, and one data file, opened the
// way a user opens it: the window shown, T chosen, the file picked through the Open button; and
// steps taken on its Export window. For the tests that link the program's window (lintavo_app).
#pragma once

#include "app/FileTypeComboBox.h"
#include "grid/ExportWindow.h"
#include "grid/RecordExporter.h"
#include "grid/RecordGrid.h"
#include "records/model/RecordModel.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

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

// Runs `steps` on the Export window once it is shown, and closes it if they leave it open.
inline void WithExportWindow(TfTagFileViewer& window,
                             const std::function<void(ExportWindow&)>& steps) {
    bool ran = false;
    std::function<void()> act = [&] {
        auto* choices = qobject_cast<ExportWindow*>(QApplication::activeModalWidget());
        if (!choices) {
            QTimer::singleShot(10, act);
            return;
        }
        ran = true;
        steps(*choices);
        if (choices->isVisible())
            choices->reject();
    };
    QTimer::singleShot(0, act);
    window.Exporter()->actExport->trigger();
    QVERIFY(ran);
}

} // namespace lintavo::test
