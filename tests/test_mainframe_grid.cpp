// Mainframe records in the grid: fixed-length EBCDIC records without line breaks, packed, zoned
// and binary numbers decoded in their cells, invalid values marked with their bytes, tooltips
// that give the type, the bytes and the reason, and what is wrong with the layout or the
// records told once after the load.
#include "app/FileTypeComboBox.h"
#include "grid/FindWindow.h"
#include "grid/RecordFinder.h"
#include "grid/RecordGrid.h"
#include "records/model/CellDescription.h"
#include "records/model/RecordModel.h"
#include "TestSupport.h"
#include "app/TfTagFileViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Three elements of 15-byte records in code page 037: NAME text (1-6), AMOUNT packed 7 digits
// scale 2 (7-10), QTY zoned 3 digits (11-13), DAYS binary 2 bytes (14-15).
QByteArray TypeLayout(const QByteArray& elementTypes) {
    return QByteArray("[General]\r\nNumCols=4\r\n[ColNames]\r\nElCaption1=NAME\r\n"
                      "ElCaption2=AMOUNT\r\nElCaption3=QTY\r\nElCaption4=DAYS\r\n"
                      "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=7\r\nElStart3=11\r\n"
                      "ElStart4=14\r\n[ColNumChars]\r\nElNumChars1=6\r\nElNumChars2=4\r\n"
                      "ElNumChars3=3\r\nElNumChars4=2\r\n[Records]\r\nFormat=fixed\r\n"
                      "Length=15\r\nCodePage=037\r\n[ElementTypes]\r\n") +
           elementTypes;
}

const QByteArray Types = "Element2=packed start=7 length=4 digits=7 scale=2\r\n"
                         "Element3=zoned start=11 length=3 digits=3 sign=trailing\r\n"
                         "Element4=binary start=14 length=2 digits=4\r\n";

// Two whole records and a third cut short after 10 bytes; no line breaks anywhere.
QByteArray Data() {
    return QByteArray::fromHex("E2D4C9E3C840"   // SMITH
                               "0123450C"       // 1234.50
                               "F0F1D2"         // -12
                               "012C"           // 300
                               "D1D6D5C5E240"   // JONES
                               "40404040"       // all blanks
                               "F140F2"         // a blank among the digits
                               "FFFF"           // -1
                               "C2C5D9C74040"   // BERG
                               "0000001D");     // -0.01, then the file ends
}

// Opens data.dat as type T in a fresh main window.
struct Opened {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    TfTagFileViewer window;

    explicit Opened(const QByteArray& layout) {
        workspace.Write("FileTypes.txt", "T\r\n");
        workspace.WriteLayout("T.ini", layout);
        workspace.Write("data.dat", Data());
    }
    bool Load() {
        window.LoadFileTypes(); // the catalogue written after the window was made
        window.show();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        ChooseComboEntry(window.cmbxFileType, 0);
        open.Queue(workspace.Path("data.dat"));
        QTest::mouseClick(window.btnOpenFile, Qt::LeftButton);
        return true;
    }
};

} // namespace

class MainframeGridTest : public QObject {
    Q_OBJECT
private slots:
    void cellsShowDecodedValues_data();
    void cellsShowDecodedValues();
    void faultsAndLeftOutSettingsToldOnce();
    void findWindowFindsShownValues();
};

void MainframeGridTest::cellsShowDecodedValues_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("right");
    QTest::addColumn<int>("status"); // ValueStatus
    QTest::addColumn<QStringList>("tip"); // fragments of the tooltip
    const int valid = int(ValueStatus::Valid);
    const int invalid = int(ValueStatus::Invalid);
    QTest::newRow("EBCDIC text") << 0 << 0 << "SMITH " << false << valid << QStringList{};
    QTest::newRow("packed with its scale")
        << 0 << 1 << "1234.50" << true << valid
        << QStringList{"Type: packed decimal, 7 digits, scale 2, signed", "Bytes in hex: 01 23 45 0C"};
    QTest::newRow("zoned, negative") << 0 << 2 << "-12" << true << valid
                                     << QStringList{"Type: zoned decimal, 3 digits, scale 0",
                                                    "Bytes in hex: F0 F1 D2"};
    QTest::newRow("binary") << 0 << 3 << "300" << true << valid
                            << QStringList{"Type: binary, 4 digits, scale 0, signed, big-endian"};
    QTest::newRow("all blanks: invalid, never empty or zero")
        << 1 << 1 << "\u2717 40 40 40 40" << false << invalid
        << QStringList{"Bytes in hex: 40 40 40 40", "Invalid: all blanks"};
    QTest::newRow("a blank among zoned digits")
        << 1 << 2 << "\u2717 F1 40 F2" << false << invalid << QStringList{"Invalid: "};
    QTest::newRow("binary all 0xFF is minus one") << 1 << 3 << "-1" << true << valid
                                                  << QStringList{"Bytes in hex: FF FF"};
    QTest::newRow("the short last record: its number whole")
        << 2 << 1 << "-0.01" << true << valid << QStringList{"Record 3, bytes 7\u201310"};
    QTest::newRow("the short last record: an element it does not reach is absent")
        << 2 << 2 << "" << false << valid
        << QStringList{"Record 3: past the record's end, not in this record (the record is 10 "
                       "bytes long)"};
}

void MainframeGridTest::cellsShowDecodedValues() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, shown);
    QFETCH(bool, right);
    QFETCH(int, status);
    QFETCH(QStringList, tip);
    const int invalid = int(ValueStatus::Invalid);
    Opened opened(TypeLayout(Types));
    QVERIFY(opened.Load());
    const RecordModel& model = *opened.window.strgrd->Records();
    QCOMPARE(model.rowCount(), 3);
    CellLook look;
    QCOMPARE(model.DisplayText(row, column, &look), shown);
    QCOMPARE(look.rightAligned, right);
    QCOMPARE(int(look.status), status);
    const QString description = DescribeCell(model, row, column);
    for (const QString& fragment : tip)
        QVERIFY2(description.contains(fragment), qPrintable(description));
    // The value itself, whole, is the first line (a narrow column cuts the cell's text); a
    // value that does not decode has none.
    if (status != invalid && !shown.isEmpty())
        QVERIFY2(description.startsWith("Value: " + shown + "\n"), qPrintable(description));
    else
        QVERIFY2(!description.startsWith("Value:"), qPrintable(description));
}

// A stale entry and a cut-short last record: both in one information message after the load,
// and the element whose entry was left out shows its bytes as text.
void MainframeGridTest::faultsAndLeftOutSettingsToldOnce() {
    Opened opened(TypeLayout("Element2=packed start=7 length=5 digits=9 scale=2\r\n"
                         "Element4=binary start=14 length=2 digits=4\r\n"));
    QVERIFY(opened.Load());
    const QList<MessageRequest>& asked = opened.dialogs.Requests();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].kind, MessageKind::Information);
    QVERIFY2(asked[0].text.contains("T.ini, [ElementTypes] Element2: written for bytes 7 to 11, "
                                    "but element 2 now covers bytes 7 to 10"),
             qPrintable(asked[0].text));
    QVERIFY2(asked[0].text.contains("Record 3"), qPrintable(asked[0].text));
    const RecordModel& model = *opened.window.strgrd->Records();
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.Type(1).kind, ElementKind::Text);
    QCOMPARE(model.DisplayText(0, 3), QString("300"));
}

// The Find window finds decoded cells by the text they show: a number by its canonical text,
// EBCDIC text in either case, and the marks of values that do not decode by their mark.
void MainframeGridTest::findWindowFindsShownValues() {
    Opened opened(TypeLayout(Types));
    QVERIFY(opened.Load());
    RecordGrid* grid = opened.window.strgrd;
    QTRY_COMPARE(grid->Records()->rowCount(), 3);
    QStringList notes;
    QList<GridCell> found;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(qobject_cast<FindWindow*>(QApplication::activeModalWidget()));
        auto* find = qobject_cast<FindWindow*>(QApplication::activeModalWidget());
        const auto next = [&](const QString& text) {
            find->edtFindText->setText(text);
            QTest::mouseClick(find->btnFindNext, Qt::LeftButton);
            found << grid->Selection().Current();
            notes << find->lblNote->text();
        };
        next("1234.5");                        // part of the shown "1234.50"
        next(QString::fromUtf8("\u2717"));     // the invalid marks, one after the other,
        next(QString::fromUtf8("\u2717"));     // never the absent element past the short
        next(QString::fromUtf8("\u2717"));     // last record's end
        find->chkWholeField->setChecked(true);
        next("-1");                            // "-12" is not the whole field
        find->chkWholeField->setChecked(false);
        find->chkMatchCase->setChecked(true);
        next("smith");
        find->chkMatchCase->setChecked(false);
        next("smith");
        find->close();
    });
    opened.window.Finder()->actFind->trigger();
    QCOMPARE(found, (QList<GridCell>{{0, 1}, {1, 1}, {1, 2}, {1, 1}, {1, 3}, {1, 3}, {0, 0}}));
    QCOMPARE(notes, (QStringList{"Record 1, AMOUNT", "Record 2, AMOUNT", "Record 2, QTY",
                                 "Record 2, AMOUNT\nPassed the end of the file; went on from the "
                                 "start.",
                                 "Record 2, DAYS",
                                 "Not found",
                                 "Record 1, NAME\nPassed the end of the file; went on from the "
                                 "start."}));
}

QTEST_MAIN(MainframeGridTest)
#include "test_mainframe_grid.moc"
