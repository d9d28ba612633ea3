// The Layout Details draft without widgets: the checks a save runs, the warning about elements
// past a fixed record's end, and the save into the layout file, read back by ReadLayout.
#include "editor/LayoutDraft.h"
#include "platform/Error.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutDetailsDraft.h"
#include "store/LayoutLocation.h"
#include "TestSupport.h"

#include <QtTest>

using namespace lintavo;
using lintavo::test::Workspace;

// Test data columns carry their values by metatype, so a type used with addColumn and QFETCH is
// declared here. The macro has to stand outside any namespace, which is why it names the type in
// full.
Q_DECLARE_METATYPE(lintavo::LayoutDetailsDraft)
Q_DECLARE_METATYPE(lintavo::ElementType)

namespace {

// Three elements in 30 bytes, fixed length: "Code" 1-4, "Name" 5-20, "Amount" 21-25.
LayoutDetailsDraft Sample() {
    LayoutDetailsDraft draft;
    draft.records.kind = RecordFormatKind::Fixed;
    // The last element ends at byte 21 + 5 - 1 = 25, so five bytes of the record stay free. A row
    // that changes one element or the record length therefore starts from a draft with no problem
    // of its own.
    draft.records.length = 30;
    draft.elements = {{"Code", 1, 4, {}}, {"Name", 5, 16, {}}, {"Amount", 21, 5, {}}};
    return draft;
}

// Gives a packed type whose sign setting stays at its default, which a save writes as signed=yes.
// Packed(9, 2) fits the 5 bytes of "Amount": 9 digits and the sign make 10 half bytes.
ElementType Packed(int digits, int scale) {
    ElementType type;
    type.kind = ElementKind::Packed;
    type.digits = digits;
    type.scale = scale;
    return type;
}

// The layout the editor writes for Code (4), Name (16), Amount (5) and a file type with one more
// section of its own.
const QByteArray EditorLayout =
    "[General]\r\nNumCols=3\r\n"
    "[ColNames]\r\nElCaption1=Code\r\nElCaption2=Name\r\nElCaption3=Amount\r\n"
    "[ColWidths]\r\nElWidth1=28\r\nElWidth2=112\r\nElWidth3=42\r\n"
    "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=5\r\nElStart3=21\r\n"
    "[ColNumChars]\r\nElNumChars1=4\r\nElNumChars2=16\r\nElNumChars3=5\r\n"
    "[Mine]\r\nKeep=this\r\n";

// Opens the layout file anew on each call, so a test checks what reached the file and not the
// state of the IniFile object it saved through.
Layout Read(const QString& type) {
    IniFile file = OpenLayoutFile(type);
    return ReadLayout(file);
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of the slot with the same
// name plus _data. A test and its data slot must be renamed together, or the test runs without its
// rows.
class DetailsDraftTest : public QObject {
    Q_OBJECT
private slots:
    void checks_data();
    void checks();
    void elementsPastRecordEnd_data();
    void elementsPastRecordEnd();
    void unusedFieldsAreNotWritten_data();
    void unusedFieldsAreNotWritten();
    void editorLayoutLoadsAndSavesUnchanged();
    void savedDraftReadsBack();
    void refusedDraftWritesNothing();
    void elementsPast27AndOtherKeysStay();
    void unwritableLayoutRaisesAndKeepsFile();
};

// The element column counts from 1, as the messages do. 0 stands for a problem of the record
// format, and is a mere filler where no problem is expected.
void DetailsDraftTest::checks_data() {
    QTest::addColumn<LayoutDetailsDraft>("draft");
    QTest::addColumn<int>("element");
    QTest::addColumn<QString>("problem"); // empty: none
    // Applies one change to a fresh Sample(), so that rows cannot influence each other and a
    // reported problem comes from that change alone.
    auto with = [](auto change) {
        LayoutDetailsDraft draft = Sample();
        change(draft);
        return draft;
    };
    QTest::newRow("as it is") << Sample() << 0 << "";
    QTest::newRow("blanks around a caption are no problem")
        << with([](auto& d) { d.elements[1].caption = "  Name\r\n"; }) << 0 << "";
    // Blanks at the ends do not count, so three blanks are an empty caption. The message gives
    // just the number, as there is no caption to show in brackets.
    QTest::newRow("empty caption")
        << with([](auto& d) { d.elements[1].caption = "   "; }) << 2 << "Element 2 has no caption.";
    QTest::newRow("line break inside a caption")
        << with([](auto& d) { d.elements[1].caption = "Na\nme"; }) << 2
        << "Element 2: a caption cannot contain a line break.";
    // The text is put together from pieces because a plain string literal would end at the NUL. A
    // NUL gets the same message as a line break.
    QTest::newRow("NUL inside a caption")
        << with([](auto& d) { d.elements[2].caption = QString("A") + QChar(0) + "B"; }) << 3
        << "Element 3: a caption cannot contain a line break.";
    QTest::newRow("start 0") << with([](auto& d) { d.elements[0].start = 0; }) << 1
                             << "Element 1 (Code): the start must be 1 or more.";
    // A caption may itself look like a placeholder. If the message were filled in by chained arg()
    // calls, a later call would replace the "%2" that came in with the caption; the expected text
    // shows the caption untouched.
    QTest::newRow("caption with %1 kept") << with([](auto& d) {
        d.elements[0].caption = "%1 %2";
        d.elements[0].start = -3;
    }) << 1 << "Element 1 (%1 %2): the start must be 1 or more.";
    QTest::newRow("length 0") << with([](auto& d) { d.elements[1].length = 0; }) << 2
                              << "Element 2 (Name): the length must be 1 or more.";
    // The last byte would be 2147483000 + 1000 - 1 = 2147483999, more than a 32-bit int can hold.
    // The check has to find this without the sum overflowing.
    QTest::newRow("past the largest byte position") << with([](auto& d) {
        d.elements[1].start = 2147483000;
        d.elements[1].length = 1000;
    }) << 2 << "Element 2 (Name) would end past byte 2,147,483,647.";
    QTest::newRow("packed digits that fit")
        << with([](auto& d) { d.elements[2].type = Packed(9, 2); }) << 0 << "";
    QTest::newRow("packed digits that do not fit") << with([](auto& d) {
        d.elements[2].type = Packed(9, 2);
        d.elements[2].length = 4;
    }) << 3 << "Element 3 (Amount): 9 packed digits take 5 bytes, not 4.";
    QTest::newRow("binary of 3 bytes")
        << with([](auto& d) { d.elements[2].type.kind = ElementKind::Binary; }) << 3
        << "Element 3 (Amount): a binary number is 2, 4 or 8 bytes, not 5.";
    QTest::newRow("national text of an odd length")
        << with([](auto& d) { d.elements[2].type.kind = ElementKind::National; }) << 3
        << "Element 3 (Amount): national text takes two bytes a character, and 5 is odd.";
    // Digits mean nothing for text, so the absurd 99 must not block a save.
    QTest::newRow("a field text does not use is not checked")
        << with([](auto& d) { d.elements[2].type.digits = 99; }) << 0 << "";
    // The draft has two faults here, a record length of 0 and an empty first caption. The record
    // format is checked before the elements, so its message wins and the element is 0.
    QTest::newRow("fixed length of 0 bytes, told first") << with([](auto& d) {
        d.records.length = 0;
        d.elements[0].caption.clear();
    }) << 0 << "A fixed record length needs a length of at least 1 byte.";
    QTest::newRow("no length needed for lines") << with([](auto& d) {
        d.records.kind = RecordFormatKind::Lines;
        d.records.length = 0;
    }) << 0 << "";
}

void DetailsDraftTest::checks() {
    QFETCH(LayoutDetailsDraft, draft);
    QFETCH(int, element);
    QFETCH(QString, problem);
    const std::optional<DetailsProblem> found = FirstBlockingProblem(draft);
    if (problem.isEmpty()) {
        // The message is taken from the problem only if there is one, because the macro may
        // evaluate this argument even when the check passes.
        QVERIFY2(!found, found ? qPrintable(found->text) : "");
        return;
    }
    // On failure this leaves the test, so the lines below never look into an empty optional.
    QVERIFY(found);
    QCOMPARE(found->text, problem);
    QCOMPARE(found->element, element);
}

// "Amount" is the last element and ends at byte 25. A length of 25 just holds it and 24 is one
// byte short. The kind travels as an int because RecordFormatKind is not declared as a metatype
// here.
void DetailsDraftTest::elementsPastRecordEnd_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("warning");
    QTest::newRow("inside") << int(RecordFormatKind::Fixed) << 25 << "";
    QTest::newRow("one byte past")
        << int(RecordFormatKind::FixedCrLf) << 24
        << "Element 3 (Amount) ends at byte 25, past the record length of 24 bytes. Save anyway?";
    // All three elements end past byte 3, yet only the first of them is named.
    QTest::newRow("counts written in full")
        << int(RecordFormatKind::FixedLf) << 3
        << "Element 1 (Code) ends at byte 4, past the record length of 3 bytes. Save anyway?";
    QTest::newRow("lines have no record length") << int(RecordFormatKind::Lines) << 3 << "";
    QTest::newRow("nor RDW records") << int(RecordFormatKind::Rdw) << 3 << "";
}

void DetailsDraftTest::elementsPastRecordEnd() {
    QFETCH(int, kind);
    QFETCH(int, length);
    QFETCH(QString, warning);
    LayoutDetailsDraft draft = Sample();
    draft.records.kind = static_cast<RecordFormatKind>(kind);
    draft.records.length = length;
    const std::optional<DetailsProblem> found = FirstElementPastRecordEnd(draft);
    // No warning is turned into an empty string, so rows with and without a warning share one
    // comparison.
    QCOMPARE(found ? found->text : QString(), warning);
    QVERIFY(!FirstBlockingProblem(draft)); // asked about, never refused
}

void DetailsDraftTest::unusedFieldsAreNotWritten_data() {
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<QString>("entry"); // the [ElementTypes] line of element 3, or empty
    // Both changed fields belong to numbers. Without them the type equals plain text, which needs
    // no entry, so the file must not even get the section.
    ElementType text;
    text.digits = 7;
    text.isSigned = false;
    QTest::newRow("text keeps nothing of a number") << text << "";
    ElementType ebcdic;
    ebcdic.codePage = 500;
    ebcdic.order = ByteOrder::Little;
    QTest::newRow("text keeps its code page")
        << ebcdic << "Element3=text start=21 length=5 codepage=500";
    // Digits, scale and the signed flag describe a packed number and are kept. The code page and
    // the zoned sign position are set on purpose to show that they are left out.
    ElementType packed = Packed(9, 2);
    packed.codePage = 500;
    packed.sign = ZonedSign::LeadingSeparate;
    packed.isSigned = false;
    QTest::newRow("packed drops code page and zoned sign")
        << packed << "Element3=packed start=21 length=5 digits=9 scale=2 signed=no";
    // The scale was never set but is still written as 0. The cleared signed flag does not show up
    // in the entry, which tells the sign by its position instead.
    ElementType zoned;
    zoned.kind = ElementKind::Zoned;
    zoned.digits = 4;
    zoned.sign = ZonedSign::TrailingSeparate;
    zoned.overpunch = Overpunch::Ascii;
    zoned.isSigned = false;
    QTest::newRow("zoned keeps its sign and overpunch")
        << zoned
        << "Element3=zoned start=21 length=5 digits=4 scale=0 sign=trailing-separate "
           "overpunch=ascii";
}

void DetailsDraftTest::unusedFieldsAreNotWritten() {
    QFETCH(ElementType, type);
    QFETCH(QString, entry);
    Workspace workspace;
    workspace.WriteLayout("T.ini", EditorLayout);
    LayoutDetailsDraft draft = DraftOfLayout(Read("T"));
    draft.elements[2].type = type;
    IniFile file = OpenLayoutFile("T");
    // SaveLayoutDetails returns the problem that blocked it, so an empty result means that the
    // draft was written.
    QVERIFY(!SaveLayoutDetails(file, draft));
    const QString written = QString::fromLatin1(workspace.ReadLayout("T.ini"));
    if (entry.isEmpty())
        QVERIFY(!written.contains("[ElementTypes]"));
    else
        QVERIFY2(written.contains("[ElementTypes]\r\n" + entry + "\r\n"), qPrintable(written));
    // Read back, the type is the one written, without the fields it does not use.
    QCOMPARE(Read("T").types[2], WithoutUnusedFields(type));
}

// A file written by the layout editor loads into the draft as the editor wrote it, and a save of
// the draft as loaded leaves the file as it was, byte for byte.
void DetailsDraftTest::editorLayoutLoadsAndSavesUnchanged() {
    Workspace workspace;
    LayoutDraft editor;
    editor.typeName = "T";
    editor.elementCount = 3;
    // An editor element holds the caption, the text of the count box and the count as a number.
    // The last two have to agree, as they would in the window.
    editor.elements[0] = {"Code", "4", 4};
    editor.elements[1] = {"Name", "16", 16};
    editor.elements[2] = {"Amount", "5", 5};
    {
        // WriteLayout fills the file object and UpdateFile puts it on disk. The block ends the
        // object's life before the test reads the file, so two open objects never overlap.
        IniFile file = OpenLayoutFile("T");
        WriteLayout(file, editor);
        file.UpdateFile();
    }
    const QByteArray before = workspace.ReadLayout("T.ini");
    const LayoutDetailsDraft draft = DraftOfLayout(Read("T"));
    // The records and the code page stay at their defaults, since the editor writes no entries for
    // them. The third width is 7 x 6 = 42, because "Amount" has 6 letters and only 5 bytes.
    LayoutDetailsDraft expected;
    // The columns' widths as the editor wrote them: 7 x the larger of caption and length.
    expected.elements = {
        {"Code", 1, 4, {}, 28}, {"Name", 5, 16, {}, 112}, {"Amount", 21, 5, {}, 42}};
    QCOMPARE(draft, expected);
    IniFile file = OpenLayoutFile("T");
    QVERIFY(!SaveLayoutDetails(file, draft));
    QCOMPARE(workspace.ReadLayout("T.ini"), before);
}

// What a save writes is what ReadLayout reads: captions, starts and lengths in the sections and
// keys the layout readers know, the record format, code page and types in ours.
void DetailsDraftTest::savedDraftReadsBack() {
    Workspace workspace;
    workspace.WriteLayout("T.ini", EditorLayout);
    LayoutDetailsDraft draft = DraftOfLayout(Read("T"));
    draft.records = {RecordFormatKind::FixedCrLf, 40, ByteOrder::Big, true};
    draft.codePage = 1047;
    draft.elements[0].caption = " Branch ";
    // The start moves from 5 to 6 and the length drops from 16 to 15, so the element still ends at
    // byte 20, right before "Amount".
    draft.elements[1].start = 6;
    draft.elements[1].length = 15;
    draft.elements[1].type.codePage = 37;
    draft.elements[2].type = Packed(9, 2);
    IniFile file = OpenLayoutFile("T");
    QVERIFY(!SaveLayoutDetails(file, draft));

    const QByteArray written = workspace.ReadLayout("T.ini");
    // The first width stays 28 although the new caption is longer: a save keeps widths and does
    // not work them out again. Element 1 is plain text and gets no type entry, code page 37 is
    // written with three digits, and the new sections follow the foreign [Mine].
    QCOMPARE(
        written,
        QByteArray("[General]\r\nNumCols=3\r\n"
                   "[ColNames]\r\nElCaption1=Branch\r\nElCaption2=Name\r\nElCaption3=Amount\r\n"
                   "[ColWidths]\r\nElWidth1=28\r\nElWidth2=112\r\nElWidth3=42\r\n"
                   "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=6\r\nElStart3=21\r\n"
                   "[ColNumChars]\r\nElNumChars1=4\r\nElNumChars2=15\r\nElNumChars3=5\r\n"
                   "[Mine]\r\nKeep=this\r\n"
                   "[Records]\r\nFormat=fixed-crlf\r\nLength=40\r\nCodePage=1047\r\n"
                   "[ElementTypes]\r\nElement2=text start=6 length=15 codepage=037\r\n"
                   "Element3=packed start=21 length=5 digits=9 scale=2 signed=yes\r\n"));
    const Layout read = Read("T");
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join('\n')));
    QCOMPARE(read.numCols, 3);
    QCOMPARE(read.captions, (QStringList{"Branch", "Name", "Amount"}));
    QCOMPARE(read.widths, (std::vector<int>{28, 112, 42}));
    QCOMPARE(read.elements[1].start, 6);
    QCOMPARE(read.elements[1].width, 15);
    // Only the format and the length were written. The byte order and the last field are equal
    // after reading because the draft used the values that a missing key stands for.
    QCOMPARE(read.records, draft.records);
    QCOMPARE(read.codePage, 1047);
    draft.elements[0].caption = "Branch"; // written trimmed
    QCOMPARE(DraftOfLayout(read), draft);
}

void DetailsDraftTest::refusedDraftWritesNothing() {
    Workspace workspace;
    workspace.WriteLayout("T.ini", EditorLayout);
    LayoutDetailsDraft draft = DraftOfLayout(Read("T"));
    // This change is valid by itself. It shows that one bad element stops the whole save and that
    // the good changes are not written either.
    draft.elements[0].caption = "New";
    draft.elements[2].type = Packed(9, 2);
    // 9 packed digits need 5 bytes, so the type no longer fits the shortened element.
    draft.elements[2].length = 4;
    {
        IniFile file = OpenLayoutFile("T");
        const std::optional<DetailsProblem> refused = SaveLayoutDetails(file, draft);
        QVERIFY(refused);
        QCOMPARE(refused->element, 3);
        QCOMPARE(refused->field, DetailsField::Type);
    } // releasing the file object writes nothing either
    QCOMPARE(workspace.ReadLayout("T.ini"), EditorLayout);
    // Nor is a missing layout file made.
    {
        IniFile file = OpenLayoutFile("Missing");
        QVERIFY(SaveLayoutDetails(file, draft));
    }
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("Missing.ini")));
}

// The draft holds elements 1 to 27; the captions of further columns, their widths and NumCols
// stay as they were, and entries of elements that are text again go.
void DetailsDraftTest::elementsPast27AndOtherKeysStay() {
    Workspace workspace;
    QByteArray content = "[General]\r\nNumCols=30\r\n[ColNames]\r\n";
    for (int n = 1; n <= 30; ++n)
        content += "ElCaption" + QByteArray::number(n) + "=C" + QByteArray::number(n) + "\r\n";
    // Column 29 lies past the draft's 27 elements and gets a width to watch. Element 2 gets the
    // single type entry, so taking it away must remove the section as well.
    content += "[ColWidths]\r\nElWidth29=77\r\n"
               "[ElementTypes]\r\nElement2=hex start=20 length=10\r\n";
    workspace.WriteLayout("Wide.ini", content);
    LayoutDetailsDraft draft = DraftOfLayout(Read("Wide"));
    QCOMPARE(draft.elements.size(), std::size_t(27));
    QCOMPARE(draft.elements[1].type.kind, ElementKind::Hex);
    draft.elements[1].type = {};
    // Index 26 is element 27, the last one the draft holds. Its caption must change while C28, the
    // next column, stays as it was.
    draft.elements[26].caption = "Last";
    IniFile file = OpenLayoutFile("Wide");
    QVERIFY(!SaveLayoutDetails(file, draft));
    const Layout read = Read("Wide");
    QCOMPARE(read.numCols, 30);
    QCOMPARE(read.captions[26], QString("Last"));
    QCOMPARE(read.captions[27], QString("C28"));
    QCOMPARE(read.captions[29], QString("C30"));
    QCOMPARE(read.widths[28], 77);
    QCOMPARE(read.types[1], ElementType{});
    QVERIFY(!workspace.ReadLayout("Wide.ini").contains("[ElementTypes]"));
}

void DetailsDraftTest::unwritableLayoutRaisesAndKeepsFile() {
    Workspace workspace;
    workspace.WriteLayout("T.ini", EditorLayout);
    LayoutDetailsDraft draft = DraftOfLayout(Read("T"));
    draft.elements[0].caption = "Changed";
    // The limit starts only after the layout has been written, so it hits the save and not the
    // preparation. It lasts until the end of the test.
    lintavo::test::FileSizeLimit fullDisk(8);
    IniFile file = OpenLayoutFile("T");
    // A fault in the draft comes back as a DetailsProblem, but a failed write raises Error. A
    // caller has to handle both ways.
    QVERIFY_THROWS_EXCEPTION(Error, SaveLayoutDetails(file, draft));
    QCOMPARE(workspace.ReadLayout("T.ini"), EditorLayout);
}

// No test here needs a widget, so the program runs without a GUI application. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(DetailsDraftTest)
#include "test_details_draft.moc"
