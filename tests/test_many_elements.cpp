// Layouts of more than 27 elements: read, shown in the grid, searched, checked, exported (in
// the program and by its command), turned into SQL, imported from a copybook; a layout file
// that gives no keys past 27 reads as it always did; the layout editor never cuts such a
// layout down.
#include "cli/CopybookCommands.h"
#include "cli/GuessCommand.h"
#include "grid/details/ElementDetailsRow.h"
#include "grid/details/LayoutDetailsWindow.h"
#include "records/check/FieldCheck.h"
#include "records/framing/RecordFileLoading.h"
#include "records/model/RecordModel.h"
#include "records/output/RecordExport.h"
#include "records/output/SqlStatement.h"
#include "records/search/RecordSearch.h"
#include "store/Catalogue.h"
#include "store/ElementTypeText.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutDetailsDraft.h"
#include "store/LayoutKeys.h"
#include "store/LayoutLocation.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "editor/window/TfNewFileTypeDescriber.h"
#include "ui/UpDown.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Element k of a generated layout lies at bytes 3k - 2 to 3k and is captioned "Fk".
int StartOf(int k) {
    return 3 * (k - 1) + 1;
}

// Record 0 holds k (modulo 1000) in three digits in element k; record 1 holds "r" and the last
// two digits of k.
QByteArray Value(int record, int k) {
    return record == 0 ? QByteArray::number(k % 1000).rightJustified(3, '0')
                       : "r" + QByteArray::number(k % 100).rightJustified(2, '0');
}

QByteArray Records(int elements) {
    QByteArray data;
    for (int record = 0; record < 2; ++record) {
        for (int k = 1; k <= elements; ++k)
            data += Value(record, k);
        data += "\r\n";
    }
    return data;
}

// The element whose type is zoned: its value in record 1 does not decode.
int TypedElement(int elements) {
    return std::min(30, elements - 1);
}

// A layout file of `elements` elements with every key, element TypedElement a zoned number.
QByteArray LayoutFile(int elements, int numCols = 0) {
    QByteArray general =
        "[General]\r\nNumCols=" + QByteArray::number(numCols ? numCols : elements) + "\r\n";
    QByteArray names = "[ColNames]\r\n", widths = "[ColWidths]\r\n",
               starts = "[ColStartingPoints]\r\n", counts = "[ColNumChars]\r\n";
    for (int k = 1; k <= elements; ++k) {
        const QByteArray n = QByteArray::number(k);
        names += "ElCaption" + n + "=F" + n + "\r\n";
        widths += "ElWidth" + n + "=40\r\n";
        starts += "ElStart" + n + "=" + QByteArray::number(StartOf(k)) + "\r\n";
        counts += "ElNumChars" + n + "=3\r\n";
    }
    ElementType zoned;
    zoned.kind = ElementKind::Zoned;
    zoned.digits = 3;
    zoned.sign = ZonedSign::Unsigned;
    const int typed = TypedElement(elements);
    const QByteArray types = "[ElementTypes]\r\nElement" + QByteArray::number(typed) + "=" +
                             FormatElementTypeEntry({zoned, StartOf(typed), 3}).toUtf8() + "\r\n";
    return general + names + widths + starts + counts + types;
}

Layout ReadLayoutText(const Workspace& workspace, const QByteArray& text) {
    workspace.WriteLayout("T.ini", text);
    IniFile file = OpenLayoutFile(QStringLiteral("T"));
    return ReadLayout(file);
}

std::shared_ptr<const LoadedText> Text(const QByteArray& bytes) {
    return IndexRecordBytes(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                            RecordFormat{}, false);
}

QByteArray Exported(const LoadedText& text, const Layout& layout, ExportFormat format) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    ExportOptions options;
    options.format = format;
    WriteRecords(out, ExportSource{text, layout}, options);
    return bytes;
}

// The fields of a CSV record without quotes (the generated values need none).
QList<QByteArray> CsvLine(const QByteArray& csv, int line) {
    return csv.split('\n').value(line).trimmed().split(',');
}

// Record 1 of an export in JSON Lines: element k's value.
QString JsonValue(const QByteArray& jsonl, int record, int k) {
    const QJsonObject object = QJsonDocument::fromJson(jsonl.split('\n').value(record)).object();
    return object.value(QStringLiteral("F%1").arg(k)).toString();
}

} // namespace

class ManyElementsTest : public QObject {
    Q_OBJECT
private slots:
    void everyPathTakesEveryElement_data();
    void everyPathTakesEveryElement();
    void keysDecideWhatIsCutPast27_data();
    void keysDecideWhatIsCutPast27();
    void detailsSaveWritesEveryElement();
    void detailsWindowOfAThousandElements();
    void editorRefusesToCutALayoutDown();
    void importedCopybookLoads();
    void guessSavesEveryElement();
};

void ManyElementsTest::everyPathTakesEveryElement_data() {
    QTest::addColumn<int>("elements");
    QTest::newRow("28") << 28;
    QTest::newRow("60") << 60;
    QTest::newRow("1000") << 1000;
}

void ManyElementsTest::everyPathTakesEveryElement() {
    QFETCH(int, elements);
    Workspace workspace;
    const Layout layout = ReadLayoutText(workspace, LayoutFile(elements));
    QCOMPARE(layout.CutColumns(), elements);
    QCOMPARE(layout.GridColumns(), elements);
    QCOMPARE(layout.elements.back().start, StartOf(elements));
    QCOMPARE(layout.elements.back().width, 3);
    QCOMPARE(layout.captions.back(), QStringLiteral("F%1").arg(elements));
    QVERIFY(layout.problems.isEmpty());
    const int typed = TypedElement(elements);
    QCOMPARE(layout.types[static_cast<std::size_t>(typed - 1)].kind, ElementKind::Zoned);

    // The grid's cells, past 27 too.
    const std::shared_ptr<const LoadedText> text = Text(Records(elements));
    RecordModel model;
    model.SetColumnCount(layout.GridColumns());
    for (int c = 0; c < layout.GridColumns(); ++c)
        model.SetCaption(c, layout.captions[c]);
    model.SetRecords(text, layout, layout.numCols, true);
    QCOMPARE(model.CutColumns(), elements);
    for (const int k : {1, 27, 28, elements}) {
        if (k == typed)
            continue; // shown decoded
        QCOMPARE(model.DisplayText(0, k - 1), QString::fromLatin1(Value(0, k)));
        QCOMPARE(model.DisplayText(1, k - 1), QString::fromLatin1(Value(1, k)));
    }

    // Find: the first cell holding element 40's text of record 1 (the last element's in smaller
    // layouts), searched in every column and in its own.
    const int sought = std::min(40, elements);
    const Layout shown = model.RecordLayout();
    for (const int column : {-1, sought - 1}) {
        SearchOptions options;
        options.column = column;
        options.matchCase = true;
        const SearchResult found = FindCell(SearchSpace{*text, shown},
                                            SearchPatterns(QString::fromLatin1(Value(1, sought))),
                                            options, GridCell{}, SearchDirection::Forward);
        QCOMPARE(found.cell.row, 1);
        QCOMPARE(found.cell.column, sought - 1);
    }

    // Check Field Values: the zoned element's value of record 1 does not decode.
    const FieldCheck check = CheckFieldValues(*text, shown);
    QCOMPARE(check.elements.size(), std::size_t(elements));
    const FieldValueCounts& counts = check.elements[static_cast<std::size_t>(typed - 1)];
    QVERIFY(counts.checked);
    QCOMPARE(counts.Count(FieldFault::Invalid), std::uint64_t{1});
    QCOMPARE(counts.First(FieldFault::Invalid), 1LL);
    QCOMPARE(check.CheckedElements(), 1);

    // Export from the grid's layout: element 60 (the last in smaller layouts).
    const int exported = std::min(60, elements);
    const QByteArray csv = Exported(*text, shown, ExportFormat::Csv);
    QCOMPARE(CsvLine(csv, 0).size(), elements);
    QCOMPARE(CsvLine(csv, 0).value(exported - 1), QByteArray("F") + QByteArray::number(exported));
    QCOMPARE(CsvLine(csv, 1).value(exported - 1), Value(0, exported));
    // (Record 1's line holds the mark of the value that does not decode, quoted.)
    const QByteArray jsonl = Exported(*text, shown, ExportFormat::JsonLines);
    QCOMPARE(JsonValue(jsonl, 1, exported), QString::fromLatin1(Value(1, exported)));

    // The same by the command.
    workspace.Write("FileTypes.txt", "T\r\n");
    workspace.Write("data.txt", Records(elements));
    const ProgramRun csvRun = RunProgram(workspace, {"export", "--type", "T", "data.txt"});
    QCOMPARE(csvRun.status, 0);
    QCOMPARE(csvRun.out, csv);
    const ProgramRun jsonRun =
        RunProgram(workspace, {"export", "--type", "T", "--format", "jsonl", "data.txt"});
    QCOMPARE(jsonRun.status, 0);
    QCOMPARE(JsonValue(jsonRun.out, 0, exported), QString::fromLatin1(Value(0, exported)));
    QCOMPARE(jsonRun.out, jsonl);
    // The same file read as fixed-length records (the export's record-block path).
    workspace.Write("FileTypes.txt", "T\r\nTF\r\n");
    workspace.WriteLayout("TF.ini", LayoutFile(elements) +
                                        "[Records]\r\nFormat=fixed-crlf\r\n"
                                        "Length=" +
                                        QByteArray::number(3 * elements) + "\r\n");
    const ProgramRun fixedRun = RunProgram(workspace, {"export", "--type", "TF", "data.txt"});
    QCOMPARE(fixedRun.status, 0);
    QCOMPARE(fixedRun.out, csv);

    // SQL names element 60 at its bytes.
    SqlSource source;
    source.table = "t";
    source.path = "*.txt";
    source.layout = layout;
    // (A typed element is read by SQL from fixed-length records only; these are lines.)
    source.layout.types.assign(source.layout.types.size(), ElementType{});
    QVERIFY(SqlRefusal(source.layout).isEmpty());
    const QString sql = SqlStatement(SqlDialect::Spark, source);
    QVERIFY2(sql.contains(QStringLiteral("substring(value, %1, 3) AS `F%2`")
                              .arg(StartOf(exported))
                              .arg(exported)),
             qPrintable(sql.left(400)));
}

void ManyElementsTest::keysDecideWhatIsCutPast27_data() {
    QTest::addColumn<QByteArray>("layoutFile");
    QTest::addColumn<int>("cut");
    QTest::addColumn<QList<int>>("emptyColumns"); // columns (from 1) that show nothing
    // The layout of 27 elements with NumCols 40: the standard readers cut 27, as always.
    QTest::newRow("NumCols 40, keys to 27") << LayoutFile(27, 40) << 27 << QList<int>{28, 33, 40};
    // Captions alone do not cut an element; neither does one of the two position keys.
    QTest::newRow("captions and starts past 27 without counts")
        << LayoutFile(27, 40) + "[ColNames]\r\nElCaption30=X\r\n[ColStartingPoints]\r\n"
                                "ElStart30=88\r\n"
        << 27 << QList<int>{28, 30, 40};
    // An element between cut ones without its keys is cut as nothing.
    QTest::newRow("a gap at 29") << LayoutFile(27, 40) + "[ColStartingPoints]\r\nElStart28=82\r\n"
                                                         "ElStart30=88\r\n[ColNumChars]\r\n"
                                                         "ElNumChars28=3\r\nElNumChars30=3\r\n"
                                 << 30 << QList<int>{29, 31, 40};
    // Keys past NumCols are not read.
    QTest::newRow("keys past NumCols") << LayoutFile(40, 30) << 30 << QList<int>{};
}

void ManyElementsTest::keysDecideWhatIsCutPast27() {
    QFETCH(QByteArray, layoutFile);
    QFETCH(int, cut);
    QFETCH(QList<int>, emptyColumns);
    Workspace workspace;
    // Sections given twice merge as the reader finds them: write the extra keys into the
    // sections the generator made.
    IniFile merged(workspace.Path("merged.ini"), "merged.ini");
    {
        workspace.Write("source.ini", layoutFile);
        QByteArray section;
        for (const QByteArray& line : layoutFile.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.startsWith('['))
                section = trimmed.mid(1, trimmed.size() - 2);
            else if (trimmed.contains('='))
                merged.WriteString(QString::fromLatin1(section),
                                   QString::fromLatin1(trimmed.left(trimmed.indexOf('='))),
                                   QString::fromLatin1(trimmed.mid(trimmed.indexOf('=') + 1)));
        }
        merged.UpdateFile();
    }
    const Layout layout = ReadLayoutText(workspace, workspace.Read("merged.ini"));
    QCOMPARE(layout.CutColumns(), cut);
    QCOMPARE(layout.types.size(), layout.elements.size());
    const std::shared_ptr<const LoadedText> text = Text(Records(40));
    RecordModel model;
    model.SetColumnCount(layout.GridColumns());
    model.SetRecords(text, layout, layout.numCols, true);
    QCOMPARE(model.CutColumns(), cut);
    for (int k = 1; k <= layout.GridColumns(); ++k) {
        if (k <= cut && layout.types[static_cast<std::size_t>(k - 1)].kind != ElementKind::Text)
            continue; // shown decoded
        const bool empty = emptyColumns.contains(k) || k > cut;
        QCOMPARE(model.DisplayText(0, k - 1), empty ? QString() : QString::fromLatin1(Value(0, k)));
    }
    // The export writes the columns cut, as before.
    QCOMPARE(CsvLine(Exported(*text, model.RecordLayout(), ExportFormat::Csv), 1).size(), cut);
}

void ManyElementsTest::detailsSaveWritesEveryElement() {
    Workspace workspace;
    const Layout layout = ReadLayoutText(workspace, LayoutFile(60));
    LayoutDetailsDraft draft = DraftOfLayout(layout);
    QCOMPARE(draft.elements.size(), std::size_t{60});
    draft.elements[59].caption = QStringLiteral("Last");
    draft.elements[59].start = 200;
    draft.elements[44].type.kind = ElementKind::Hex;
    {
        IniFile file = OpenLayoutFile(QStringLiteral("T"));
        QVERIFY(!SaveLayoutDetails(file, draft));
    }
    IniFile again = OpenLayoutFile(QStringLiteral("T"));
    const Layout read = ReadLayout(again);
    QCOMPARE(read.CutColumns(), 60);
    QCOMPARE(read.captions[59], QStringLiteral("Last"));
    QCOMPARE(read.elements[59].start, 200);
    QCOMPARE(read.types[44].kind, ElementKind::Hex);
    QCOMPARE(read.types[29].kind, ElementKind::Zoned);
    QVERIFY(read.problems.isEmpty());
}

void ManyElementsTest::detailsWindowOfAThousandElements() {
    Workspace workspace;
    const Layout layout = ReadLayoutText(workspace, LayoutFile(1000));
    LayoutDetailsWindow window(QStringLiteral("T"), layout);
    QCOMPARE(window.ElementCount(), 1000);
    QCOMPARE(window.Draft(), DraftOfLayout(layout)); // rows not made yet included
    QVERIFY(!window.HasChanges());
    window.SelectElement(600);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(QApplication::focusWidget(), window.Row(600)->edtCaption);
    QVERIFY(window.tblElements->viewport()->rect().contains(
        window.Row(600)->edtCaption->mapTo(window.tblElements->viewport(), QPoint(1, 1))));

    // Tab leaves row 600 for row 601, Shift+Tab for row 599.
    const QList<QWidget*> row600 = window.Row(600)->Controls();
    const auto inRow600 = [&] {
        for (QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
            if (row600.contains(focus))
                return true;
        return false;
    };
    for (int presses = 0; presses < 20 && inRow600(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), window.Row(601)->edtCaption);
    window.Row(600)->edtCaption->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QVERIFY(!inRow600());
    bool in599 = false;
    for (QWidget* focus = QApplication::focusWidget(); focus; focus = focus->parentWidget())
        in599 = in599 || window.Row(599)->Controls().contains(focus);
    QVERIFY(in599);

    // A change in a far row is in the draft; the rows never made keep their values.
    window.Row(600)->edtCaption->setText(QStringLiteral("Changed"));
    LayoutDetailsDraft expected = DraftOfLayout(layout);
    expected.elements[599].caption = QStringLiteral("Changed");
    // A new caption measures the column's width anew.
    QVERIFY(window.Row(600)->spnWidth->value() > 0);
    expected.elements[599].width = window.Row(600)->spnWidth->value();
    QCOMPARE(window.Draft(), expected);
    QVERIFY(window.HasChanges());
}

void ManyElementsTest::editorRefusesToCutALayoutDown() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    // A layout of 60 elements whose type is not in the catalogue (an editor's name check lets it
    // through), and one of NumCols 40 with no keys past 27, which the editor may replace.
    workspace.WriteLayout("Big.ini", LayoutFile(60));
    workspace.WriteLayout("Wide.ini", LayoutFile(27, 40));
    TfNewFileTypeDescriber form;
    form.show();
    form.udNumEls->SetPosition(1);
    QTest::mouseClick(form.btnCreateList, Qt::LeftButton);
    form.edtElement[0]->setText(QStringLiteral("Only"));
    form.ud[0]->SetPosition(4);

    form.edtFileTypeName->setText(QStringLiteral("Big"));
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Error);
    QVERIFY(dialogs.Requests()[0].text.contains("Big.ini describes 60 elements"));
    QVERIFY(dialogs.Requests()[0].text.contains("drop elements 28 to 60"));
    QVERIFY(dialogs.Requests()[0].text.contains("Layout Details (Ctrl+Shift+D"));
    QCOMPARE(workspace.ReadLayout("Big.ini"), LayoutFile(60));
    QVERIFY(!QFileInfo::exists(workspace.Path(CatalogueFileName())));
    QVERIFY(!form.IsUnchanged()); // nothing was saved

    dialogs.Clear();
    form.edtFileTypeName->setText(QStringLiteral("Wide"));
    QTest::mouseClick(form.btnSaveChanges, Qt::LeftButton);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].kind, MessageKind::Information);
    QVERIFY(workspace.ReadLayout("Wide.ini").contains("NumCols=1\r\n"));
}

void ManyElementsTest::importedCopybookLoads() {
    Workspace workspace;
    QByteArray copybook = "       01 WIDE-RECORD.\n";
    for (int k = 1; k <= 60; ++k)
        copybook += "           05 FIELD-" + QByteArray::number(k) +
                    (k == 45 ? " PIC S9(5) COMP-3.\n" : " PIC X(2).\n");
    workspace.Write("wide.cpy", copybook);
    const CommandResult imported =
        RunCopybookCommand({"import-copybook", "--type", "Wide", "wide.cpy"}, "9.9");
    QCOMPARE(imported.status, 0);
    QVERIFY(imported.out.startsWith("Saved file type Wide: 60 elements"));
    IniFile file = OpenLayoutFile(QStringLiteral("Wide"));
    const Layout layout = ReadLayout(file);
    QCOMPARE(layout.CutColumns(), 60);
    QCOMPARE(layout.captions[59], QStringLiteral("FIELD-60"));
    QCOMPARE(layout.elements[44].start, 89);
    QCOMPARE(layout.elements[44].width, 3);
    QCOMPARE(layout.types[44].kind, ElementKind::Packed);
    QCOMPARE(layout.elements[59].start, 92 + 2 * 14);
    QVERIFY(layout.problems.isEmpty());
}

void ManyElementsTest::guessSavesEveryElement() {
    Workspace workspace;
    LayoutGuessResult guess;
    guess.shape.format.kind = RecordFormatKind::Fixed;
    guess.shape.format.length = 80;
    GuessedRecordKind kind;
    for (int k = 1; k <= 40; ++k) {
        GuessedElement element;
        element.start = 2 * k - 1;
        element.length = 2;
        element.caption = QStringLiteral("G%1").arg(k);
        if (k == 35) {
            element.type.type.kind = ElementKind::Packed;
            element.type.type.digits = 3;
        }
        kind.elements.push_back(element);
    }
    guess.kinds.push_back(kind);
    QVERIFY(!SaveGuessProblem(guess, QStringLiteral("Guessed"), false));
    SaveLayoutGuess(guess, QStringLiteral("Guessed"));
    IniFile file = OpenLayoutFile(QStringLiteral("Guessed"));
    const Layout layout = ReadLayout(file);
    QCOMPARE(layout.numCols, 40);
    QCOMPARE(layout.CutColumns(), 40);
    QCOMPARE(layout.captions[39], QStringLiteral("G40"));
    QCOMPARE(layout.elements[39].start, 79);
    QCOMPARE(layout.types[34].kind, ElementKind::Packed);
    QCOMPARE(layout.records.length, 80LL);
    QVERIFY(layout.problems.isEmpty());
}

QTEST_MAIN(ManyElementsTest)
#include "test_many_elements.moc"
