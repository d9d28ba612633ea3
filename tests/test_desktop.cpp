// What only a window manager does, tried with a real one: minimise and restore (xdotool asks
// openbox), close requests from the title bar's shortcut, and where a framed window stands.
#include "app/CopybookImporter.h"
#include "app/CopybookImportWindow.h"
#include "app/FileTypeComboBox.h"
#include "grid/ExportWindow.h"
#include "grid/RecordExporter.h"
#include "grid/RecordGrid.h"
#include "records/model/RecordModel.h"
#include "ui/Fonts.h"
#include "CopybookText.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"
#include "editor/window/TfNewFileTypeDescriber.h"
#include "rawview/window/TfRawViewOfForm.h"
#include "ui/MessageDialog.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QFileInfo>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Asks the window manager, as a user's click on the title bar's buttons does.
void Xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    QVERIFY2(process.waitForFinished(10000), "xdotool did not finish");
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
}

QString WindowId(const QWidget& window) {
    return QString::number(window.winId());
}

void MinimiseAndRestore(QWidget& window) {
    Xdotool({"windowminimize", "--sync", WindowId(window)});
    QTRY_VERIFY_WITH_TIMEOUT(window.isMinimized(), 10000);
    Xdotool({"windowactivate", "--sync", WindowId(window)});
    QTRY_VERIFY_WITH_TIMEOUT(!window.isMinimized() && window.isActiveWindow(), 10000);
    QTest::qWait(100); // let the restore's events run out
}

QStringList FirstCells(const TfTagFileViewer& window) {
    QStringList cells;
    for (int r = 0; r < window.strgrd->RowCount() - 1; ++r)
        cells << window.strgrd->Records()->CellText(r, 0);
    return cells;
}

} // namespace

class DesktopTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void minimiseAndRestoreKeepTheGrid();
    void rawViewRestoreKeepsTypedText();
    void framedWindowIsCentred();
    void closeRequestAsksAboutUnsavedChanges();
    void editorFrameHasNoMaximise();
    void messageBoxOffersNoMinimiseOrMaximise();
    void keysWorkAfterAnExportsDoneMessage();
    void keysWorkAfterTheCopybookWindowsOk();
};

void DesktopTest::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QString("xcb"));
    SetUpFonts();
}

void DesktopTest::minimiseAndRestoreKeepTheGrid() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("FileTypes.txt", "T\r\nOther\r\n");
    workspace.WriteLayout("T.ini", "[ColStartingPoints]\r\nElStart1=1\r\n");
    workspace.Write("data.txt", "alpha\r\nbeta\r\ngamma\r\ndelta\r\n");
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window, 30000));
    ChooseComboEntry(window.cmbxFileType, 0);
    open.Queue(workspace.Path("data.txt"));
    QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
    const QStringList loaded{"alpha", "beta", "gamma", "delta"};
    QCOMPARE(FirstCells(window), loaded);

    MinimiseAndRestore(window);
    QCOMPARE(FirstCells(window), loaded);
    QCOMPARE(window.lblRecCount->text(), QString("4 Rows"));

    // An entry changed with the arrow keys sets nothing up, also when the window is minimised.
    window.cmbxFileType->setFocus();
    QTest::keyClick(window.cmbxFileType, Qt::Key_Down);
    QCOMPARE(window.cmbxFileType->currentIndex(), 1);
    MinimiseAndRestore(window);
    QCOMPARE(window.FileTypeName, QString("T"));
    QCOMPARE(FirstCells(window), loaded);
    QVERIFY(dialogs.Requests().isEmpty());
}

void DesktopTest::rawViewRestoreKeepsTypedText() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("data.txt", "as read\r\n");
    TfRawViewOfForm form;
    form.RawFileName = workspace.Path("data.txt");
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form, 30000));
    QCOMPARE(form.mmo->Text(), QString("as read\n"));
    form.mmo->setFocus();
    form.mmo->SetCaret(form.mmo->ByteCount());
    QTest::keyClicks(form.mmo, "typed");
    workspace.Write("data.txt", "changed on disk\r\n");
    MinimiseAndRestore(form);
    QCOMPARE(form.mmo->Text(), QString("as read\ntyped"));
    QVERIFY(dialogs.Requests().isEmpty());
}

void DesktopTest::framedWindowIsCentred() {
    Workspace workspace;
    TfTagFileViewer window;
    CentreOnScreen(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window, 30000));
    // openbox frames the window: the frame, title bar included, stands in the middle.
    QTRY_VERIFY_WITH_TIMEOUT(window.frameGeometry() != window.geometry(), 30000);
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    QTRY_VERIFY_WITH_TIMEOUT(
        (window.frameGeometry().center() - screenCentre).manhattanLength() <= 2, 5000);
    QVERIFY(window.frameGeometry().top() < window.geometry().top()); // a title bar above
}

void DesktopTest::closeRequestAsksAboutUnsavedChanges() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form, 30000));
    form.edtElement[0]->setText("changed");
    // Alt+F4: openbox asks the window to close, as its close button does.
    dialogs.Queue(MessageAnswer::No);
    Xdotool({"windowactivate", "--sync", WindowId(form)});
    Xdotool({"key", "alt+F4"});
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.Requests().size(), 1, 10000);
    QCOMPARE(dialogs.Requests()[0].text, QString("There are unsaved changes. Close anyway?"));
    QTest::qWait(200);
    QVERIFY(form.isVisible());
    dialogs.Queue(MessageAnswer::Yes);
    Xdotool({"windowactivate", "--sync", WindowId(form)});
    Xdotool({"key", "alt+F4"});
    QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
    QCOMPARE(dialogs.Requests().size(), 2);
}

namespace {

// The window states a window went through.
class StateWatcher : public QObject {
public:
    explicit StateWatcher(QWidget* window) : window_(window) { window->installEventFilter(this); }
    bool sawMaximised = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::WindowStateChange &&
            (window_->windowState() & Qt::WindowMaximized))
            sawMaximised = true;
        return false;
    }

private:
    QWidget* window_;
};

// The _MOTIF_WM_HINTS words of a window: flags, functions, decorations.
QList<unsigned> MotifHints(const QWidget& window) {
    QProcess process;
    process.start("xprop", {"-id", WindowId(window), "_MOTIF_WM_HINTS"});
    process.waitForFinished(10000);
    const QString said = QString::fromLatin1(process.readAllStandardOutput());
    QList<unsigned> words;
    for (const QString& word : said.section('=', 1).split(',', Qt::SkipEmptyParts))
        words << word.trimmed().toUInt(nullptr, 16);
    return words;
}

} // namespace

// The editor's frame is resizable and has no maximise function: the window manager is asked for
// exactly that, and a maximise it does all the same (a double click on the title bar) is undone.
void DesktopTest::editorFrameHasNoMaximise() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    TfNewFileTypeDescriber form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form, 30000));
    const QList<unsigned> hints = MotifHints(form);
    QVERIFY2(hints.size() >= 3, "no _MOTIF_WM_HINTS");
    constexpr unsigned ResizeFunction = 0x2, MaximiseFunction = 0x10, MaximiseButton = 0x40;
    QVERIFY(hints[1] & ResizeFunction);
    QVERIFY(!(hints[1] & MaximiseFunction));
    QVERIFY(!(hints[2] & MaximiseButton));
    QTRY_VERIFY_WITH_TIMEOUT(form.frameGeometry() != form.geometry(), 30000);
    const QSize size = form.size();

    StateWatcher watcher(&form);
    const QRect frame = form.frameGeometry();
    const QPoint titleBar(frame.center().x(), (frame.top() + form.geometry().top()) / 2);
    Xdotool({"mousemove", "--sync", QString::number(titleBar.x()), QString::number(titleBar.y())});
    // On a busy machine the two clicks can arrive too far apart to count as a double click:
    // the user's way is to click again.
    for (int attempt = 0; attempt < 5 && !watcher.sawMaximised; ++attempt) {
        Xdotool({"click", "--repeat", "2", "--delay", "60", "1"});
        (void)QTest::qWaitFor([&] { return watcher.sawMaximised; }, 3000);
    }
    QVERIFY2(watcher.sawMaximised, "the window manager did not maximise on a double click");
    QTRY_VERIFY_WITH_TIMEOUT(!form.isMaximized() && form.size() == size, 10000);
}

namespace {

// Runs `act` once on the first window of type T that is the active window, polling from the
// event loop (also from inside the modal loops of the windows and boxes shown meanwhile).
template <typename T> void OnceActive(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* shown = qobject_cast<T*>(QApplication::activeWindow());
        if (!shown)
            return;
        timer->stop();
        timer->deleteLater();
        act(shown);
    });
    timer->start();
}

// A real message box (no scripted answer), closed with Enter typed on it through the X server.
void EnterOnTheNextBox(bool& closed) {
    OnceActive<QMessageBox>([&closed](QMessageBox*) {
        Xdotool({"key", "Return"});
        closed = true;
    });
}

// The window's keys reach it without a click: it is the active window, and Alt+O (Open a
// Specific File) typed through the X server asks for a file.
void KeysReach(TfTagFileViewer& window, ScriptedOpenDialog& open) {
    QTRY_VERIFY_WITH_TIMEOUT(window.isActiveWindow(), 10000);
    const int calls = open.Calls();
    Xdotool({"key", "alt+o"});
    QTRY_COMPARE_WITH_TIMEOUT(open.Calls(), calls + 1, 10000);
}

struct LoadedMainWindow {
    Workspace workspace;
    ScriptedOpenDialog open;
    TfTagFileViewer window;
    LoadedMainWindow() {
        workspace.Write("FileTypes.txt", "T\r\n");
        workspace.WriteLayout("T.ini", "[General]\r\nNumCols=1\r\n[ColStartingPoints]\r\n"
                                       "ElStart1=1\r\n[ColNumChars]\r\nElNumChars1=5\r\n");
        workspace.Write("data.txt", "alpha\r\nbeta\r\n");
    }
    bool Load() {
        window.LoadFileTypes();
        window.show();
        if (!QTest::qWaitForWindowActive(&window, 30000))
            return false;
        ChooseComboEntry(window.cmbxFileType, 0);
        open.Queue(workspace.Path("data.txt"));
        QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
        return window.strgrd->Records()->Text() != nullptr;
    }
};

} // namespace

// Our message boxes ask the window manager for no minimise or maximise button nor function, and
// openbox allows no maximising. (openbox keeps minimising allowed for every dialog whatever its
// hints ask, and still draws both buttons: these hints are all a box can say.)
void DesktopTest::messageBoxOffersNoMinimiseOrMaximise() {
    LoadedMainWindow f;
    QVERIFY(f.Load());
    QString allowed;
    QList<unsigned> hints;
    bool closed = false;
    OnceActive<QMessageBox>([&](QMessageBox* box) {
        QProcess xprop;
        xprop.start("xprop", {"-id", WindowId(*box), "_NET_WM_ALLOWED_ACTIONS"});
        xprop.waitForFinished(10000);
        allowed = QString::fromLatin1(xprop.readAllStandardOutput());
        hints = MotifHints(*box);
        Xdotool({"key", "Return"});
        closed = true;
    });
    ShowMessage(MessageKind::Information, "A box of ours.");
    QVERIFY(closed);
    QVERIFY2(allowed.contains("_NET_WM_ACTION_CLOSE"), qPrintable(allowed));
    QVERIFY2(!allowed.contains("_NET_WM_ACTION_MAXIMIZE"), qPrintable(allowed));
    QVERIFY2(hints.size() >= 3, "no _MOTIF_WM_HINTS");
    constexpr unsigned FunctionsGiven = 0x1, MinimiseFunction = 0x8, MaximiseFunction = 0x10,
                       MinimiseButton = 0x20, MaximiseButton = 0x40;
    QVERIFY(hints[0] & FunctionsGiven);
    QVERIFY(!(hints[1] & (MinimiseFunction | MaximiseFunction)));
    QVERIFY(!(hints[2] & (MinimiseButton | MaximiseButton)));
    KeysReach(f.window, f.open);
}

// After an export's done message, twice over, the main window is active again: Ctrl+E opens
// the Export window the second time and Alt+O asks for a file, without a click.
void DesktopTest::keysWorkAfterAnExportsDoneMessage() {
    LoadedMainWindow f;
    QVERIFY(f.Load());
    for (int round = 1; round <= 2; ++round) {
        bool exported = false;
        bool closed = false;
        const QString out = f.workspace.Path(QStringLiteral("out%1.csv").arg(round));
        OnceActive<ExportWindow>([&](ExportWindow* choices) {
            choices->edtFile->setText(out);
            EnterOnTheNextBox(closed);
            QTest::mouseClick(choices->btnExport, Qt::LeftButton);
            exported = true;
        });
        if (round == 1) {
            f.window.Exporter()->actExport->trigger();
        } else {
            // The second export from the keyboard: Ctrl+E reaches the main window.
            QTRY_VERIFY_WITH_TIMEOUT(f.window.isActiveWindow(), 10000);
            Xdotool({"key", "ctrl+e"});
        }
        QTRY_VERIFY_WITH_TIMEOUT(exported && closed, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activeModalWidget(), 10000);
        QVERIFY(QFileInfo::exists(out));
    }
    KeysReach(f.window, f.open);
}

// After New Type from Copybook's OK and its "created" message, the main window is active again.
void DesktopTest::keysWorkAfterTheCopybookWindowsOk() {
    LoadedMainWindow f;
    QVERIFY(f.Load());
    f.workspace.Write("acct.cpy", Fixed({"01  ACCT-REC.", "    05  ACCT-NO  PIC 9(5)."}));
    f.open.Queue(f.workspace.Path("acct.cpy"));
    bool closed = false;
    OnceActive<CopybookImportWindow>([&](CopybookImportWindow* w) {
        EnterOnTheNextBox(closed);
        QTest::mouseClick(w->btnImport, Qt::LeftButton);
    });
    f.window.Importer()->actNewTypeFromCopybook->trigger();
    QVERIFY(closed);
    QCOMPARE(f.window.FileTypeName, QString("ACCT-REC"));
    KeysReach(f.window, f.open);
}

QTEST_MAIN(DesktopTest)
#include "test_desktop.moc"
