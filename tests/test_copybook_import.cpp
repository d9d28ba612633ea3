// New Type from Copybook: the grid's context menu entry and a copybook dropped on the main
// window, the import window's choices and checks, and the core the command shares.
#include "app/CopybookImporter.h"
#include "app/CopybookImportWindow.h"
#include "app/FileTypeComboBox.h"
#include "editor/CopybookImport.h"
#include "grid/details/DetailsChoices.h"
#include "grid/RecordGrid.h"
#include "store/Catalogue.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"
#include "ui/Fonts.h"
#include "ui/GridTextMeasure.h"
#include "ui/ShortcutsWindow.h"
#include "CopybookText.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Two records: an order (zoned, text, packed, a group that occurs twice, a REDEFINES) and a
// trailer.
QByteArray Orders() {
    return Fixed({
        "01  ORDER-RECORD.",
        "    05  ORDER-NO            PIC 9(5).",
        "    05  CUSTOMER            PIC X(10).",
        "    05  AMOUNT              PIC S9(5)V99 COMP-3.",
        "    05  ORDER-LINE OCCURS 2 TIMES.",
        "        10  QTY             PIC 9(3).",
        "        10  PRICE           PIC S9(3) COMP-3.",
        "    05  ORDER-DATE          PIC X(8).",
        "    05  ORDER-YMD REDEFINES ORDER-DATE.",
        "        10  ORDER-YEAR      PIC 9(4).",
        "        10  ORDER-MD        PIC 9(4).",
        "    05  FLAG                PIC X.",
        "01  TRAILER-RECORD.",
        "    05  TRAILER-COUNT       PIC 9(7).",
        "    05  TRAILER-TOTAL       PIC S9(9)V99 COMP-3.",
    });
}

// Runs `act` on the import window once it is shown (modal).
void OnImportWindow(std::function<void(CopybookImportWindow*)> act) {
    QTimer::singleShot(0, [act] {
        auto* window = qobject_cast<CopybookImportWindow*>(QApplication::activeModalWidget());
        QVERIFY(window);
        act(window);
        if (window->isVisible())
            window->reject();
    });
}

void PressImport(CopybookImportWindow* window) {
    QTest::mouseClick(window->btnImport, Qt::LeftButton);
}

// "start length kind digits scale" of every cut element.
QStringList Elements(const Layout& layout) {
    QStringList out;
    for (int i = 0; i < layout.CutColumns(); ++i) {
        const ElementSpan& e = layout.elements[static_cast<std::size_t>(i)];
        const ElementType& t = layout.types[static_cast<std::size_t>(i)];
        const char* kind = t.kind == ElementKind::Packed  ? "packed"
                           : t.kind == ElementKind::Zoned ? "zoned"
                           : t.kind == ElementKind::Text  ? "text"
                                                          : "other";
        out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                   .arg(layout.captions[i])
                   .arg(e.start)
                   .arg(e.width)
                   .arg(QLatin1String(kind))
                   .arg(t.digits)
                   .arg(t.scale);
    }
    return out;
}

Layout SavedLayout(const QString& name) {
    IniFile file = OpenLayoutFile(name);
    return ReadLayout(file);
}

void Drop(QWidget* window, const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(window, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent event(QPointF(100, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(window, &event);
}

} // namespace

class CopybookImportTest : public QObject {
    Q_OBJECT
private slots:
    void suggestedName_data();
    void suggestedName();
    void nameFollowsTheRecord();
    void menuImports();
    void errorShowsLineAndSavesNothing();
    void existingTypeAsked();
    void droppedCopybook_data();
    void droppedCopybook();
    void everyRecordAsKinds();
    void choicesReadAgain();
    void widthsFitTheValuesInTheGridFont();
};

void CopybookImportTest::suggestedName_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("name");
    QTest::newRow("COBOL name kept") << "PAYROLL-RECORD" << "PAYROLL-RECORD";
    QTest::newRow("blanks as stored") << "  A  B " << "A_B";
    QTest::newRow("no 01 level") << "" << "";
    QTest::newRow("unusable") << ".." << "";
    QTest::newRow("slash") << "A/B" << "";
}

void CopybookImportTest::suggestedName() {
    QFETCH(QString, record);
    QFETCH(QString, name);
    QCOMPARE(SuggestCopybookTypeName(record), name);
}

void CopybookImportTest::nameFollowsTheRecord() {
    Workspace workspace;
    workspace.Write("orders.cpy", Orders());
    CopybookImportWindow window(nullptr, workspace.Path("orders.cpy"));
    QCOMPARE(window.edtTypeName->text(), QString("ORDER-RECORD"));
    QVERIFY(window.cmbxRecord->isEnabled());
    QCOMPARE(window.cmbxRecord->count(), 3); // the two 01 levels, then every record as kinds
    QCOMPARE(window.cmbxRecord->itemText(2), QString("Every record, as record kinds"));
    QCOMPARE(window.lblSummary->text(), QString("Record ORDER-RECORD: 9 element(s), 38 bytes."));
    // No key tells the records apart: the first is read, and the note points to the window's
    // own choice, not to the command's options.
    QVERIFY2(window.mmoProblems->toPlainText().contains(
                 "the first, ORDER-RECORD, is read (the Record box reads another, or every one "
                 "as record kinds)"),
             qPrintable(window.mmoProblems->toPlainText()));
    // The proposal follows the record chosen ...
    window.cmbxRecord->setCurrentIndex(1);
    QCOMPARE(window.edtTypeName->text(), QString("TRAILER-RECORD"));
    QCOMPARE(window.lblSummary->text(), QString("Record TRAILER-RECORD: 2 element(s), 13 bytes."));
    // ... but a name typed is kept.
    window.edtTypeName->setText("Orders");
    window.cmbxRecord->setCurrentIndex(0);
    QCOMPARE(window.edtTypeName->text(), QString("Orders"));
    // Every record as kinds: without 88 levels no key tells them apart, so nothing imports.
    window.cmbxRecord->setCurrentIndex(2);
    QVERIFY(!window.btnImport->isEnabled());
    QVERIFY2(window.mmoProblems->toPlainText().contains("key"), qPrintable(window.mmoProblems->toPlainText()));
    window.cmbxRecord->setCurrentIndex(0);
    QVERIFY(window.btnImport->isEnabled());
    // One record: nothing to choose.
    workspace.Write("one.cpy", Fixed({"01  ONE.", "    05  A  PIC X."}));
    CopybookImportWindow one(nullptr, workspace.Path("one.cpy"));
    QVERIFY(!one.cmbxRecord->isEnabled());
    QCOMPARE(one.edtTypeName->text(), QString("ONE"));
    QCOMPARE(one.mmoProblems->toPlainText(), QString("The copybook was read without a problem."));
}

void CopybookImportTest::menuImports() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("orders.cpy", Orders());
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction* action = window.Importer()->actNewTypeFromCopybook;
    QVERIFY(window.strgrd->actions().contains(action));
    QCOMPARE(window.strgrd->contextMenuPolicy(), Qt::ActionsContextMenu);
    QVERIFY(ShortcutRowsOf(&window).contains(
        ShortcutRow{QString(), "New Type from Copybook... (context menu)"}));

    // Cancelled in the open dialog: no window, nothing saved.
    open.Queue(std::nullopt);
    action->trigger();
    QCOMPARE(open.Calls(), 1);
    QVERIFY(ReadCatalogueBytes().isEmpty());

    // The first record with the defaults: fixed length, code page 037.
    open.Queue(workspace.Path("orders.cpy"));
    OnImportWindow([](CopybookImportWindow* w) {
        // A note is no problem: it is shown, and the import is offered.
        QVERIFY(w->mmoProblems->toPlainText().startsWith("orders.cpy:1: note: 2 records"));
        QVERIFY(w->btnImport->isEnabled());
        QCOMPARE(ChosenValue(w->cmbxCodePage), 37);
        PressImport(w);
    });
    action->trigger();
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text, QString("File type ORDER-RECORD created."));
    QCOMPARE(window.cmbxFileType->currentText(), QString("ORDER-RECORD"));
    QCOMPARE(window.FileTypeName, QString("ORDER-RECORD"));
    QCOMPARE(window.NumberOfColumns, 9);
    Layout layout = SavedLayout("ORDER-RECORD");
    QCOMPARE(Elements(layout), QStringList({
                                   "ORDER-NO 1 5 zoned 5 0",
                                   "CUSTOMER 6 10 text 0 0",
                                   "AMOUNT 16 4 packed 7 2",
                                   "QTY(1) 20 3 zoned 3 0",
                                   "PRICE(1) 23 2 packed 3 0",
                                   "QTY(2) 25 3 zoned 3 0",
                                   "PRICE(2) 28 2 packed 3 0",
                                   "ORDER-DATE 30 8 text 0 0",
                                   "FLAG 38 1 text 0 0",
                               }));
    QCOMPARE(layout.records.kind, RecordFormatKind::Fixed);
    QCOMPARE(layout.records.length, 38);
    QCOMPARE(layout.codePage, 37);
    QVERIFY(layout.problems.isEmpty());

    // The second record, as lines in code page 1047.
    open.Queue(workspace.Path("orders.cpy"));
    OnImportWindow([](CopybookImportWindow* w) {
        w->cmbxRecord->setCurrentIndex(1);
        SelectChoice(w->cmbxCodePage, 1047);
        SelectChoice(w->cmbxRecordFormat, static_cast<int>(RecordFormatKind::Lines));
        PressImport(w);
    });
    action->trigger();
    QCOMPARE(window.cmbxFileType->count(), 2);
    QCOMPARE(window.FileTypeName, QString("TRAILER-RECORD"));
    layout = SavedLayout("TRAILER-RECORD");
    QCOMPARE(Elements(layout), QStringList({"TRAILER-COUNT 1 7 zoned 7 0",
                                            "TRAILER-TOTAL 8 6 packed 11 2"}));
    QCOMPARE(layout.records.kind, RecordFormatKind::Lines);
    QCOMPARE(layout.codePage, 1047);
}

void CopybookImportTest::errorShowsLineAndSavesNothing() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("bad.cpy", Fixed({
                                   "01  BAD-RECORD.",
                                   "    05  GOOD     PIC X(3).",
                                   "    05  BROKEN   PIC Q(3).",
                                   "    05  ALSO-OK  PIC 9(2).",
                               }));
    CopybookImportWindow window(nullptr, workspace.Path("bad.cpy"));
    QVERIFY(window.Reading().problems > 0);
    QVERIFY2(window.mmoProblems->toPlainText().startsWith("bad.cpy:3: "),
             qPrintable(window.mmoProblems->toPlainText()));
    QVERIFY(window.lblSummary->text().startsWith("Nothing can be imported"));
    QVERIFY(!window.btnImport->isEnabled());
    QVERIFY(!window.Import());
    QVERIFY(dialogs.Requests().isEmpty());
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("BAD-RECORD.ini")));
    QVERIFY(ReadCatalogueBytes().isEmpty());

    // A file that cannot be read is said, and no window opens.
    TfTagFileViewer main;
    ScriptedOpenDialog open;
    open.Queue(workspace.Path("missing.cpy"));
    main.Importer()->actNewTypeFromCopybook->trigger();
    QCOMPARE(dialogs.Requests().size(), 1);
    QVERIFY2(dialogs.Requests()[0].text.contains("missing.cpy"),
             qPrintable(dialogs.Requests()[0].text));
    QVERIFY(ReadCatalogueBytes().isEmpty());
}

void CopybookImportTest::existingTypeAsked() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("orders.cpy", Orders());
    workspace.Write("FileTypes.txt", "ORDER-RECORD\r\n");
    const QByteArray old = "[General]\nNumCols=1\n[ColNames]\nElCaption1=Old\n";
    workspace.WriteLayout("ORDER-RECORD.ini", old);
    CopybookImportWindow window(nullptr, workspace.Path("orders.cpy"));
    // No: the old layout stays.
    dialogs.Queue(MessageAnswer::No);
    QVERIFY(!window.Import());
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].buttons, MessageButtons::YesNo);
    QCOMPARE(dialogs.Requests()[0].text,
             QString("The file type \"ORDER-RECORD\" exists already. Replace its layout?"));
    QCOMPARE(workspace.ReadLayout("ORDER-RECORD.ini"), old);
    // Yes: replaced, and listed once.
    dialogs.Clear();
    dialogs.Queue(MessageAnswer::Yes);
    QVERIFY(window.Import());
    QCOMPARE(SavedLayout("ORDER-RECORD").CutColumns(), 9);
    QCOMPARE(ReadCatalogueBytes(), QList<QByteArray>{"ORDER-RECORD"});
    // A layout file no catalogue line names is asked about too, and listed when replaced.
    workspace.WriteLayout("Other.ini", old);
    window.edtTypeName->setText("Other");
    dialogs.Clear();
    dialogs.Queue(MessageAnswer::Yes);
    QVERIFY(window.Import());
    QCOMPARE(dialogs.Requests().size(), 2);
    QCOMPARE(ReadCatalogueBytes(), (QList<QByteArray>{"ORDER-RECORD", "Other"}));
    // A name that cannot name a file is refused before anything is asked.
    window.edtTypeName->setText("a/b");
    dialogs.Clear();
    QVERIFY(!window.Import());
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Warning);
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("a/b.ini")));
}

void CopybookImportTest::droppedCopybook_data() {
    QTest::addColumn<bool>("typeChosen");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("no type chosen, .cpy") << false << "orders.cpy";
    QTest::newRow("a type chosen, .COB") << true << "ORDERS.COB";
}

void CopybookImportTest::droppedCopybook() {
    QFETCH(bool, typeChosen);
    QFETCH(QString, fileName);
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write(fileName, Orders());
    workspace.Write("FileTypes.txt", "Plain\r\n");
    workspace.WriteLayout("Plain.ini", "[General]\nNumCols=1\n");
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    if (typeChosen)
        QVERIFY(window.ChooseFileType("Plain"));
    // Cancelled: nothing saved, nothing opened, nothing asked.
    OnImportWindow([](CopybookImportWindow* w) { QTest::mouseClick(w->btnCancel, Qt::LeftButton); });
    Drop(&window, workspace.Path(fileName));
    QVERIFY(dialogs.Requests().isEmpty());
    QCOMPARE(window.cmbxFileType->count(), 1);
    QVERIFY(window.DataFilePath().isEmpty());
    // Imported: the type is listed and chosen; the copybook is never opened as data.
    QString proposed;
    OnImportWindow([&proposed](CopybookImportWindow* w) {
        proposed = w->edtTypeName->text();
        PressImport(w);
    });
    Drop(&window, workspace.Path(fileName));
    QCOMPARE(proposed, QString("ORDER-RECORD"));
    QCOMPARE(window.cmbxFileType->count(), 2);
    QCOMPARE(window.FileTypeName, QString("ORDER-RECORD"));
    QVERIFY(window.DataFilePath().isEmpty());
    QCOMPARE(dialogs.Requests().size(), 1);
}

// A copybook of three 01 levels told apart by the 88 levels of their first field, imported in
// the window as one type with three kinds of record.
void CopybookImportTest::everyRecordAsKinds() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("batch.cpy", Fixed({"01  HEADER-REC.",
                                        "    05  REC-TYPE        PIC X.",
                                        "        88  IS-HEADER   VALUE 'H'.",
                                        "    05  RUN-DATE        PIC 9(8).",
                                        "01  DETAIL-REC.",
                                        "    05  REC-TYPE        PIC X.",
                                        "        88  IS-DETAIL   VALUE 'D'.",
                                        "    05  AMOUNT          PIC 9(5)V99.",
                                        "01  TRAILER-REC.",
                                        "    05  REC-TYPE        PIC X.",
                                        "        88  IS-TRAILER  VALUE 'T'.",
                                        "    05  REC-COUNT       PIC 9(5)."}));
    CopybookImportWindow window(nullptr, workspace.Path("batch.cpy"));
    QCOMPARE(window.cmbxRecord->count(), 4);
    // A key tells the 01 levels apart (88 levels on their common first field): the window
    // starts with every record as kinds, the type named after the copybook.
    QCOMPARE(window.cmbxRecord->currentIndex(), 3);
    QCOMPARE(window.lblSummary->text(),
             QString("Records HEADER-REC, DETAIL-REC, TRAILER-REC: 6 element(s); record kinds "
                     "HEADER-REC, DETAIL-REC, TRAILER-REC."));
    QCOMPARE(window.edtTypeName->text(), QString("batch"));
    QVERIFY(window.btnImport->isEnabled());
    // One record chosen: its name proposed.
    window.cmbxRecord->setCurrentIndex(1);
    QCOMPARE(window.edtTypeName->text(), QString("DETAIL-REC"));
    window.cmbxRecord->setCurrentIndex(3);
    QCOMPARE(window.edtTypeName->text(), QString("batch"));
    window.edtTypeName->setText("Batch");
    SelectChoice(window.cmbxRecordFormat, static_cast<int>(RecordFormatKind::Lines));
    SelectChoice(window.cmbxCodePage, 0);
    PressImport(&window);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    const Layout layout = SavedLayout("Batch");
    QCOMPARE(layout.kinds.Names(), QStringList({"HEADER-REC", "DETAIL-REC", "TRAILER-REC"}));
    QCOMPARE(layout.kinds.kinds[1].values.size(), std::size_t{1});
}

// The code page gives COMP-5 its order and the record format the longest record: each choice
// reads the copybook again, the note and the import following it.
void CopybookImportTest::choicesReadAgain() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("native.cpy", Fixed({"01  NATIVE-REC.", "    05  N PIC S9(8) COMP-5.",
                                         "    05  T PIC X(32760)."}));
    CopybookImportWindow window(nullptr, workspace.Path("native.cpy"));
    QVERIFY2(window.mmoProblems->toPlainText().startsWith(
                 "native.cpy:2: note: COMP-5 is read big-endian"),
             qPrintable(window.mmoProblems->toPlainText()));
    SelectChoice(window.cmbxCodePage, 0); // the default page: ASCII machines write it
    QVERIFY2(window.mmoProblems->toPlainText().startsWith(
                 "native.cpy:2: note: COMP-5 is read little-endian"),
             qPrintable(window.mmoProblems->toPlainText()));
    // 32,764 bytes: more than an RDW record holds, and nothing to import.
    SelectChoice(window.cmbxRecordFormat, static_cast<int>(RecordFormatKind::Rdw));
    QVERIFY2(window.mmoProblems->toPlainText().contains(
                 "native.cpy:3: T ends at byte 32764, past the 32756 bytes"),
             qPrintable(window.mmoProblems->toPlainText()));
    QVERIFY(!window.btnImport->isEnabled());
    SelectChoice(window.cmbxRecordFormat, static_cast<int>(RecordFormatKind::Fixed));
    QVERIFY(window.btnImport->isEnabled());
    window.edtTypeName->setText("Native");
    QVERIFY(window.Import());
    const Layout layout = SavedLayout("Native");
    QCOMPARE(layout.types[0].kind, ElementKind::Binary);
    QCOMPARE(layout.types[0].order, ByteOrder::Little);
    QVERIFY(layout.types[0].fullRange);
    QCOMPARE(layout.codePage, 0);
}

// The window's import measures each column in the grid's font: a signed packed S9(9)V99 shows
// "-999999999.99" whole (the grid cuts a number with less room than its text and 4 pixels),
// a long caption fits, and one byte of text stays narrow.
void CopybookImportTest::widthsFitTheValuesInTheGridFont() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("acct.cpy", Fixed({
                                    "01  ACCT-REC.",
                                    "    05  T             PIC X.",
                                    "    05  BALANCE       PIC S9(9)V99 COMP-3.",
                                    "    05  LAST-PAYMENT  PIC S9(7)V99.",
                                    "    05  CREDIT-LIMIT-AMOUNT PIC S9(3) COMP-3.",
                                }));
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    open.Queue(workspace.Path("acct.cpy"));
    OnImportWindow([](CopybookImportWindow* w) { PressImport(w); });
    window.Importer()->actNewTypeFromCopybook->trigger();
    const Layout layout = SavedLayout("ACCT-REC");
    QCOMPARE(layout.widths.size(), std::size_t(4));
    const QFontMetrics grid(window.strgrd->font());
    QCOMPARE(window.strgrd->font(), TahomaPixels(GridFontPixels));
    // A one-byte text stays narrow: its caption and a character with the margins.
    QVERIFY2(layout.widths[0] >= 7 && layout.widths[0] < 30, qPrintable(QString::number(layout.widths[0])));
    for (const auto& [column, widest] : {std::pair{1, "-999999999.99"}, {2, "-9999999.99"},
                                         {3, "CREDIT-LIMIT-AMOUNT"}}) {
        const int width = layout.widths[static_cast<std::size_t>(column)];
        QVERIFY2(width >= grid.horizontalAdvance(QString::fromLatin1(widest)) + 4,
                 qPrintable(QString::number(width)));
        QVERIFY(width <= 400);
    }
}

QTEST_MAIN(CopybookImportTest)
#include "test_copybook_import.moc"
