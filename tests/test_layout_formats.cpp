// Layout files' sections of our own: the record format, the code page and the element types,
// read back as written, and every value that cannot be applied left out and told.
#include "editor/LayoutDraft.h"
#include "store/ElementTypeText.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"
#include "TestSupport.h"

#include <QtTest>

using namespace lintavo;
using lintavo::test::Workspace;

namespace {

// A layout file of three elements (bytes 1-10, 11-15, 16-19) with these extra lines after it.
QByteArray ThreeElements(const QByteArray& extra) {
    // Each element starts where the one before ends: 1 + 10 = 11, 11 + 5 = 16, and the last byte
    // is 16 + 4 - 1 = 19, the Length the fixed rows use. Nothing of [Records] or [ElementTypes] is
    // here, so an empty extra gives a layout without our sections.
    return QByteArray("[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=Name\r\n"
                      "ElCaption2=Amount\r\nElCaption3=Days\r\n[ColWidths]\r\nElWidth1=70\r\n"
                      "ElWidth2=42\r\nElWidth3=35\r\n[ColStartingPoints]\r\nElStart1=1\r\n"
                      "ElStart2=11\r\nElStart3=16\r\n[ColNumChars]\r\nElNumChars1=10\r\n"
                      "ElNumChars2=5\r\nElNumChars3=4\r\n") +
           extra;
}

} // namespace

// Qt Test runs a slot that has a matching _data slot once for each row added there; the two slots
// without one run once, each in a Workspace of its own.
class LayoutFormatsTest : public QObject {
    Q_OBJECT
private slots:
    void readsOurSections_data();
    void readsOurSections();
    void writtenAndReadBack();
    void editorSavingOverLeavesStaleEntriesOut();
    void entryWords_data();
    void entryWords();
};

void LayoutFormatsTest::readsOurSections_data() {
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QString>("format");     // the format's word
    QTest::addColumn<long long>("length");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("element2");   // element 2's type as an entry
    // The number of problems must match exactly, while each fragment only has to occur in its
    // problem, so a row may leave out the file name. An empty list means that nothing may be told.
    QTest::addColumn<QStringList>("problems"); // a fragment of each problem, in order

    QTest::newRow("none: lines, the default code page, text")
        << QByteArray() << "lines" << 0LL << 0 << "text start=11 length=5" << QStringList{};
    // Nine packed digits and the sign are ten half bytes, which fill the 5 bytes of element 2. The
    // page 037 is compared as the number 37, and signed=yes is added in writing although the entry
    // does not say it.
    QTest::newRow("fixed records in 037 with a packed element")
        << QByteArray("[Records]\r\nFormat=fixed\r\nLength=19\r\nCodePage=037\r\n[ElementTypes]\r\n"
                      "Element2=packed start=11 length=5 digits=9 scale=2\r\n")
        << "fixed" << 19LL << 37
        << "packed start=11 length=5 digits=9 scale=2 signed=yes" << QStringList{};
    // Section names, keys and words all differ in case from the row above, and the page carries an
    // IBM- prefix. What the entry leaves unsaid comes back as digits=0, scale=0 and overpunch=037.
    QTest::newRow("words in any case, blanks around values")
        << QByteArray("[records]\r\nformat = FIXED-CRLF \r\nlength= 19\r\ncodepage=IBM-1047\r\n"
                      "[elementtypes]\r\nelement2=  ZONED  start=11 length=5 sign=leading-separate\r\n")
        << "fixed-crlf" << 19LL << 1047
        << "zoned start=11 length=5 digits=0 scale=0 sign=leading-separate overpunch=037"
        << QStringList{};
    // The length goes with the format it belonged to: 0 is expected, not 19, and only the Format
    // is told.
    QTest::newRow("an unknown format is read as lines")
        << QByteArray("[Records]\r\nFormat=fixd\r\nLength=19\r\n") << "lines" << 0LL << 0
        << "text start=11 length=5"
        << QStringList{"T.ini, [Records] Format: unknown value \"fixd\""};
    QTest::newRow("a fixed format without its length")
        << QByteArray("[Records]\r\nFormat=fixed\r\n") << "lines" << 0LL << 0
        << "text start=11 length=5" << QStringList{"T.ini, [Records] Length: missing"};
    // The problems come in the order the keys are read, CodePage first, not in the order they
    // stand in the file. Each bad value falls back alone.
    QTest::newRow("an unknown code page and byte order, the format kept")
        << QByteArray("[Records]\r\nFormat=rdw\r\nRdwByteOrder=middle\r\nCodePage=9999\r\n")
        << "rdw" << 0LL << 0 << "text start=11 length=5"
        << QStringList{"[Records] CodePage: unknown value \"9999\"",
                       "[Records] RdwByteOrder: unknown value \"middle\""};
    // Eleven packed digits and a sign do fill 6 bytes, so the entry is sound in itself; only the
    // comparison with the element's present bytes can refuse it.
    QTest::newRow("an entry written for other bytes is left out")
        << QByteArray("[ElementTypes]\r\nElement2=packed start=11 length=6 digits=11 scale=2\r\n")
        << "lines" << 0LL << 0 << "text start=11 length=5"
        << QStringList{"T.ini, [ElementTypes] Element2: written for bytes 11 to 16, but element 2 "
                       "now covers bytes 11 to 15"};
    // Start and length match the element here, so the digits decide: 12 and the sign are 13 half
    // bytes, rounded up to 7 bytes.
    QTest::newRow("a type that does not fit its bytes")
        << QByteArray("[ElementTypes]\r\nElement2=packed start=11 length=5 digits=12\r\n")
        << "lines" << 0LL << 0 << "text start=11 length=5"
        << QStringList{"[ElementTypes] Element2: 12 packed digits take 7 bytes, not 5"};
    QTest::newRow("an unknown type and an unknown word")
        << QByteArray("[ElementTypes]\r\nElement2=pakced start=11 length=5\r\n"
                      "Element3=binary start=16 length=4 endian=big\r\n")
        << "lines" << 0LL << 0 << "text start=11 length=5"
        << QStringList{"Element2: unknown type \"pakced\"", "Element3: unknown value \"endian=big\""};
    // Nine digits would fit the 5 bytes, but without start and length nobody can tell whether the
    // entry still belongs to them, so it is refused.
    QTest::newRow("an entry without the bytes it was written for")
        << QByteArray("[ElementTypes]\r\nElement2=packed digits=9\r\n") << "lines" << 0LL << 0
        << "text start=11 length=5" << QStringList{"Element2: no start and length"};
    // The layout has three elements, so not even nonsense under Element7 counts as a problem.
    QTest::newRow("an entry past the columns cut is not read")
        << QByteArray("[ElementTypes]\r\nElement7=packed nonsense\r\n") << "lines" << 0LL << 0
        << "text start=11 length=5" << QStringList{};
}

void LayoutFormatsTest::readsOurSections() {
    QFETCH(QByteArray, extra);
    QFETCH(QString, format);
    QFETCH(long long, length);
    QFETCH(int, codePage);
    QFETCH(QString, element2);
    QFETCH(QStringList, problems);
    Workspace workspace;
    workspace.WriteLayout("T.ini", ThreeElements(extra));
    IniFile file = OpenLayoutFile("T");
    const Layout layout = ReadLayout(file);
    QCOMPARE(RecordFormatWord(layout.records.kind), format);
    QCOMPARE(layout.records.length, length);
    QCOMPARE(layout.codePage, codePage);
    // Entries count elements from 1 and the vectors from 0, so Element2 is index 1. Formatting the
    // type with the start and width really read compares every setting, defaults included, as one
    // string.
    QCOMPARE(FormatElementTypeEntry({layout.types[1], layout.elements[1].start, layout.elements[1].width}),
             element2);
    // A failed QCOMPARE leaves the function, so the loop below cannot index past the problems
    // found.
    QCOMPARE(layout.problems.size(), problems.size());
    for (qsizetype i = 0; i < problems.size(); ++i)
        QVERIFY2(layout.problems[i].contains(problems[i]), qPrintable(layout.problems[i]));
    // The elements themselves are read as before, whatever our sections hold.
    QCOMPARE(layout.captions, (QStringList{"Name", "Amount", "Days"}));
    QCOMPARE(layout.elements[2].start, 16);
    QCOMPARE(layout.elements[2].width, 4);
}

void LayoutFormatsTest::writtenAndReadBack() {
    Workspace workspace;
    const QByteArray plain = ThreeElements({});
    workspace.WriteLayout("T.ini", plain);
    Layout layout;
    {
        // The block ends this IniFile before the file is opened again for writing; the layout
        // lives on outside it.
        IniFile file = OpenLayoutFile("T");
        layout = ReadLayout(file);
    }
    layout.records = {RecordFormatKind::Rdw, 0, ByteOrder::Little, false};
    layout.codePage = 273;
    ElementType amount;
    amount.kind = ElementKind::Zoned;
    // Five digits with the sign overpunched on the last take exactly the 5 bytes of element 2. A
    // separate sign would need a sixth, and the entry would be refused when read back.
    amount.digits = 5;
    amount.scale = -2;
    amount.sign = ZonedSign::TrailingOverpunch;
    amount.overpunch = Overpunch::CodePage;
    // Deliberately another page than the layout's 273, so that mixing up the two would fail the
    // comparison.
    amount.overpunchCodePage = 297;
    ElementType days;
    days.kind = ElementKind::Float;
    // Element 3 has 4 bytes, one of the two lengths a float may have.
    days.floatForm = FloatForm::Ieee;
    days.order = ByteOrder::Little;
    layout.types[1] = amount;
    layout.types[2] = days;
    {
        IniFile file = OpenLayoutFile("T");
        WriteLayoutFormats(file, layout);
        file.UpdateFile();
    }
    const QByteArray written = workspace.ReadLayout("T.ini");
    // The readers of the sections before ours find them unchanged, byte for byte, in front.
    QVERIFY(written.startsWith(plain));
    // This file stays open for the second write below, so it holds the very sections that write
    // has to remove.
    IniFile file = OpenLayoutFile("T");
    const Layout read = ReadLayout(file);
    QCOMPARE(read.problems, QStringList{});
    QVERIFY(read.records == layout.records);
    QCOMPARE(read.codePage, 273);
    QVERIFY(read.types[0] == ElementType{});
    QVERIFY(read.types[1] == amount);
    QVERIFY(read.types[2] == days);

    // Written again with everything plain: our sections go, nothing else changes.
    layout.records = {};
    layout.codePage = DefaultCodePage;
    // Keeps one type for each element and resets only their values.
    layout.types.assign(layout.types.size(), ElementType{});
    WriteLayoutFormats(file, layout);
    file.UpdateFile();
    QCOMPARE(workspace.ReadLayout("T.ini"), plain);
}

// The layout editor saves over a type by rewriting its own sections: an entry of ours whose
// element now covers other bytes must not be applied to them.
void LayoutFormatsTest::editorSavingOverLeavesStaleEntriesOut() {
    Workspace workspace;
    workspace.WriteLayout(
        "T.ini", ThreeElements("[Records]\r\nFormat=fixed\r\nLength=19\r\n[ElementTypes]\r\n"
                               "Element2=packed start=11 length=5 digits=9 scale=2\r\n"
                               "Element3=binary start=16 length=4 digits=9\r\n"));
    {
        LayoutDraft draft;
        draft.typeName = "T";
        draft.elementCount = 3;
        draft.elements[0] = {"Name", "10", 10};
        // Amount now covers 11 to 16, which pushes Days from 16 to 17 although its length stays 4.
        draft.elements[1] = {"Amount", "6", 6}; // one byte longer: elements 2 and 3 move
        draft.elements[2] = {"Days", "4", 4};
        IniFile file = OpenLayoutFile("T");
        // The draft sets only the name and the elements, so our two sections stay in the file with
        // the bytes they were written for.
        WriteLayout(file, draft);
        file.UpdateFile();
    }
    IniFile file = OpenLayoutFile("T");
    const Layout layout = ReadLayout(file);
    QCOMPARE(layout.records.kind, RecordFormatKind::Fixed); // not tied to an element: kept
    QCOMPARE(layout.types[1].kind, ElementKind::Text);
    QCOMPARE(layout.types[2].kind, ElementKind::Text);
    // Element 3 kept its length, so its problem shows that the start is compared as well.
    QCOMPARE(layout.problems.size(), 2);
    QVERIFY(layout.problems[0].contains("Element2: written for bytes 11 to 15, but element 2 now "
                                        "covers bytes 11 to 16"));
    QVERIFY(layout.problems[1].contains("Element3: written for bytes 16 to 19, but element 3 now "
                                        "covers bytes 17 to 20"));
}

void LayoutFormatsTest::entryWords_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("written"); // as written back; empty: refused
    QTest::addColumn<QString>("problem");
    // Words may come in any order but are written in a fixed one: signed moves before order, and
    // the missing scale is added as 0.
    QTest::newRow("binary, little-endian, unsigned")
        << "binary start=1 length=8 digits=18 order=little signed=no"
        << "binary start=1 length=8 digits=18 scale=0 signed=no order=little" << "";
    QTest::newRow("a negative scale") << "packed start=3 length=2 digits=3 scale=-2"
                                      << "packed start=3 length=2 digits=3 scale=-2 signed=yes" << "";
    // Without digits there is no count to hold against the 4 bytes; 0 stands for not given.
    QTest::newRow("ASCII overpunch") << "zoned start=1 length=4 overpunch=ascii"
                                     << "zoned start=1 length=4 digits=0 scale=0 sign=trailing overpunch=ascii"
                                     << "";
    QTest::newRow("text in another page") << "text start=5 length=9 codepage=500"
                                          << "text start=5 length=9 codepage=500" << "";
    QTest::newRow("binary of 3 bytes") << "binary start=1 length=3" << ""
                                       << "a binary number is 2, 4 or 8 bytes, not 3";
    QTest::newRow("float of 6 bytes") << "float start=1 length=6" << ""
                                      << "a floating-point number is 4 or 8 bytes, not 6";
    QTest::newRow("national of odd length") << "national start=1 length=5" << ""
                                             << "two bytes a character";
    // The separate sign takes a byte of its own: 4 + 1 = 5.
    QTest::newRow("zoned digits against bytes")
        << "zoned start=1 length=4 digits=4 sign=trailing-separate" << ""
        << "4 zoned digits take 5 bytes, not 4";
    QTest::newRow("a scale out of range") << "packed start=1 length=3 scale=99" << ""
                                          << "scale 99";
    // 1252 is a well-formed number, yet it is refused in the same words as an unknown value.
    QTest::newRow("an overpunch page that is no EBCDIC page")
        << "zoned start=1 length=4 overpunch=1252" << "" << "unknown value \"overpunch=1252\"";
    QTest::newRow("no number") << "packed start=one length=3" << "" << "unknown value \"start=one\"";
}

void LayoutFormatsTest::entryWords() {
    QFETCH(QString, entry);
    QFETCH(QString, written);
    QFETCH(QString, problem);
    const ParsedElementType parsed = ParseElementTypeEntry(entry);
    // An empty expectation marks a refused entry: no entry may come back, only the reason.
    if (written.isEmpty()) {
        QVERIFY(!parsed.entry);
        QVERIFY2(parsed.problem.contains(problem), qPrintable(parsed.problem));
        return;
    }
    QVERIFY2(parsed.entry, qPrintable(parsed.problem));
    QCOMPARE(FormatElementTypeEntry(*parsed.entry), written);
    // What is written reads back the same.
    const ParsedElementType again = ParseElementTypeEntry(written);
    // Start and length were already compared within the written string, so the type is enough
    // here. The entry is tested first because it may be empty.
    QVERIFY(again.entry && again.entry->type == parsed.entry->type);
}

QTEST_GUILESS_MAIN(LayoutFormatsTest)
#include "test_layout_formats.moc"
