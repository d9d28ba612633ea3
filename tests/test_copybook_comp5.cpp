// COMP-5 read in the byte order of the records' code page (big-endian for EBCDIC, as z/OS
// writes it; little-endian for the others) or in the order chosen, holding the whole binary
// range of its bytes; the order said as a note, in the list and in the layout file, and written
// by export-copybook only where an import reads it back the same.
#include "cli/CopybookCommands.h"
#include "records/values/ElementDecoding.h"
#include "store/copybook/CopybookExport.h"
#include "store/copybook/CopybookLayout.h"
#include "store/ElementTypeText.h"
#include "ElementTypes.h" // ElementType as test data
#include "store/LayoutDetailsDraft.h"
#include "CopybookText.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QtTest>

using namespace lintavo;
using lintavo::test::Fixed;

namespace {

// A native count, a big-endian count and a native amount of two bytes.
QByteArray Counts() {
    return Fixed({"01 COUNTS.", "05 NATIVE-COUNT PIC S9(8) COMP-5.",
                  "05 HOST-COUNT PIC S9(8) COMP.", "05 SMALL-NATIVE PIC 9(2) COMP-5."});
}

CommandResult Run(const QStringList& arguments) {
    return RunCopybookCommand(arguments, QStringLiteral("9.9"));
}

// The list's row of an item, blanks squeezed.
QString Row(const QByteArray& list, const QString& name) {
    for (const QString& line : QString::fromUtf8(list).split('\n')) {
        const QString s = line.simplified();
        if (s.section(' ', 1, 1) == name)
            return s;
    }
    return {};
}

ElementType Binary(ByteOrder order, bool fullRange, int digits = 9) {
    ElementType t;
    t.kind = ElementKind::Binary;
    t.digits = digits;
    t.order = order;
    t.fullRange = fullRange;
    return t;
}

} // namespace

class CopybookComp5Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCoreApplication::setApplicationName(QStringLiteral("lintavo")); }
    void orderOfTheCodePage_data();
    void orderOfTheCodePage();
    void fullRangeWithoutWarning();
    void layoutFileEntries();
    void exportKeepsTheOrder_data();
    void exportKeepsTheOrder();
    void exportOfBothOrdersSaysWhatItCannotKeep();
};

void CopybookComp5Test::orderOfTheCodePage_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QByteArray>("thousand"); // 1000 as NATIVE-COUNT's bytes

    QTest::newRow("EBCDIC by default: big-endian")
        << QStringList() << "big"
        << "as z/OS writes it for an EBCDIC code page" << QByteArray("\x00\x00\x03\xE8", 4);
    QTest::newRow("another EBCDIC page")
        << QStringList{"--encoding", "1047"} << "big"
        << "(--comp5-order little reads it" << QByteArray("\x00\x00\x03\xE8", 4);
    QTest::newRow("the default code page: little-endian")
        << QStringList{"--encoding", "default"} << "little"
        << "as the machines that write ASCII records write it (--comp5-order big"
        << QByteArray("\xE8\x03\x00\x00", 4);
    QTest::newRow("chosen against an EBCDIC page")
        << QStringList{"--comp5-order", "little"} << "little"
        << "(--comp5-order little)" << QByteArray("\xE8\x03\x00\x00", 4);
    QTest::newRow("chosen against the default page")
        << QStringList{"--encoding", "default", "--comp5-order=big"} << "big"
        << "(--comp5-order big)" << QByteArray("\x00\x00\x03\xE8", 4);
}

// The order follows the code page unless chosen; said as a note once, in the list's row and
// in the layout file; the bytes of 1000 in that order read as 1000; COMP stays big-endian.
void CopybookComp5Test::orderOfTheCodePage() {
    QFETCH(QStringList, options);
    QFETCH(QString, order);
    QFETCH(QString, note);
    QFETCH(QByteArray, thousand);
    test::Workspace workspace;
    workspace.Write("counts.cpy", Counts());

    const CommandResult list =
        Run(QStringList{"import-copybook", "--list"} + options + QStringList{"counts.cpy"});
    QCOMPARE(list.status, 0);
    QCOMPARE(list.err.count("COMP-5 is read " + order + "-endian"), 1);
    QVERIFY2(list.err.startsWith("counts.cpy:2: note: COMP-5 is read " + order +
                                 "-endian, holding the whole binary range of its bytes"),
             qPrintable(list.err));
    QVERIFY2(list.err.contains(note), qPrintable(list.err));
    QCOMPARE(Row(list.out, "NATIVE-COUNT"),
             QStringLiteral("05 NATIVE-COUNT 1 4 4 binary %1 signed 8 0 COMP-5: %1-endian, full "
                            "binary range")
                 .arg(order));
    QCOMPARE(Row(list.out, "HOST-COUNT"),
             QStringLiteral("05 HOST-COUNT 5 8 4 binary big signed 8 0"));

    const CommandResult saved = Run(QStringList{"import-copybook", "--type", "Counts"} + options +
                                    QStringList{"counts.cpy"});
    QCOMPARE(saved.status, 0);
    const QString ini = QString::fromUtf8(workspace.ReadLayout("Counts.ini"));
    QVERIFY2(ini.contains(QStringLiteral("Element1=binary start=1 length=4 digits=8 scale=0 "
                                         "signed=yes order=%1 range=full\r\n")
                              .arg(order)),
             qPrintable(ini));
    QVERIFY(ini.contains("Element2=binary start=5 length=4 digits=8 scale=0 signed=yes "
                         "order=big\r\n"));
    const int from = static_cast<int>(ini.indexOf("Element1=")) + 9;
    const ParsedElementType read =
        ParseElementTypeEntry(ini.mid(from, ini.indexOf('\r', from) - from));
    QVERIFY(read.entry);
    QCOMPARE(DecodeElement(thousand.toStdString(), read.entry->type, 37).text, std::string("1000"));
}

// A value past the picture's digits: COMP-5 holds it as it is, COMP warns.
void CopybookComp5Test::fullRangeWithoutWarning() {
    const std::string bytes("\x7F\xFF", 2); // 32767 big-endian
    const DecodedValue native = DecodeElement(bytes, Binary(ByteOrder::Big, true, 2), 37);
    QCOMPARE(native.text, std::string("32767"));
    QCOMPARE(native.status, ValueStatus::Valid);
    QCOMPARE(ValidateElement(bytes, Binary(ByteOrder::Big, true, 2), 37).status,
             ValueStatus::Valid);
    const DecodedValue host = DecodeElement(bytes, Binary(ByteOrder::Big, false, 2), 37);
    QCOMPARE(host.status, ValueStatus::Warning);
    QVERIFY(host.reason.find("beyond 2 digits") != std::string::npos);
    QCOMPARE(ValidateElement(bytes, Binary(ByteOrder::Big, false, 2), 37).status,
             ValueStatus::Warning);
}

// range=full is written for COMP-5 only; an entry without it reads as it always did; Layout
// Details says the order and the range, and keeps the range when the row is read back.
void CopybookComp5Test::layoutFileEntries() {
    const QString old = "binary start=1 length=4 digits=9 scale=0 signed=yes order=little";
    const ParsedElementType before = ParseElementTypeEntry(old);
    QVERIFY(before.entry);
    QCOMPARE(before.entry->type.order, ByteOrder::Little);
    QVERIFY(!before.entry->type.fullRange);
    QCOMPARE(FormatElementTypeEntry(*before.entry), old);

    const ParsedElementType full = ParseElementTypeEntry(old + " range=full");
    QVERIFY(full.entry);
    QVERIFY(full.entry->type.fullRange);
    QCOMPARE(FormatElementTypeEntry(*full.entry), old + " range=full");
    QCOMPARE(DescribeElementType(full.entry->type),
             QStringLiteral("binary, 9 digits, scale 0, signed, little-endian, full binary range"));
    QVERIFY(WithoutUnusedFields(full.entry->type).fullRange);
    QVERIFY(!ParseElementTypeEntry(old + " range=digits").entry->type.fullRange);

    QVERIFY(!ParseElementTypeEntry(old + " range=wide").entry);
    QVERIFY(!ParseElementTypeEntry("packed start=1 length=5 digits=9 range=full").entry);
}

void CopybookComp5Test::exportKeepsTheOrder_data() {
    QTest::addColumn<int>("codePage");
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<QString>("usage");
    QTest::addColumn<QString>("readBack"); // the order the import is told, or ""
    QTest::addColumn<QString>("note");     // "" when the type reads back the same by itself

    const ElementType bigFull = Binary(ByteOrder::Big, true);
    const ElementType littleFull = Binary(ByteOrder::Little, true);
    const ElementType bigDigits = Binary(ByteOrder::Big, false);
    QTest::newRow("EBCDIC, big-endian full range") << 37 << bigFull << "COMP-5" << "" << "";
    QTest::newRow("EBCDIC, big-endian digits") << 37 << bigDigits << "COMP" << "" << "";
    // A layout an import made before the order followed the code page.
    QTest::newRow("EBCDIC, little-endian")
        << 37 << littleFull << "COMP-5" << "little"
        << "COMP-5 is written for little-endian binary numbers, which code page 037 does not "
           "read COMP-5 as: read it back with --comp5-order little";
    QTest::newRow("default page, little-endian")
        << int(DefaultCodePage) << littleFull << "COMP-5" << "" << "";
    QTest::newRow("default page, big-endian full range")
        << int(DefaultCodePage) << bigFull << "COMP-5" << "big"
        << "COMP-5 is written for big-endian binary numbers, which code page default does not "
           "read COMP-5 as: read it back with --comp5-order big";
    QTest::newRow("default page, big-endian digits")
        << int(DefaultCodePage) << bigDigits << "COMP" << "" << "";
}

// COMP-5 is written in the order an import for the layout's code page gives it, or, when the
// layout's binary numbers need only the other, in that order with the import told so: the
// exported copybook imported again as its comment says gives the same type back.
void CopybookComp5Test::exportKeepsTheOrder() {
    QFETCH(int, codePage);
    QFETCH(ElementType, type);
    QFETCH(QString, usage);
    QFETCH(QString, readBack);
    QFETCH(QString, note);
    FullLayout layout;
    layout.records.kind = RecordFormatKind::Fixed;
    layout.records.length = 4;
    layout.codePage = codePage;
    layout.elements = {{QStringLiteral("N"), 1, 4, type}};
    const ExportedCopybook out = ExportCopybook(QStringLiteral("T"), layout);
    QCOMPARE(out.problems, QStringList());
    QVERIFY2(out.text.contains("05 N PIC S9(9) " + usage + ".\n"), qPrintable(out.text));
    QCOMPARE(out.notes.join('\n'), note);
    QCOMPARE(out.text.contains("--comp5-order " + readBack), !readBack.isEmpty());

    CopybookOptions options;
    options.comp5Order = readBack.isEmpty() ? Comp5OrderOf(codePage)
                         : readBack == "big" ? ByteOrder::Big
                                             : ByteOrder::Little;
    std::vector<CopybookProblem> problems;
    const CopybookLayout back =
        ReadCopybookText(out.text, QStringLiteral("t.cpy"), {}, options, problems);
    QCOMPARE(back.elements.size(), std::size_t{1});
    QCOMPARE(back.elements[0].type, type);
}

// A layout that needs COMP-5 in both orders: the code page's order is kept, and the binary
// number of the other order is written as COMP and said.
void CopybookComp5Test::exportOfBothOrdersSaysWhatItCannotKeep() {
    FullLayout layout;
    layout.records.kind = RecordFormatKind::Fixed;
    layout.records.length = 8;
    layout.codePage = 37;
    layout.elements = {{QStringLiteral("B"), 1, 4, Binary(ByteOrder::Big, true)},
                       {QStringLiteral("L"), 5, 4, Binary(ByteOrder::Little, true)}};
    const ExportedCopybook out = ExportCopybook(QStringLiteral("T"), layout);
    QVERIFY2(out.text.contains("05 B PIC S9(9) COMP-5.\n") &&
                 out.text.contains("05 L PIC S9(9) COMP.\n") &&
                 !out.text.contains("--comp5-order"),
             qPrintable(out.text));
    QCOMPARE(out.notes.join('\n'),
             QStringLiteral("L: a little-endian binary number is written as COMP and reads back "
                            "big-endian (COMP-5 reads big-endian with an EBCDIC code page)"));
}

QTEST_GUILESS_MAIN(CopybookComp5Test)
#include "test_copybook_comp5.moc"
