// Fields suggested from a file's data: the boundary model, Suggest Fields in the raw view,
// editing the boundaries on the ruler and at the caret, Save as File Type, and a file dropped
// on the main window while no type is chosen.
#include "rawview/suggest/FieldSuggester.h"
#include "rawview/suggest/SaveFileTypeWindow.h"
#include "rawview/textarea/RawTextView.h"
#include "records/guess/BoundarySet.h"
#include "records/guess/LayoutGuess.h"
#include "store/Catalogue.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"
#include "ui/ShortcutsWindow.h"
#include "TestSupport.h"
#include "app/FileTypeComboBox.h"
#include "app/FieldSuggestOpener.h"
#include "grid/RecordGrid.h"
#include "app/TfTagFileViewer.h"
#include "rawview/window/TfRawViewOfForm.h"

#include <QApplication>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <random>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Names, cities, amounts and dates under a header line: the guess cuts it at 8 (blanks after
// the names), 11, 17, 21, 27 and 29 (the date), 36 bytes in all.
QByteArray People() {
    const char* names[] = {"Smith", "Jones",  "Brown",   "Taylor", "Wilson", "Evans",
                           "Thomas", "Roberts", "Walker", "Wright", "Green",  "Hall"};
    const char* cities[] = {"Paris",  "Lyon",  "Nice", "Lille", "Nantes", "Brest",
                            "Metz",   "Tours", "Dijon", "Reims", "Caen",  "Pau"};
    QByteArray text = "NAME      CITY      AMOUNT  DATE    \r\n";
    for (int i = 0; i < 12; ++i)
        text += QString("%1%2%3  2024%4%5\r\n")
                    .arg(names[i], -10)
                    .arg(cities[i], -10)
                    .arg((i * 137 + 5) % 100000, 6, 10, QChar('0'))
                    .arg(i % 12 + 1, 2, 10, QChar('0'))
                    .arg(i % 28 + 1, 2, 10, QChar('0'))
                    .toLatin1();
    return text;
}

const std::vector<int> PeopleBoundaries = {8, 11, 17, 21, 27, 29};

std::vector<int> Positions(const BoundarySet& set) {
    std::vector<int> positions;
    for (const FieldBoundary& boundary : set.Boundaries())
        positions.push_back(boundary.position);
    return positions;
}

GuessedElement Element(int start, int length, GuessedKind kind = GuessedKind::Text,
                       double confidence = 1.0, double startSupport = 1.0) {
    GuessedElement element;
    element.start = start;
    element.length = length;
    element.type.kind = kind;
    element.type.word = kind == GuessedKind::Number ? "number" : "text";
    element.confidence = confidence;
    element.startSupport = startSupport;
    return element;
}

// The raw view of a file, shown (not modal), its text read.
struct OpenView {
    TfRawViewOfForm form;
    explicit OpenView(const QString& path) {
        form.RawFileName = path;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
    }
    RawTextView* View() { return form.mmo; }
    void Suggest() {
        QTest::keyClick(form.mmo, Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_VERIFY(!form.mmo->SuggestedFields().Empty());
    }
    // The centre of byte position p's cell on the ruler, and the x of the line of a boundary
    // there.
    QPoint RulerCell(int p) {
        return QPoint(int(View()->ColumnX(p) + View()->CellWidth() / 2), View()->RulerHeight() / 2);
    }
    QPoint RulerEdge(int p) { return QPoint(int(View()->ColumnX(p)), View()->RulerHeight() / 2); }
};

QString TipAt(RawTextView* view, QPoint point) {
    return view->SuggestedFieldTip(point);
}

} // namespace

class SuggestTest : public QObject {
    Q_OBJECT
private slots:
    void boundaryEdits_data();
    void boundaryEdits();
    void boundariesFromElements();
    void elementsOfEditedFields();
    void guessStopsWhenAsked();
    void suggestFieldsDrawsBoundaries();
    void suggestCancelled();
    void suggestShowsRecordsAsGuessed();
    void suggestOfSeveralKinds();
    void rulerClickAndDrag();
    void boundaryAtCaret();
    void saveAsFileType();
    void saveAsExistingType();
    void saveRefusals();
    void dropWithoutType();
    void openToSuggest();
    void typeListReadAgain();
};

void SuggestTest::boundaryEdits_data() {
    // A record of 10 bytes with boundaries at 4 and 7; an edit, its result, and the fields.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QList<int>>("boundaries");
    QTest::addColumn<QList<int>>("lengths");
    QTest::newRow("add inside") << "add" << 2 << 0 << true << QList<int>{2, 4, 7} << QList<int>{1, 2, 3, 4};
    QTest::newRow("add at the last byte") << "add" << 10 << 0 << true << QList<int>{4, 7, 10} << QList<int>{3, 3, 3, 1};
    QTest::newRow("add at the first byte") << "add" << 1 << 0 << false << QList<int>{4, 7} << QList<int>{3, 3, 4};
    QTest::newRow("add past the end") << "add" << 11 << 0 << false << QList<int>{4, 7} << QList<int>{3, 3, 4};
    QTest::newRow("add twice") << "add" << 4 << 0 << false << QList<int>{4, 7} << QList<int>{3, 3, 4};
    QTest::newRow("remove") << "remove" << 4 << 0 << true << QList<int>{7} << QList<int>{6, 4};
    QTest::newRow("remove none") << "remove" << 5 << 0 << false << QList<int>{4, 7} << QList<int>{3, 3, 4};
    QTest::newRow("toggle on") << "toggle" << 9 << 0 << true << QList<int>{4, 7, 9} << QList<int>{3, 3, 2, 2};
    QTest::newRow("toggle off") << "toggle" << 7 << 0 << true << QList<int>{4} << QList<int>{3, 7};
    QTest::newRow("toggle first byte") << "toggle" << 1 << 0 << false << QList<int>{4, 7} << QList<int>{3, 3, 4};
    QTest::newRow("move right") << "move" << 4 << 6 << true << QList<int>{6, 7} << QList<int>{5, 1, 4};
    QTest::newRow("move past the next") << "move" << 4 << 9 << true << QList<int>{7, 9} << QList<int>{6, 2, 2};
    QTest::newRow("move onto another") << "move" << 4 << 7 << false << QList<int>{4, 7} << QList<int>{3, 3, 4};
    QTest::newRow("move onto itself") << "move" << 4 << 4 << true << QList<int>{4, 7} << QList<int>{3, 3, 4};
    QTest::newRow("move to the first byte") << "move" << 7 << 1 << false << QList<int>{4, 7} << QList<int>{3, 3, 4};
    QTest::newRow("move past the end") << "move" << 7 << 11 << false << QList<int>{4, 7} << QList<int>{3, 3, 4};
    QTest::newRow("move none") << "move" << 5 << 6 << false << QList<int>{4, 7} << QList<int>{3, 3, 4};
}

void SuggestTest::boundaryEdits() {
    QFETCH(QString, edit);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, done);
    QFETCH(QList<int>, boundaries);
    QFETCH(QList<int>, lengths);
    BoundarySet set(10);
    QVERIFY(set.Add(7) && set.Add(4));
    bool result = false;
    if (edit == "add")
        result = set.Add(from);
    else if (edit == "remove")
        result = set.Remove(from);
    else if (edit == "toggle")
        result = set.Toggle(from);
    else
        result = set.Move(from, to);
    QCOMPARE(result, done);
    const std::vector<int> positions = Positions(set);
    QCOMPARE(QList<int>(positions.begin(), positions.end()), boundaries);
    // The fields cover the record from 1 to its width, one after the other.
    QList<int> fieldLengths;
    int next = 1;
    for (const FieldSpan& field : set.Fields()) {
        QCOMPARE(field.start, next);
        next += field.length;
        fieldLengths << field.length;
    }
    QCOMPARE(next, 11);
    QCOMPARE(fieldLengths, lengths);
    // Every byte lies in the field that holds it; none past the width.
    for (int p = 1; p <= 10; ++p) {
        const FieldSpan field = set.Fields()[*set.FieldAt(p)];
        QVERIFY(p >= field.start && p < field.start + field.length);
    }
    QVERIFY(!set.FieldAt(0) && !set.FieldAt(11));
    // A boundary the user added or moved counts as fully supported and as the user's.
    if (edit == "move" && done && from != to)
        QCOMPARE(*set.At(to), (FieldBoundary{to, 1.0, false}));
}

void SuggestTest::boundariesFromElements() {
    // Each boundary keeps the support of the boundary its element starts at; the width is where
    // the last element ends.
    const BoundarySet set = BoundarySet::FromElements(
        {Element(1, 5), Element(6, 3, GuessedKind::Number, 0.5, 0.75), Element(9, 4, {}, 0.5, 0.5)});
    QCOMPARE(set.Width(), 12);
    QCOMPARE(set.Boundaries().size(), std::size_t(2));
    QCOMPARE(set.Boundaries()[0], (FieldBoundary{6, 0.75, true}));
    QCOMPARE(set.Boundaries()[1], (FieldBoundary{9, 0.5, true}));
    // Nothing proposed: nothing to edit.
    QVERIFY(BoundarySet::FromElements({}).Empty());
    BoundarySet none;
    QVERIFY(!none.Add(2) && !none.Toggle(2) && none.Fields().empty());
    // One element: one field, no boundary.
    const BoundarySet one = BoundarySet::FromElements({Element(1, 8)});
    QCOMPARE(one.Fields(), (std::vector<FieldSpan>{{1, 8}}));
}

void SuggestTest::elementsOfEditedFields() {
    const std::vector<GuessedElement> guessed = {Element(1, 4), Element(5, 6, GuessedKind::Number),
                                                 Element(11, 2)};
    BoundarySet set = BoundarySet::FromElements(guessed);
    QVERIFY(set.Move(11, 9));
    // The number kept its start and length: its type stays; the fields around it became
    // text. Captions from the header bytes above each field, FieldN under blanks.
    const std::string header = "ID  AMOUNT  X";
    const std::vector<GuessedElement> elements = ElementsOf(set, guessed, header);
    QCOMPARE(elements.size(), std::size_t(3));
    QCOMPARE(elements[0].caption, QString("ID"));
    QCOMPARE(elements[0].type.kind, GuessedKind::Text);
    QCOMPARE(elements[1].start, 5);
    QCOMPARE(elements[1].length, 4);
    QCOMPARE(elements[1].type.kind, GuessedKind::Text); // 5..8 is no longer the number
    QCOMPARE(elements[1].caption, QString("AMOU"));
    QCOMPARE(elements[2].start, 9);
    QCOMPARE(elements[2].length, 4);
    QCOMPARE(elements[2].caption, QString("NT")); // the header's bytes 9 to 12
    QVERIFY(set.Move(9, 11));
    QVERIFY(set.Remove(5) && set.Add(5));
    const std::vector<GuessedElement> again = ElementsOf(set, guessed);
    QCOMPARE(again[1].type.kind, GuessedKind::Number); // the same span as proposed
    QCOMPARE(again[2].caption, QString("Field3"));     // no header line
}

void SuggestTest::guessStopsWhenAsked() {
    Workspace workspace;
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += QString("%1 ABCDEFGH\r\n").arg(i, 8, 10, QChar('0')).toLatin1();
    workspace.Write("big.txt", big);
    GuessControl control;
    control.stop = true;
    GuessOptions options;
    options.control = &control;
    bool cancelled = false;
    try {
        GuessLayout(workspace.Path("big.txt"), options);
    } catch (const GuessCancelled&) {
        cancelled = true;
    }
    QVERIFY(cancelled);
    // Unstopped, it says how much there is and how far it got.
    GuessControl watched;
    options.control = &watched;
    const LayoutGuessResult guess = GuessLayout(workspace.Path("big.txt"), options);
    QCOMPARE(guess.kinds.size(), std::size_t(1));
    QCOMPARE(watched.total.load(), std::uint64_t(big.size()));
    QVERIFY(watched.done > 0 && watched.done <= watched.total);
}

void SuggestTest::suggestFieldsDrawsBoundaries() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("people.txt", People());
    TfRawViewOfForm::SetColumnsChosen(false);
    OpenView open(workspace.Path("people.txt"));
    RawTextView* view = open.View();
    // The menu offers it, with a key no other entry has; Save as File Type waits for fields.
    std::unique_ptr<QMenu> menu(view->MakeContextMenu());
    auto* suggest = menu->findChild<QAction*>("SuggestFields");
    auto* save = menu->findChild<QAction*>("SaveAsFileType");
    QVERIFY(suggest->isEnabled());
    QVERIFY(!save->isEnabled());
    QCOMPARE(suggest->shortcut(), QKeySequence("Ctrl+Shift+F"));
    for (QAction* action : menu->actions())
        QVERIFY(action == suggest || action->shortcut() != suggest->shortcut());
    // Suggest Fields turns the columns mode on and shows the proposed boundaries.
    open.Suggest();
    QVERIFY(view->ColumnsMode());
    QCOMPARE(Positions(view->SuggestedFields()), PeopleBoundaries);
    QCOMPARE(view->SuggestedFields().Width(), 36);
    QVERIFY(dialogs.Requests().isEmpty());
    menu.reset(view->MakeContextMenu());
    QVERIFY(menu->findChild<QAction*>("SaveAsFileType")->isEnabled());
    // The ruler's tooltip tells the field under it; near a boundary, the boundary's support.
    const QString tip = TipAt(view, open.RulerCell(13));
    QVERIFY2(tip.contains(QString("Field 3, CITY: bytes 11\u201316 (start 11, length 6)")), qPrintable(tip));
    QVERIFY2(tip.contains("text, confidence 100"), qPrintable(tip));
    const QString edge = TipAt(view, open.RulerEdge(21) + QPoint(0, view->RulerHeight() + 20));
    QVERIFY2(edge.startsWith("Boundary at byte 21: 100"), qPrintable(edge));
    QVERIFY2(edge.contains("AMOUNT") && edge.contains("number"), qPrintable(edge));
    QVERIFY(TipAt(view, open.RulerCell(50)).isEmpty()); // past the record
    // The tooltip event shows that text.
    QHelpEvent help(QEvent::ToolTip, open.RulerCell(13), view->viewport()->mapToGlobal(open.RulerCell(13)));
    QApplication::sendEvent(view->viewport(), &help);
    QTRY_COMPARE(QToolTip::text(), tip);
    QToolTip::hideText();
    // F1 lists the keys.
    bool listed = false;
    for (const ShortcutRow& row : ShortcutRowsOf(&open.form))
        listed = listed || (row.keys == "Ctrl+Shift+F" && row.command.startsWith("Suggest Fields"));
    QVERIFY(listed);
}

void SuggestTest::suggestCancelled() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("people.txt", People());
    OpenView open(workspace.Path("people.txt"));
    // Cancel in the progress window: no fields, nothing said, the window goes on.
    int steps = 0;
    const FieldSuggester::ProgressWatcher previous =
        FieldSuggester::SetProgressWatcher([&](QProgressDialog& progress) {
            ++steps;
            QCOMPARE(progress.objectName(), QString("SuggestProgress"));
            QCOMPARE(progress.labelText(), QString("Suggesting fields for people.txt"));
            progress.cancel();
        });
    QVERIFY(!open.form.Suggester()->Suggest());
    FieldSuggester::SetProgressWatcher(previous);
    QVERIFY(steps >= 1);
    QVERIFY(open.View()->SuggestedFields().Empty());
    QVERIFY(!open.form.Suggester()->Guess());
    QVERIFY(dialogs.Requests().isEmpty());
    // Again without Cancel: the fields come.
    QVERIFY(open.form.Suggester()->Suggest());
    QCOMPARE(Positions(open.View()->SuggestedFields()), PeopleBoundaries);
    // An empty file has no fields to suggest: said, nothing shown.
    workspace.Write("empty.txt", "");
    OpenView empty(workspace.Path("empty.txt"));
    QVERIFY(!empty.form.Suggester()->Suggest());
    QCOMPARE(dialogs.Requests().size(), 1);
    QVERIFY(dialogs.Requests()[0].text.endsWith("holds no records: there are no fields to suggest."));
    QVERIFY(empty.View()->SuggestedFields().Empty());
}

void SuggestTest::suggestShowsRecordsAsGuessed() {
    // Records of 18 bytes without line breaks, shown as one line at first: the guess finds
    // their length, and the view shows them one a row under the boundaries.
    Workspace workspace;
    ScriptedDialogs dialogs;
    QByteArray records;
    const char* codes[] = {"AB", "CD", "EF"};
    const char* regions[] = {"north", "south", "east ", "west "};
    std::minstd_rand random(5); // no period in the records but their length
    for (int i = 0; i < 60; ++i)
        records += QByteArray(codes[random() % 3]) +
                   QString("%1").arg(i, 6, 10, QChar('0')).toLatin1() + regions[random() % 4] +
                   "     ";
    workspace.Write("fixed.dat", records);
    OpenView open(workspace.Path("fixed.dat"));
    QCOMPARE(open.View()->LineCount(), 1);
    open.Suggest();
    QVERIFY(open.View()->Format().FixedRows());
    QCOMPARE(open.View()->Format().records.length, 18LL);
    QCOMPARE(open.View()->LineCount(), 60);
    QCOMPARE(Positions(open.View()->SuggestedFields()), (std::vector<int>{3, 9, 14}));
    QCOMPARE(open.View()->SuggestedFields().Width(), 18);
    QVERIFY(dialogs.Requests().isEmpty());
}

void SuggestTest::suggestOfSeveralKinds() {
    // Detail records ("D") outnumber header records ("H") of other columns: the details' fields
    // are shown, the kinds said; saved, the layout is theirs.
    Workspace workspace;
    ScriptedDialogs dialogs;
    QByteArray text;
    const char* colours[] = {"red  ", "blue ", "green"};
    const char* names[] = {"ACME", "GLOBEX", "INITECH"};
    std::minstd_rand random(2);
    for (int i = 0; i < 40; ++i) {
        if (i % 4 == 0)
            text += QString("H%1   %2\n").arg(i, 5, 10, QChar('0')).arg(names[random() % 3], -10).toLatin1();
        else
            text += QString("D%1%2%3\n")
                        .arg(int(random() % 1000000), 8, 10, QChar('0'))
                        .arg(colours[random() % 3])
                        .arg(int(random() % 100), 3, 10, QChar('0'))
                        .toLatin1();
    }
    workspace.Write("kinds.txt", text);
    OpenView open(workspace.Path("kinds.txt"));
    open.Suggest();
    QCOMPARE(Positions(open.View()->SuggestedFields()), (std::vector<int>{2, 10, 15}));
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text,
             QString("The records fall into 2 kinds by their first byte, each with fields of its "
                     "own. The fields of the most common kind (first byte \"D\", 30 records) are "
                     "shown."));
    const LayoutGuessResult proposal = open.form.Suggester()->Proposal();
    QCOMPARE(proposal.kinds.size(), std::size_t(1));
    QCOMPARE(proposal.kinds[0].elements.size(), std::size_t(4));
    QCOMPARE(proposal.kinds[0].elements[1].type.kind, GuessedKind::Number);
}

void SuggestTest::rulerClickAndDrag() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("people.txt", People());
    OpenView open(workspace.Path("people.txt"));
    RawTextView* view = open.View();
    open.Suggest();
    QSignalSpy changed(view, &RawTextView::SuggestedFieldsChanged);
    // A click on a byte adds a boundary there; a second click removes it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, open.RulerCell(4));
    QCOMPARE(Positions(view->SuggestedFields()), (std::vector<int>{4, 8, 11, 17, 21, 27, 29}));
    QVERIFY(!view->SuggestedFields().At(4)->guessed);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, open.RulerCell(4));
    QCOMPARE(Positions(view->SuggestedFields()), PeopleBoundaries);
    // A click on a boundary's line removes it.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, open.RulerEdge(8) + QPoint(1, 0));
    QCOMPARE(Positions(view->SuggestedFields()), (std::vector<int>{11, 17, 21, 27, 29}));
    // A drag moves one: 17 to 19.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, open.RulerEdge(17));
    QMouseEvent move(QEvent::MouseMove, open.RulerEdge(19), view->viewport()->mapToGlobal(open.RulerEdge(19)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, open.RulerEdge(19));
    QCOMPARE(Positions(view->SuggestedFields()), (std::vector<int>{11, 19, 21, 27, 29}));
    // Dragged onto another boundary, it stops before it: none is lost.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, open.RulerEdge(19));
    QMouseEvent onto(QEvent::MouseMove, open.RulerEdge(21), view->viewport()->mapToGlobal(open.RulerEdge(21)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &onto);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, open.RulerEdge(21));
    QCOMPARE(Positions(view->SuggestedFields()), (std::vector<int>{11, 20, 21, 27, 29}));
    // Past the record's end, or on its first byte, a click changes nothing.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, open.RulerCell(40));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, open.RulerCell(1));
    QCOMPARE(Positions(view->SuggestedFields()), (std::vector<int>{11, 20, 21, 27, 29}));
    QCOMPARE(changed.count(), 5);
    // A click below the ruler still places the caret, and changes no boundary.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      QPoint(open.RulerCell(5).x(), view->RulerHeight() + view->RowHeight() / 2));
    QCOMPARE(view->Caret(), std::size_t(4));
    QCOMPARE(changed.count(), 5);
}

void SuggestTest::boundaryAtCaret() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("people.txt", People());
    OpenView open(workspace.Path("people.txt"));
    RawTextView* view = open.View();
    // Before any suggestion there is nothing to edit.
    view->SetColumnsMode(true);
    QVERIFY(!view->ToggleBoundaryAtCaret());
    open.Suggest();
    // Line 2, column 5: Ctrl+B adds a boundary there, again removes it.
    view->SetCaret(view->Document().LineStart(1) + 4);
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(view->SuggestedFields().At(5));
    QTest::keyClick(view, Qt::Key_B, Qt::ControlModifier);
    QVERIFY(!view->SuggestedFields().At(5));
    QCOMPARE(Positions(view->SuggestedFields()), PeopleBoundaries);
    QCOMPARE(view->Text(), QString::fromLatin1(People()).replace("\r\n", "\n")); // typed nothing
}

void SuggestTest::saveAsFileType() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("people.txt", People());
    OpenView open(workspace.Path("people.txt"));
    RawTextView* view = open.View();
    open.Suggest();
    BoundarySet edited = view->SuggestedFields();
    QVERIFY(edited.Remove(8)); // the blanks after the names join them
    view->SetSuggestedFields(edited, view->GuessedElements(), People().left(36).toStdString());
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<SaveFileTypeWindow*>(QApplication::activeModalWidget());
        QVERIFY(window);
        shown = true;
        // The name proposed from the file's, a row a field with the header's words.
        QCOMPARE(window->edtTypeName->text(), QString("people"));
        QCOMPARE(window->tblFields->rowCount(), 6);
        QCOMPARE(window->tblFields->item(0, 4)->text(), QString("NAME"));
        QCOMPARE(window->tblFields->item(1, 4)->text(), QString("CITY"));
        QCOMPARE(window->tblFields->item(2, 4)->text(), QString("Field3"));
        QCOMPARE(window->tblFields->item(3, 3)->text(), QString("number"));
        QVERIFY(!window->edtTypeName->accessibleName().isEmpty());
        QVERIFY(!window->tblFields->accessibleName().isEmpty());
        window->edtTypeName->setText("Customer List");
        window->tblFields->item(3, 4)->setText("  Amount\n");
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
    });
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(shown);
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text, QString("File type Customer_List created."));
    QCOMPARE(open.form.Suggester()->SavedTypeName(), QString("Customer_List"));
    QVERIFY(ReadCatalogueBytes().contains("Customer_List"));
    IniFile file = OpenLayoutFile("Customer_List");
    const Layout layout = ReadLayout(file);
    QCOMPARE(layout.numCols, 6);
    const int starts[] = {1, 11, 17, 21, 27, 29};
    const int lengths[] = {10, 6, 4, 6, 2, 8};
    const QStringList captions = {"NAME", "CITY", "Field3", "Amount", "Field5", "DATE"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(layout.elements[std::size_t(i)].start, starts[i]);
        QCOMPARE(layout.elements[std::size_t(i)].width, lengths[i]);
        QCOMPARE(layout.captions[i], captions[i]);
    }
    QVERIFY(layout.problems.isEmpty());
}

void SuggestTest::saveAsExistingType() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("people.txt", People());
    workspace.Write("FileTypes.txt", "people\r\n");
    workspace.WriteLayout("people.ini", "[General]\r\nNumCols=1\r\n");
    OpenView open(workspace.Path("people.txt"));
    open.Suggest();
    // No: the window stays open with the name, nothing written; Yes: replaced.
    int answered = 0;
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<SaveFileTypeWindow*>(QApplication::activeModalWidget());
        QVERIFY(window);
        dialogs.Queue(MessageAnswer::No);
        QVERIFY(!window->Save());
        QVERIFY(window->isVisible());
        QCOMPARE(dialogs.Requests().last().text,
                 QString("The file type \"people\" exists already. Replace its layout?"));
        QCOMPARE(dialogs.Requests().last().buttons, MessageButtons::YesNo);
        QCOMPARE(workspace.ReadLayout("people.ini"), QByteArray("[General]\r\nNumCols=1\r\n"));
        answered = 1;
        dialogs.Queue(MessageAnswer::Yes);
        QTest::mouseClick(window->btnSave, Qt::LeftButton);
        answered = 2;
    });
    QTest::keyClick(open.View(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(answered, 2);
    IniFile file = OpenLayoutFile("people");
    QCOMPARE(ReadLayout(file).numCols, 7);
    // Listed once.
    QCOMPARE(ReadCatalogueBytes(), QList<QByteArray>{"people"});
}

void SuggestTest::saveRefusals() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("people.txt", People());
    OpenView open(workspace.Path("people.txt"));
    RawTextView* view = open.View();
    open.Suggest();
    // A caption left empty, or a name that cannot name a file: said, nothing saved.
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<SaveFileTypeWindow*>(QApplication::activeModalWidget());
        QVERIFY(window);
        window->tblFields->item(2, 4)->setText("   ");
        QVERIFY(!window->Save());
        QCOMPARE(dialogs.Requests().last().text, QString("Field 3 needs a caption."));
        QCOMPARE(window->tblFields->currentRow(), 2);
        window->tblFields->item(2, 4)->setText("City");
        window->edtTypeName->setText("a/b");
        QVERIFY(!window->Save());
        QVERIFY(dialogs.Requests().last().text.startsWith("The name you entered cannot be used"));
        window->reject();
    });
    QCOMPARE(open.form.Suggester()->SaveAsFileType(), QString());
    QVERIFY(!QFile::exists(workspace.Path("FileTypes.txt")));
    // More fields than the layout editor makes: all of them saved, the 28th on too.
    BoundarySet every = view->SuggestedFields();
    for (int p = 2; p <= 36; ++p)
        every.Add(p);
    view->SetSuggestedFields(every, view->GuessedElements());
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<SaveFileTypeWindow*>(QApplication::activeModalWidget());
        QVERIFY(window);
        QCOMPARE(window->tblFields->rowCount(), 36);
        window->edtTypeName->setText("Every");
        QVERIFY(window->Save());
        window->accept();
    });
    QCOMPARE(open.form.Suggester()->SaveAsFileType(), QString("Every"));
    IniFile file = OpenLayoutFile("Every");
    const Layout layout = ReadLayout(file);
    QCOMPARE(layout.CutColumns(), 36);
    QCOMPARE(layout.elements[35].start, 36);
    QCOMPARE(layout.elements[35].width, 1);
    QCOMPARE(layout.captions[35], QString("Field36"));
}

// Once the raw view opened with its fields suggested is shown (modal): notes the suggested
// boundaries in `suggested`, saves them as the type `name` and closes the view.
static void SaveSuggestedWhenShown(const QString& name, std::vector<int>* suggested) {
    QTimer::singleShot(0, [name, suggested] {
        auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        QTRY_VERIFY(!form->mmo->SuggestedFields().Empty());
        QVERIFY(form->mmo->ColumnsMode());
        *suggested = Positions(form->mmo->SuggestedFields());
        QTimer::singleShot(0, [name] {
            auto* save = qobject_cast<SaveFileTypeWindow*>(QApplication::activeModalWidget());
            QVERIFY(save);
            save->edtTypeName->setText(name);
            QTest::mouseClick(save->btnSave, Qt::LeftButton);
        });
        form->Suggester()->SaveAsFileType();
        form->close();
    });
}

void SuggestTest::dropWithoutType() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("people.txt", People());
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(workspace.Path("people.txt"))});
    auto drop = [&] {
        QDragEnterEvent enter(QPoint(100, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &enter);
        QDropEvent event(QPointF(100, 300), Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(&window, &event);
    };
    // No: the old message, nothing opened.
    dialogs.Queue(MessageAnswer::No);
    drop();
    QCOMPARE(dialogs.Requests().size(), 2);
    QCOMPARE(dialogs.Requests()[0].buttons, MessageButtons::YesNo);
    QVERIFY(dialogs.Requests()[0].text.startsWith("No file type is chosen. Open \"" +
                                                    workspace.Path("people.txt") + "\""));
    QCOMPARE(dialogs.Requests()[1].text, QString("Choose a file type first."));
    QCOMPARE(window.lblRecCount->text(), QString("No Records"));
    // Yes: the raw view with the fields suggested; a type saved there is listed and chosen,
    // and the file opened with it.
    dialogs.Clear();
    std::vector<int> suggested;
    SaveSuggestedWhenShown("People", &suggested);
    drop();
    QCOMPARE(suggested, PeopleBoundaries);
    QCOMPARE(window.cmbxFileType->count(), 1);
    QCOMPARE(window.cmbxFileType->currentText(), QString("People"));
    QCOMPARE(window.FileTypeName, QString("People"));
    QCOMPARE(window.NumberOfColumns, 7);
    QCOMPARE(window.lblRecCount->text(), QString("13 Rows"));
    QCOMPARE(window.DataFilePath(), workspace.Path("people.txt"));
}

// Open File to Suggest Fields (Ctrl+Shift+O, on the grid's context menu): the file chosen opens
// in the raw view with its fields suggested, with or without a type chosen; a type saved there
// is chosen and the file opened with it. Cancelled in the open dialog, nothing happens.
void SuggestTest::openToSuggest() {
    Workspace workspace;
    ScriptedDialogs dialogs;
    ScriptedOpenDialog open;
    workspace.Write("people.txt", People());
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAction* action = window.SuggestOpener()->actOpenToSuggest;
    QVERIFY(window.strgrd->actions().contains(action));
    QCOMPARE(action->shortcut(), QKeySequence("Ctrl+Shift+O"));
    QVERIFY(ShortcutRowsOf(&window).contains(
        ShortcutRow{"Ctrl+Shift+O", "Open File to Suggest Fields... (context menu)"}));
    open.Queue(std::nullopt);
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(open.Calls(), 1);
    QVERIFY(!QApplication::activeModalWidget());

    open.Queue(workspace.Path("people.txt"));
    std::vector<int> suggested;
    SaveSuggestedWhenShown("People", &suggested);
    action->trigger();
    QCOMPARE(suggested, PeopleBoundaries);
    QCOMPARE(open.Calls(), 2);
    QCOMPARE(window.FileTypeName, QString("People"));
    QCOMPARE(window.lblRecCount->text(), QString("13 Rows"));
    QCOMPARE(window.DataFilePath(), workspace.Path("people.txt"));
    QCOMPARE(dialogs.Requests().size(), 1);
    QCOMPARE(dialogs.Requests()[0].text, QString("File type People created."));
}

void SuggestTest::typeListReadAgain() {
    // A type saved from the raw view (View Raw File) is listed when it closes; the type chosen
    // stays chosen, its grid as it was.
    Workspace workspace;
    ScriptedDialogs dialogs;
    workspace.Write("FileTypes.txt", "Books\r\n");
    workspace.WriteLayout("Books.ini", "[General]\r\nNumCols=2\r\n");
    workspace.Write("people.txt", People());
    TfTagFileViewer window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ChooseComboEntry(window.cmbxFileType, 0);
    window.OpenDataFile(workspace.Path("people.txt"));
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<TfRawViewOfForm*>(QApplication::activeModalWidget());
        QVERIFY(form);
        QTRY_VERIFY(form->Suggester()->Suggest());
        QTimer::singleShot(0, [&] {
            auto* save = qobject_cast<SaveFileTypeWindow*>(QApplication::activeModalWidget());
            QVERIFY(save);
            save->edtTypeName->setText("People");
            QTest::mouseClick(save->btnSave, Qt::LeftButton);
        });
        QCOMPARE(form->Suggester()->SaveAsFileType(), QString("People"));
        form->close();
    });
    QTest::mouseClick(window.btnViewRawFile, Qt::LeftButton);
    QCOMPARE(window.cmbxFileType->count(), 2);
    QCOMPARE(window.cmbxFileType->itemText(1), QString("People"));
    QCOMPARE(window.cmbxFileType->currentText(), QString("Books"));
    QCOMPARE(window.FileTypeName, QString("Books"));
    QCOMPARE(window.NumberOfColumns, 2);
    QCOMPARE(window.lblRecCount->text(), QString("13 Rows"));
}

QTEST_MAIN(SuggestTest)
#include "test_suggest.moc"
