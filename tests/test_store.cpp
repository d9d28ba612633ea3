/*
 * Checks how the program reads and writes its list of file types, FileTypes.txt, and the INI
 * layout file that belongs to a type. The tests that touch the disk make a Workspace, put exact
 * bytes in it, call the store functions and compare the results or the bytes left behind. A layout
 * test runs from OpenLayoutFile through the reads or pending writes to UpdateFile, or to the
 * release of the IniFile. The tests that provoke a refused or failed write also check that the old
 * file, where there was one, is unchanged.
 */
#include "platform/Error.h"
#include "store/Catalogue.h"
#include "store/FileTypeNames.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutKeys.h"
#include "store/LayoutLocation.h"
#include "TestSupport.h"
#include "platform/Text.h"

#include <QDir>
#include <QtTest>
#include <cstdio>

using namespace lintavo;
using lintavo::test::Workspace;

// Qt Test runs the private slots. A slot whose name ends in _data is not a test of its own: it
// fills the table for the slot of the same name, which then runs once per row. A new test
// therefore has to be declared here, and its table slot has to keep that suffix.
class StoreTest : public QObject {
    Q_OBJECT
private slots:
    void normalise_data();
    void normalise();
    void usableNames_data();
    void usableNames();
    void catalogueRead_data();
    void catalogueRead();
    void layoutFileNamedByStoredBytes();
    void nameExists_data();
    void nameExists();
    void appendKeepsOtherEntriesByteForByte();
    void appendRefusesUnusableNameAndWritesNothing();
    void appendToUnwritableCatalogueKeepsOldFile();
    void unreadableCatalogueRaisesOpenError();
    void iniInteger_data();
    void iniInteger();
    void iniValue_data();
    void iniValue();
    void iniReadRules();
    void iniReadsOddFiles_data();
    void iniReadsOddFiles();
    void readLayout_data();
    void readLayout();
    void layoutExampleWrittenAndReadBack();
    void rewriteKeepsOtherSectionsAndKeys();
    void rewriteFindsKeysInAnyCase();
    void unusableLayoutNameReadsDefaultsAndRefusesWrites();
    void failedLayoutWriteKeepsOldFile();
    void layoutNamesStayInTheFolder_data();
    void layoutNamesStayInTheFolder();
};

void StoreTest::readLayout_data() {
    // An empty value here means that T.ini is not written, so that row covers a missing file
    // rather than a file of no bytes.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("gridColumns");
    QTest::addColumn<int>("cutColumns");
    QTest::addColumn<QStringList>("someCaptions"); // of the first columns
    QTest::addColumn<QList<int>>("someWidths");
    QTest::addColumn<QList<int>>("spans"); // start, width of elements 1, 2, 3 and 27
    // Without values in the file, element n starts at 10 * n and is 10 wide, so element 27 starts
    // at 270.
    const QList<int> defaultSpans{10, 10, 20, 10, 30, 10, 270, 10};
    QTest::newRow("no file: every default")
        << QByteArray() << 5 << 5 << QStringList{"?", "?", "?", "?", "?"}
        << QList<int>{50, 50, 50, 50, 50} << defaultSpans;
    // Keys fall back one by one. "wide" and "x" are no integers, so width 3 stays 50 and start 2
    // stays 20, while $10 is hexadecimal and makes start 3 equal 16. Element 27 takes its start of
    // 1 although NumCols is 3, so elements are read past the column count.
    QTest::newRow("values, and defaults for values the reader cannot take")
        << QByteArray("[General]\r\nNumCols=3\r\n[ColNames]\r\nElCaption1=Code\r\n"
                      "ElCaption3=a%1\r\n[ColWidths]\r\nElWidth2=77\r\nElWidth3=wide\r\n"
                      "[ColNumChars]\r\nElNumChars2=4\r\n[ColStartingPoints]\r\n"
                      "ElStart2=x\r\nElStart3=$10\r\nElStart27=1\r\n")
        << 3 << 3 << QStringList{"Code", "?", "a%1"} << QList<int>{50, 77, 50}
        << QList<int>{10, 10, 20, 4, 16, 10, 1, 10};
    // The grid keeps one column even for a count of 0, with the default caption and width, while
    // nothing is cut. The two counts must therefore be checked apart.
    QTest::newRow("no column") << QByteArray("[General]\r\nNumCols=0\r\n") << 1 << 0
                               << QStringList{"?"} << QList<int>{50} << defaultSpans;
    QTest::newRow("a negative count") << QByteArray("[General]\r\nNumCols=-4\r\n") << 1 << 0
                                      << QStringList{"?"} << QList<int>{50} << defaultSpans;
    // The file gives no start or length for columns 28 to 40, so the grid has 40 columns but only
    // 27 are cut.
    QTest::newRow("columns past the 27th have captions, not elements")
        << QByteArray("[General]\r\nNumCols=40\r\n[ColNames]\r\nElCaption1=A\r\n") << 40
        << 27 << QStringList{"A", "?"} << QList<int>{50} << defaultSpans;
    // The count is limited to 1000 for the grid, so a damaged number cannot ask for 99999 captions
    // and widths.
    QTest::newRow("a count no grid can show")
        << QByteArray("[General]\r\nNumCols=99999\r\n") << 1000 << 27 << QStringList{"?"}
        << QList<int>{50} << defaultSpans;
}

// The one reader of layouts: what every part of the program takes from a layout file.
void StoreTest::readLayout() {
    QFETCH(QByteArray, file);
    QFETCH(int, gridColumns);
    QFETCH(int, cutColumns);
    QFETCH(QStringList, someCaptions);
    QFETCH(QList<int>, someWidths);
    QFETCH(QList<int>, spans);
    Workspace workspace;
    if (!file.isEmpty())
        workspace.WriteLayout("T.ini", file);
    IniFile layoutFile = OpenLayoutFile("T");
    const Layout layout = ReadLayout(layoutFile);
    QCOMPARE(layout.GridColumns(), gridColumns);
    QCOMPARE(layout.CutColumns(), cutColumns);
    // The sizes are compared before the loop below indexes widths, because a failed QCOMPARE
    // leaves the function and so prevents an access past the end.
    QCOMPARE(layout.captions.size(), gridColumns);
    QCOMPARE(layout.widths.size(), std::size_t(gridColumns));
    QCOMPARE(layout.captions.mid(0, someCaptions.size()), someCaptions);
    for (qsizetype i = 0; i < someWidths.size(); ++i)
        QCOMPARE(layout.widths[std::size_t(i)], someWidths[i]);
    // The elements are indexed from 0, so index 26 is the element that the file calls 27.
    const QList<int> got{layout.elements[0].start,  layout.elements[0].width,
                         layout.elements[1].start,  layout.elements[1].width,
                         layout.elements[2].start,  layout.elements[2].width,
                         layout.elements[26].start, layout.elements[26].width};
    QCOMPARE(got, spans);
    QCOMPARE(layout.CutCaptions().size(), cutColumns);
    // Only the first caption is in that row's file, so the last of the 40 has to be the default.
    // This shows that the list is filled to its end.
    if (gridColumns == 40)
        QCOMPARE(layout.captions[39], QString("?"));
}

void StoreTest::normalise_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // Blanks at the ends are dropped, and a run of blanks inside becomes one underscore: the three
    // between the words give a single "_".
    QTest::newRow("blanks around and between") << "  Monthly   Sales "
                                               << "Monthly_Sales";
    QTest::newRow("one blank") << "Books_New Releases"
                               << "Books_New_Releases";
    // Only blanks are joined into one underscore. The underscore already there stays and the blank
    // adds its own, which gives two.
    QTest::newRow("underscore then blank") << "A_ B"
                                           << "A__B";
    QTest::newRow("blanks only") << "     "
                                 << "";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("control characters at the ends") << "\t\r\nName\x01\x1f"
                                                    << "Name";
    // Control characters are removed at the ends only, and a tab is not treated as a blank, so it
    // does not become an underscore.
    QTest::newRow("tab inside stays") << "A\tB"
                                      << "A\tB";
    QTest::newRow("case kept") << "MiXeD"
                               << "MiXeD";
    QTest::newRow("already normal") << "Monthly_Sales"
                                    << "Monthly_Sales";
}

void StoreTest::normalise() {
    QFETCH(QString, name);
    QFETCH(QString, expected);
    const QString once = NormaliseFileTypeName(name);
    QCOMPARE(once, expected);
    QCOMPARE(NormaliseFileTypeName(once), once); // normalising again changes nothing
}

void StoreTest::usableNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("usable");
    QTest::newRow("plain") << "Monthly_Sales" << true;
    // The empty name has to stay usable: an empty catalogue line is an entry, and its layout file
    // is ".ini".
    QTest::newRow("empty") << "" << true;
    QTest::newRow("dots inside") << "a.b" << true;
    QTest::newRow("slash") << "../etc" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    // Only the exact names "." and ".." are refused for their dots; "a.b" above is accepted.
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("CR inside") << "a\rb" << false;
    QTest::newRow("LF inside") << "a\nb" << false;
    // The length is given because a conversion without it would stop at the NUL and test the plain
    // name "a".
    QTest::newRow("NUL inside") << QString::fromLatin1("a\0b", 3) << false;
}

void StoreTest::usableNames() {
    QFETCH(QString, name);
    QFETCH(bool, usable);
    QCOMPARE(IsUsableFileTypeName(name), usable);
}

void StoreTest::catalogueRead_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("CR LF after every line")
        << QByteArray("Sales\r\nsales\r\n") << QStringList{"Sales", "sales"};
    QTest::newRow("empty line in the middle")
        << QByteArray("A\r\n\r\nB") << QStringList{"A", "", "B"};
    // A lone CR and a lone LF each end a line, as the pair CR LF does.
    QTest::newRow("lone CR and lone LF") << QByteArray("A\rB\nC") << QStringList{"A", "B", "C"};
    // Only CR followed by LF counts as one line end. In the reverse order the LF ends "A" and the
    // CR ends an empty line, which gives an empty entry in between.
    QTest::newRow("LF CR is two line ends") << QByteArray("A\n\rB") << QStringList{"A", "", "B"};
    // The explicit length carries the bytes after the NUL into the file. Reading stops at the NUL,
    // so "B" is the last entry and "C" and "D" do not appear.
    QTest::newRow("NUL ends the text") << QByteArray("A\r\nB\0C\r\nD", 10) << QStringList{"A", "B"};
    // The literal is split in two because a hexadecimal escape takes in as many hex digits as
    // follow, and the "A" would become part of "\xbf".
    QTest::newRow("byte-order mark belongs to the first entry")
        << QByteArray("\xef\xbb\xbf"
                      "A\r\n")
        << QStringList{QString(QChar(0xfeff)) + "A"};
    QTest::newRow("blanks kept") << QByteArray(" A \r\n") << QStringList{" A "};
    QTest::newRow("duplicates kept") << QByteArray("A\r\nA\r\n") << QStringList{"A", "A"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    // The byte E9 followed by a line end is not valid UTF-8, so it is shown as the Latin-1
    // character of the same value.
    QTest::newRow("Latin-1 bytes shown one per character")
        << QByteArray("Caf\xe9\r\n") << QStringList{QString::fromLatin1("Caf\xe9")};
}

void StoreTest::catalogueRead() {
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);
    Workspace workspace;
    workspace.Write("FileTypes.txt", content);
    QCOMPARE(ReadCatalogue(), entries);
    // The stored bytes of each entry, for naming its layout file.
    const QList<QByteArray> bytes = ReadCatalogueBytes();
    // Both lists must agree in length and order, since an entry's index is what links its shown
    // text to its stored bytes.
    QCOMPARE(bytes.size(), entries.size());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        QCOMPARE(DecodeBytes(ToView(bytes[i])), entries[i]);
}

void StoreTest::layoutFileNamedByStoredBytes() {
    Workspace workspace;
    // fopen makes no folders, so the layout folder has to exist before writeRaw is called.
    QDir().mkpath(workspace.LayoutPath(""));
    const QByteArray folder = QFile::encodeName(workspace.LayoutPath(""));
    // The path is passed as bytes and not as a QString, because the lone byte E9 is not valid
    // UTF-8 and might not survive the way through text and back.
    auto writeRaw = [](const QByteArray& path, const QByteArray& content) {
        std::FILE* file = std::fopen(path.constData(), "wb");
        QVERIFY(file);
        std::fwrite(content.constData(), 1, size_t(content.size()), file);
        std::fclose(file);
    };
    // The two files would both show as "Café" but differ in their bytes. The values 7 and 9, and
    // the default of 5, tell which file was opened, if any.
    writeRaw(folder + "/Caf\xe9.ini", "[General]\r\nNumCols=7\r\n");
    writeRaw(folder + "/Caf\xc3\xa9.ini", "[General]\r\nNumCols=9\r\n");
    // Latin-1 bytes name the Latin-1 file, UTF-8 bytes the UTF-8 one.
    IniFile latin1 = OpenLayoutFileByBytes("Caf\xe9");
    QCOMPARE(latin1.ReadInteger("General", "NumCols", 5), 7);
    IniFile utf8 = OpenLayoutFileByBytes("Caf\xc3\xa9");
    QCOMPARE(utf8.ReadInteger("General", "NumCols", 5), 9);
    // A file whose name is no text cannot be rewritten under that name: writes are refused.
    QVERIFY_THROWS_EXCEPTION(Error, latin1.WriteInteger("General", "NumCols", 3));
    // Names that would leave the folder read the defaults, as for text names.
    IniFile escaping = OpenLayoutFileByBytes("../x\xe9");
    QCOMPARE(escaping.ReadInteger("General", "NumCols", 5), 5);
    // An empty path shows that the object is tied to no file, so the default read above did not
    // come from a file outside the folder.
    QVERIFY(escaping.Path().isEmpty());
}

void StoreTest::nameExists_data() {
    QTest::addColumn<QByteArray>("catalogue");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");
    QTest::newRow("no catalogue, empty name") << QByteArray("<none>") << "" << false;
    QTest::newRow("no catalogue") << QByteArray("<none>") << "Sales" << false;
    QTest::newRow("exact") << QByteArray("Sales\r\nsales\r\n") << "Sales" << true;
    QTest::newRow("other case listed") << QByteArray("Sales\r\nsales\r\n") << "sales" << true;
    QTest::newRow("case counts") << QByteArray("Sales\r\nsales\r\n") << "SALES" << false;
    // The name asked for is normalised but the stored entry is not. A normalised name cannot end
    // in a blank, so "Sales " matches no request.
    QTest::newRow("entry with a trailing blank never equals")
        << QByteArray("Sales \r\n") << "Sales" << false;
    QTest::newRow("name normalised first")
        << QByteArray("Monthly_Sales\r\n") << "  Monthly   Sales " << true;
    QTest::newRow("empty line matches the empty name") << QByteArray("A\r\n\r\n") << "" << true;
    // Three blanks normalise to the empty name, which then equals the empty second line.
    QTest::newRow("empty line matches blanks only") << QByteArray("A\r\n\r\n") << "   " << true;
}

void StoreTest::nameExists() {
    QFETCH(QByteArray, catalogue);
    QFETCH(QString, name);
    QFETCH(bool, exists);
    Workspace workspace;
    if (catalogue != "<none>")
        workspace.Write("FileTypes.txt", catalogue);
    QCOMPARE(FileTypeNameExists(name), exists);
}

void StoreTest::appendKeepsOtherEntriesByteForByte() {
    Workspace workspace;
    // There is no FileTypes.txt yet, so this append also has to create it.
    AppendToCatalogue("First");
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("First\r\n"));
    // A last line without a line end, a lone LF and Latin-1 bytes that are not UTF-8.
    workspace.Write("FileTypes.txt", QByteArray("Caf\xe9\nOld"));
    AppendToCatalogue("New");
    // The bytes of the old entries stay, E9 included, but the line ends are made uniform: the lone
    // LF becomes CR LF, and "Old" gets a line end so that "New" does not run on from it.
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("Caf\xe9\r\nOld\r\nNew\r\n"));
}

void StoreTest::appendRefusesUnusableNameAndWritesNothing() {
    Workspace workspace;
    workspace.Write("FileTypes.txt", "A\r\n");
    // The names are refused with an exception before the file is touched, which the comparison
    // below confirms.
    QVERIFY_THROWS_EXCEPTION(Error, AppendToCatalogue("a/b"));
    QVERIFY_THROWS_EXCEPTION(Error, AppendToCatalogue(".."));
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("A\r\n"));
}

void StoreTest::appendToUnwritableCatalogueKeepsOldFile() {
    Workspace workspace;
    workspace.Write("FileTypes.txt", "A\r\n");
    {
        // The old content is 3 bytes and fits the limit, while the new content, "A\r\nBee\r\n",
        // would be 8 bytes. The block ends this object's life before the results are checked.
        lintavo::test::FileSizeLimit fullDisk(4); // no file can grow past 4 bytes: a full disk
        try {
            AppendToCatalogue("Bee");
            QFAIL("the append should have failed");
        } catch (const Error& error) {
            // The system's reason, not "Unknown error".
            QCOMPARE(error.Text(), QStringLiteral("Cannot create file \"%1\". File too large.")
                                       .arg(workspace.Path("FileTypes.txt")));
        }
    }
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("A\r\n"));
    // The folder must hold nothing but the catalogue, so a failed append may not leave a partly
    // written helper file behind.
    QCOMPARE(QDir(workspace.Path("")).entryList(QDir::Files), QStringList{"FileTypes.txt"});
}

void StoreTest::unreadableCatalogueRaisesOpenError() {
    Workspace workspace;
    // A folder is created under the catalogue's own name, so the path exists but cannot be read as
    // a file. That must raise an error and not pass for an empty catalogue.
    QDir().mkpath(workspace.Path("FileTypes.txt"));
    try {
        ReadCatalogue();
        QFAIL("reading a folder should fail");
    } catch (const Error& error) {
        QCOMPARE(error.Text(), QStringLiteral("Cannot open file \"%1\". Is a directory.")
                                   .arg(workspace.Path("FileTypes.txt")));
    }
}

void StoreTest::iniInteger_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected"); // -999 stands for no integer
    QTest::newRow("decimal") << QByteArray("105") << 105;
    QTest::newRow("plus") << QByteArray("+7") << 7;
    QTest::newRow("minus") << QByteArray("-12") << -12;
    QTest::newRow("dollar hex") << QByteArray("$1F") << 31;
    QTest::newRow("0x hex") << QByteArray("0x1f") << 31;
    QTest::newRow("0X hex") << QByteArray("0X10") << 16;
    // A hexadecimal number may fill the 32 bits and is then taken as a signed value, so eight F
    // digits give -1. A decimal number past 2147483647 is refused instead.
    QTest::newRow("hex full 32 bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("letters") << QByteArray("abc") << -999;
    QTest::newRow("empty") << QByteArray("") << -999;
    // The whole text has to be a number. A valid start such as "12" is not taken on its own.
    QTest::newRow("trailing text") << QByteArray("12abc") << -999;
    QTest::newRow("lone dollar") << QByteArray("$") << -999;
    QTest::newRow("lone 0x") << QByteArray("0x") << -999;
    QTest::newRow("sign only") << QByteArray("-") << -999;
    QTest::newRow("too large") << QByteArray("2147483648") << -999;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
    // literal with a minus sign would have a wider type.
    QTest::newRow("smallest") << QByteArray("-2147483648") << int(-2147483647 - 1);
    QTest::newRow("blank inside") << QByteArray("1 2") << -999;
}

void StoreTest::iniInteger() {
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    // The parser returns no value for text that is no integer, and -999 replaces that here. No row
    // may use -999 as a real number, or the two cases would look the same.
    QCOMPARE(ParseIniInteger(ToView(text)).value_or(-999), expected);
}

void StoreTest::iniValue_data() {
    QTest::addColumn<QByteArray>("raw");
    QTest::addColumn<QByteArray>("value");
    QTest::newRow("blanks around") << QByteArray("  Name  ") << QByteArray("Name");
    QTest::newRow("double quotes") << QByteArray("\"Qty\"") << QByteArray("Qty");
    QTest::newRow("single quotes") << QByteArray("'Qty'") << QByteArray("Qty");
    // Only the outer pair of quotes is removed, so the inner pair stays as part of the value.
    QTest::newRow("one pair only") << QByteArray("''Qty''") << QByteArray("'Qty'");
    QTest::newRow("unmatched quotes kept") << QByteArray("'Qty\"") << QByteArray("'Qty\"");
    // One character cannot be both the opening and the closing quote, so it is kept.
    QTest::newRow("lone quote kept") << QByteArray("\"") << QByteArray("\"");
    QTest::newRow("equals inside kept") << QByteArray("a=b") << QByteArray("a=b");
    QTest::newRow("capped") << QByteArray(3000, 'x') << QByteArray(2047, 'x');
    const QByteArray e = "\xc3\xa9"; // é in UTF-8
    // These 1,100 characters take 2,200 bytes, more than 2,047. They stay whole because the limit
    // counts characters when the bytes are UTF-8.
    QTest::newRow("1,100 UTF-8 characters kept whole") << e.repeated(1100) << e.repeated(1100);
    QTest::newRow("UTF-8 capped at 2,047 characters") << e.repeated(3000) << e.repeated(2047);
    // The one-byte "x" shifts the two-byte characters to odd offsets. The result is 1 + 2,046
    // characters, or 4,093 bytes, and does not end in half a character.
    QTest::newRow("cap on a character boundary")
        << "x" + e.repeated(2100) << "x" + e.repeated(2046);
    // A run of E9 bytes is not valid UTF-8, so here a byte counts as a character.
    QTest::newRow("Latin-1 capped at 2,047 bytes")
        << QByteArray(3000, '\xe9') << QByteArray(2047, '\xe9');
}

void StoreTest::iniValue() {
    QFETCH(QByteArray, raw);
    QFETCH(QByteArray, value);
    const std::string_view got = IniValue(ToView(raw));
    // The copy uses the view's own length, since a string_view need not be followed by a NUL.
    QCOMPARE(QByteArray(got.data(), qsizetype(got.size())), value);
}

void StoreTest::iniReadRules() {
    Workspace workspace;
    workspace.WriteLayout("T.ini", "junk line without equals\r\n"
                                   "[general]\r\n"
                                   "  numcols  =  $10 \r\n"
                                   "Text = 'Qty' \r\n"
                                   "Bad=abc\r\n"
                                   "NoEquals\r\n"
                                   "[  ColNames ]\r\n"
                                   "ElCaption1=first\r\n"
                                   "ElCaption1=second\r\n"
                                   "[General]\r\n"
                                   "Late=1\r\n");
    IniFile file = OpenLayoutFile("T");
    // The stored line is "  numcols  =  $10 " under "[general]". Blanks around key and value are
    // ignored, the case of section and key does not count, and $10 is 16.
    QCOMPARE(file.ReadInteger("General", "NumCols", 5), 16);
    QCOMPARE(file.ReadString("GENERAL", "text", "?"), QString("Qty"));
    QCOMPARE(file.ReadInteger("General", "Bad", 5), 5);
    // A line without an equals sign defines no key, so the default comes back as it does for the
    // unreadable "abc" above.
    QCOMPARE(file.ReadInteger("General", "NoEquals", 5), 5);
    // The section is stored as "[  ColNames ]", so blanks inside the brackets are ignored. Of two
    // lines with the same key, the first one counts.
    QCOMPARE(file.ReadString("ColNames", "ElCaption1", "?"), QString("first"));
    QCOMPARE(file.ReadString("ColNames", "ElCaption2", "?"), QString("?"));
    QCOMPARE(file.ReadString("Missing", "Key", "dflt"), QString("dflt"));
    IniFile missing = OpenLayoutFile("NoSuchType");
    QCOMPARE(missing.ReadInteger("General", "NumCols", 5), 5);
    QVERIFY(!QFileInfo::exists(workspace.LayoutPath("NoSuchType.ini"))); // reading creates none
}

void StoreTest::iniReadsOddFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("numCols");
    QTest::newRow("empty") << QByteArray() << 5;
    QTest::newRow("binary") << QByteArray("\x01\x02[\xff\xfe]=\x80\r\r\n=") << 5;
    // The length of 33 takes in the text after the NUL, which would otherwise never reach the
    // file.
    QTest::newRow("NUL ends the text")
        << QByteArray("[General]\r\nNumCols=3\0\r\nNumCols=4", 33) << 3;
    // With the mark in front, the line does not count as a section header. NumCols then stands
    // outside General, and the default of 5 is returned.
    QTest::newRow("byte-order mark before a section")
        << QByteArray("\xef\xbb\xbf[General]\r\nNumCols=3\r\n") << 5;
    QTest::newRow("lone CRs") << QByteArray("[General]\rNumCols=3\r") << 3;
    QTest::newRow("long line") << (QByteArray("[General]\r\nNumCols=7\r\nX=") +
                                   QByteArray(100000, 'y') + "\r\n")
                               << 7;
    // A missing closing bracket does not matter: the rest of the line is the section name.
    QTest::newRow("unclosed section") << QByteArray("[General\r\nNumCols=2\r\n") << 2;
}

void StoreTest::iniReadsOddFiles() {
    QFETCH(QByteArray, content);
    QFETCH(int, numCols);
    Workspace workspace;
    // A row without content still writes a file here, of no bytes, unlike in readLayout.
    workspace.WriteLayout("Odd.ini", content);
    IniFile file = OpenLayoutFile("Odd");
    QCOMPARE(file.ReadInteger("General", "NumCols", 5), numCols);
}

void StoreTest::layoutExampleWrittenAndReadBack() {
    Workspace workspace;
    {
        IniFile file = OpenLayoutFile("Example");
        file.WriteInteger("General", "NumCols", 3);
        const char* captions[] = {"Name", "Code", "Amount"};
        const int widths[] = {105, 35, 56};
        const int starts[] = {1, 16, 21};
        const int counts[] = {15, 5, 8};
        // The keys count from 1 and the arrays from 0. The loop moves through four sections per
        // column on purpose, to show that later keys join their existing section.
        for (int n = 1; n <= 3; ++n) {
            file.WriteString("ColNames", layout::CaptionKey(n), captions[n - 1]);
            file.WriteInteger("ColWidths", layout::WidthKey(n), widths[n - 1]);
            file.WriteInteger("ColStartingPoints", layout::StartKey(n), starts[n - 1]);
            file.WriteInteger("ColNumChars", layout::NumCharsKey(n), counts[n - 1]);
        }
        QVERIFY(!QFileInfo::exists(workspace.LayoutPath("Example.ini"))); // pending until flushed
    } // releasing the object writes the file
    // Sections stand in the order of their first write and keys in the order they were added.
    // ElCaption2 is written after the first ElNumChars1 and still lands under ColNames.
    QCOMPARE(workspace.ReadLayout("Example.ini"),
             QByteArray("[General]\r\nNumCols=3\r\n"
                        "[ColNames]\r\nElCaption1=Name\r\nElCaption2=Code\r\nElCaption3=Amount\r\n"
                        "[ColWidths]\r\nElWidth1=105\r\nElWidth2=35\r\nElWidth3=56\r\n"
                        "[ColStartingPoints]\r\nElStart1=1\r\nElStart2=16\r\nElStart3=21\r\n"
                        "[ColNumChars]\r\nElNumChars1=15\r\nElNumChars2=5\r\nElNumChars3=8\r\n"));
    IniFile file = OpenLayoutFile("Example");
    QCOMPARE(file.ReadString("ColNames", "ElCaption3", "?"), QString("Amount"));
    QCOMPARE(file.ReadInteger("ColStartingPoints", "ElStart2", 0), 16);
}

void StoreTest::rewriteKeepsOtherSectionsAndKeys() {
    Workspace workspace;
    workspace.WriteLayout("R.ini", "; comment\r\n[General]\r\nNumCols=5\r\nOwner=me\r\n"
                                   "[ColNames]\r\nElCaption5=Old\r\n[Extra]\r\nKeep=1\r\n");
    {
        IniFile file = OpenLayoutFile("R");
        // Erasing drops the old ElCaption5, which would otherwise remain beside the new caption.
        // The section's place is lost with it, so ColNames is made anew after Extra, while the
        // comment line and Owner stay as they were.
        file.EraseSection("colnames");
        file.WriteInteger("General", "NumCols", 3);
        file.WriteString("ColNames", "ElCaption1", "New");
        file.UpdateFile();
    }
    QCOMPARE(workspace.ReadLayout("R.ini"),
             QByteArray("; comment\r\n[General]\r\nNumCols=3\r\nOwner=me\r\n"
                        "[Extra]\r\nKeep=1\r\n[ColNames]\r\nElCaption1=New\r\n"));
}

void StoreTest::rewriteFindsKeysInAnyCase() {
    // A key written again in another case replaces its first line (a repeated key's later lines
    // stay as they are), keeping the key as stored; a key added is found by the next write.
    Workspace workspace;
    workspace.WriteLayout("C.ini", "[General]\r\nNumCols=5\r\nnumcols=6\r\n"
                                   "[ColNames]\r\nElCaption1=Old\r\n");
    {
        IniFile file = OpenLayoutFile("C");
        // This changes the first line, NumCols=5, into NumCols=3 with its stored spelling. The
        // repeated numcols=6 is left alone, and reads return 3 because the first line counts.
        file.WriteInteger("GENERAL", "NUMCOLS", 3);
        file.WriteString("ColNames", "elcaption2", "A");
        file.WriteString("COLNAMES", "ELCAPTION2", "B");
        QCOMPARE(file.ReadInteger("general", "numCols", 0), 3);
        QCOMPARE(file.ReadString("colnames", "ElCaption2", "?"), QString("B"));
        file.EraseSection("colNames");
        file.WriteString("ColNames", "ElCaption1", "New");
        // Erasing also has to forget keys that were only pending, or the "B" written above would
        // still be found.
        QCOMPARE(file.ReadString("ColNames", "elcaption2", "?"), QString("?"));
        file.UpdateFile();
    }
    QCOMPARE(workspace.ReadLayout("C.ini"),
             QByteArray("[General]\r\nNumCols=3\r\nnumcols=6\r\n"
                        "[ColNames]\r\nElCaption1=New\r\n"));
}

void StoreTest::unusableLayoutNameReadsDefaultsAndRefusesWrites() {
    Workspace workspace;
    // The value 9 differs from the default of 5, so reading this file through the name below would
    // show at once.
    workspace.Write("evil.ini", "[General]\r\nNumCols=9\r\n");
    IniFile file = OpenLayoutFile("../work/evil");
    QCOMPARE(file.ReadInteger("General", "NumCols", 5), 5);
    // The refusal comes from the write call itself and not from a later flush. The message gives
    // the name as it was passed in, with .ini added.
    try {
        file.WriteInteger("General", "NumCols", 1);
        QFAIL("the write should be refused");
    } catch (const Error& error) {
        QCOMPARE(error.Text(), QString("Unable to write to ../work/evil.ini"));
    }
    QCOMPARE(workspace.Read("evil.ini"), QByteArray("[General]\r\nNumCols=9\r\n"));
}

void StoreTest::failedLayoutWriteKeepsOldFile() {
    Workspace workspace;
    workspace.WriteLayout("Keep.ini", "[General]\r\nNumCols=2\r\n");
    {
        // A full disk: the new content cannot be written, the old file stays whole.
        lintavo::test::FileSizeLimit fullDisk(8);
        IniFile file = OpenLayoutFile("Keep");
        file.WriteInteger("General", "NumCols", 3);
        try {
            file.UpdateFile();
            QFAIL("the write should fail");
        } catch (const Error& error) {
            QCOMPARE(error.Text(), QString("Unable to write to Keep.ini"));
        }
    }
    QCOMPARE(workspace.ReadLayout("Keep.ini"), QByteArray("[General]\r\nNumCols=2\r\n"));
    // A layout folder whose path is taken by a plain file.
    workspace.Write("plainfile", "x");
    // The configuration folder now points at a plain file, in which no layout folder can be made.
    // The write below is still accepted as pending, and the error comes from UpdateFile.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(workspace.Path("plainfile")));
    IniFile file = OpenLayoutFile("Keep");
    file.WriteInteger("General", "NumCols", 3);
    QVERIFY_THROWS_EXCEPTION(Error, file.UpdateFile());
    QCOMPARE(workspace.Read("plainfile"), QByteArray("x"));
    // A layout file that is a folder reads the defaults and refuses to be replaced.
    Workspace other;
    // Blocked.ini is made a folder with another folder in it, so the last check can tell whether
    // its content survived. Here the write itself is refused, without waiting for a flush.
    QDir().mkpath(other.LayoutPath("Blocked.ini/inside"));
    IniFile blocked = OpenLayoutFile("Blocked");
    QCOMPARE(blocked.ReadInteger("General", "NumCols", 5), 5);
    QVERIFY_THROWS_EXCEPTION(Error, blocked.WriteInteger("General", "NumCols", 1));
    QVERIFY(QFileInfo(other.LayoutPath("Blocked.ini/inside")).isDir());
}

void StoreTest::layoutNamesStayInTheFolder_data() {
    QTest::addColumn<QString>("name");
    // Qt takes a path that begins with a colon for one of its built-in resources, so such a name
    // reaches the disk only as part of a longer path.
    QTest::newRow("colon first (found by fuzzing)") << ":";
    QTest::newRow("colon name") << ":icons";
    QTest::newRow("tilde") << "~";
    QTest::newRow("empty") << "";
    // Three dots are an ordinary name, unlike "." and "..", and the file becomes "....ini".
    QTest::newRow("three dots") << "...";
}

void StoreTest::layoutNamesStayInTheFolder() {
    QFETCH(QString, name);
    Workspace workspace;
    {
        IniFile file = OpenLayoutFile(name);
        file.WriteInteger("General", "NumCols", 4);
        file.UpdateFile();
    }
    QCOMPARE(workspace.ReadLayout(name + ".ini"), QByteArray("[General]\r\nNumCols=4\r\n"));
    // A second object reads the value from disk, which shows that reading and writing turn the
    // name into the same path.
    QCOMPARE(OpenLayoutFile(name).ReadInteger("General", "NumCols", 5), 4);
}

// The guiless variant starts only a QCoreApplication, so these tests need no display. The moc
// include after it is needed because the class with Q_OBJECT is defined in a source file and not
// in a header.
QTEST_GUILESS_MAIN(StoreTest)
#include "test_store.moc"
