// How much a copybook's items take: records longer than their format holds, or of more
// elements than a layout is made with, refused at once with the line that makes them so;
// a REDEFINES longer than the item it redefines taking the longest; the digit positions of
// edited pictures as the list and the layout give them.
#include "cli/CopybookCommands.h"
#include "store/copybook/CopybookLayout.h"
#include "store/copybook/CopybookPicture.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QtTest>

using namespace lintavo;

namespace {

QString Fixed(const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += QStringLiteral("       ") + line + QLatin1Char('\n');
    return text;
}

CopybookLayout Read(const QString& text, RecordFormatKind format,
                    std::vector<CopybookProblem>& problems) {
    CopybookOptions options;
    options.format = format;
    return ReadCopybookText(text, QStringLiteral("s.cpy"), {}, options, problems);
}

QStringList Said(const std::vector<CopybookProblem>& problems, bool notes) {
    QStringList out;
    for (const CopybookProblem& p : problems)
        if (p.isNote == notes)
            out << QStringLiteral("%1: %2").arg(p.line).arg(p.text);
    return out;
}

// The list's row of an item, blanks squeezed.
QString Row(const CopybookLayout& layout, const QString& name) {
    for (const QString& line : FormatCopybookList(layout).split('\n')) {
        const QString s = line.simplified();
        if (s.section(' ', 1, 1) == name)
            return s;
    }
    return {};
}

const CopybookElement* Element(const CopybookLayout& layout, const QString& caption) {
    for (const CopybookElement& e : layout.elements)
        if (e.caption == caption)
            return &e;
    return nullptr;
}

} // namespace

class CopybookSizesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("lintavo")); }
    void recordLimits_data();
    void recordLimits();
    void refusedByTheCommand();
    void longerRedefines();
    void editedDigits_data();
    void editedDigits();
    void picturesTooLongOrRepeatedTwice();
};

void CopybookSizesTest::recordLimits_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("line");     // 0: read
    QTest::addColumn<QString>("says"); // the problem, or the record's length when read

    const QStringList big{"01 R.", "05 A PIC X.", "05 T PIC X(2000) OCCURS 2000000."};
    QTest::newRow("a table past 2 GB")
        << big << int(RecordFormatKind::Fixed) << 3
        << "T ends at byte 4000000001, past the 2147483647 bytes a fixed-length record holds; "
           "nothing is placed";
    QTest::newRow("lines hold as much")
        << big << int(RecordFormatKind::Lines) << 3
        << "T ends at byte 4000000001, past the 2147483647 bytes a line holds";
    QTest::newRow("nested tables far past every limit")
        << QStringList{"01 R.", "05 O OCCURS 2000000.", "10 I OCCURS 2000000.", "15 B PIC X."}
        << int(RecordFormatKind::Fixed) << 2 << "O ends at byte 4000000000000, past the";
    const QStringList rdw{"01 R.", "05 A PIC X(30000).", "05 G.", "10 B PIC X(2756).",
                          "10 C PIC X."};
    QTest::newRow("an RDW record one byte too long")
        << rdw << int(RecordFormatKind::Rdw) << 5
        << "C ends at byte 32757, past the 32756 bytes a record holds after its RDW (32760 "
           "with it)";
    QTest::newRow("blocked RDW records alike")
        << rdw << int(RecordFormatKind::Bdw) << 5 << "C ends at byte 32757";
    QTest::newRow("the same fixed") << rdw << int(RecordFormatKind::Fixed) << 0 << "32757";
    QTest::newRow("an RDW record at its longest")
        << QStringList{"01 R.", "05 A PIC X(30000).", "05 B PIC X(2756)."}
        << int(RecordFormatKind::Rdw) << 0 << "32756";
    QTest::newRow("more elements than a layout is made with")
        << QStringList{"01 R.", "05 O OCCURS 1000.", "10 I OCCURS 101.", "15 B PIC X."}
        << int(RecordFormatKind::Fixed) << 3
        << "I makes 101000 elements, more than the 100000 a layout is made with; nothing is "
           "placed";
    QTest::newRow("elements at the limit")
        << QStringList{"01 R.", "05 O OCCURS 1000.", "10 I OCCURS 100.", "15 B PIC X."}
        << int(RecordFormatKind::Fixed) << 0 << "100000";
}

// Sizes are 64-bit: a record longer than its format holds is refused with the item that takes
// it past, before any element is made (the tables are not laid out to find it).
void CopybookSizesTest::recordLimits() {
    QFETCH(QStringList, lines);
    QFETCH(int, format);
    QFETCH(int, line);
    QFETCH(QString, says);
    std::vector<CopybookProblem> problems;
    const CopybookLayout layout =
        Read(Fixed(lines), static_cast<RecordFormatKind>(format), problems);
    if (line == 0) {
        QCOMPARE(Said(problems, false), QStringList());
        QCOMPARE(QString::number(layout.recordLength), says);
        return;
    }
    const QStringList found = Said(problems, false);
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.front().startsWith(QStringLiteral("%1: %2").arg(line).arg(says)),
             qPrintable(found.front()));
    QVERIFY(layout.elements.empty());
    QVERIFY(layout.rows.empty());
    QCOMPARE(layout.recordLength, 0);
}

// --list and the import refuse such a copybook (exit status 1) and print or save nothing.
void CopybookSizesTest::refusedByTheCommand() {
    test::Workspace workspace;
    workspace.Write("big.cpy", Fixed({"01 BIG.", "05 T PIC X(2000) OCCURS 2000000."}).toUtf8());
    const CommandResult list =
        RunCopybookCommand({"import-copybook", "--list", "big.cpy"}, QStringLiteral("9.9"));
    QCOMPARE(list.status, 1);
    QVERIFY(list.out.isEmpty());
    QVERIFY2(list.err.contains("big.cpy:2: T ends at byte 4000000000"), qPrintable(list.err));
    const CommandResult saved =
        RunCopybookCommand({"import-copybook", "--force", "big.cpy"}, QStringLiteral("9.9"));
    QCOMPARE(saved.status, 1);
    QVERIFY(saved.err.contains("nothing saved"));
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("BIG.ini")));
}

// As compilers in IBM mode do (GnuCOBOL -std=ibm: BYTE-LENGTH of the record 79, of COMPANY
// 58, of PERSON 63, of T(1) 3), the area takes the longest alternative and the items after
// it move; a note says so, and the list's row.
void CopybookSizesTest::longerRedefines() {
    std::vector<CopybookProblem> problems;
    const CopybookLayout layout =
        Read(Fixed({"01 CUSTOMER-REC.", "05 REC-TYPE PIC X.", "05 COMPANY.",
                    "10 COMPANY-NAME PIC X(50).", "10 COMPANY-ID PIC 9(8).",
                    "05 PERSON REDEFINES COMPANY.", "10 FIRST-NAME PIC X(30).",
                    "10 LAST-NAME PIC X(33).", "05 UPDATED PIC X(8).", "05 T OCCURS 2.",
                    "10 TA PIC X(2).", "10 TB REDEFINES TA PIC X(3).", "05 Z PIC X."}),
             RecordFormatKind::Fixed, problems);
    QCOMPARE(Said(problems, false), QStringList());
    QCOMPARE(Said(problems, true),
             QStringList({"6: PERSON (63 bytes) is longer than COMPANY (58 bytes): the area "
                          "takes 63 bytes, later items move accordingly",
                          "12: TB (3 bytes) is longer than TA (2 bytes): the area takes 3 "
                          "bytes, later items move accordingly"}));
    QCOMPARE(layout.recordLength, 79);
    QCOMPARE(Element(layout, "UPDATED")->start, 65);
    QCOMPARE(Element(layout, "TA(2)")->start, 76);
    QCOMPARE(Element(layout, "Z")->start, 79);
    QCOMPARE(Row(layout, "PERSON"),
             QStringLiteral("05 PERSON 2 64 63 group REDEFINES COMPANY: hidden, not an element; "
                            "longer than COMPANY (58 bytes): the area takes 63 bytes, later "
                            "items move accordingly"));
    QCOMPARE(Row(layout, "CUSTOMER-REC").section(' ', 2, 4), QStringLiteral("1 79 79"));
}

void CopybookSizesTest::editedDigits_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("scale");
    // The first symbol of a floating string holds no digit; a sign before it is no part of it.
    QTest::newRow("floating $ after a fixed sign") << "-$$$9.99" << 5 << 2;
    QTest::newRow("floating $ after a plus, with a comma") << "+$$$,$$9" << 5 << 0;
    QTest::newRow("floating $ alone") << "$$$9.99" << 5 << 2;
    QTest::newRow("floating minus into the fraction") << "---.--" << 4 << 2;
}

// The list gives an edited picture the digits and scale of the layout's element.
void CopybookSizesTest::editedDigits() {
    QFETCH(QString, picture);
    QFETCH(int, digits);
    QFETCH(int, scale);
    std::vector<CopybookProblem> problems;
    const CopybookLayout layout =
        Read(Fixed({"01 R.", "05 E PIC " + picture + "."}), RecordFormatKind::Fixed, problems);
    QCOMPARE(Said(problems, false), QStringList());
    QCOMPARE(layout.elements.size(), std::size_t{1});
    QCOMPARE(layout.elements[0].type.kind, ElementKind::Edited);
    QCOMPARE(layout.elements[0].type.digits, digits);
    QCOMPARE(layout.elements[0].type.scale, scale);
    const QStringList row = Row(layout, "E").split(' ');
    QCOMPARE(row.value(5), QStringLiteral("edited"));
    QCOMPARE(row.value(6), QString::number(digits));
    QCOMPARE(row.value(7), QString::number(scale));
}

// A picture's positions are counted before any size is made of them: repeats that add up past
// what an int holds twice over are refused, and so is a symbol repeated twice ("X(3)(4)").
void CopybookSizesTest::picturesTooLongOrRepeatedTwice() {
    const ParsedPicture huge = ParsePicture(QStringLiteral("N(999999)").repeated(1001));
    QVERIFY2(huge.problem.contains("more than 1,000,000,000 positions"), qPrintable(huge.problem));
    QVERIFY(ParsePicture(QStringLiteral("N(999999)").repeated(1000)).problem.isEmpty());
    const ParsedPicture twice = ParsePicture(QStringLiteral("X(3)(4)"));
    QVERIFY2(twice.problem.contains("a repeat is a count from 1"), qPrintable(twice.problem));
}

QTEST_GUILESS_MAIN(CopybookSizesTest)
#include "test_copybook_sizes.moc"
