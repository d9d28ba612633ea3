// Zoned and edited numbers through every path that reads them, alike: the decoder (the value
// shown and its status), the exported number, the validator of the checks and its quick look,
// the grid's cell and its copy, Check Field Values, Find, the export's fast writer, and the export
// on one thread and on two with --invalid fail. The cases: numbers not placed as their picture
// places them (leading blanks of zoned digits, an edited number left-aligned or centred), which
// read with a warning, and the two sign forms of zoned numbers outside EBCDIC, which both read
// whatever form the layout writes.
#include "records/values/CellText.h"
#include "records/values/ElementDecoding.h"
#include "ExportFixtures.h"
#include "records/check/FieldCheck.h"
#include "records/model/RecordModel.h"
#include "records/output/FastFieldWriter.h"
#include "records/search/RecordSearch.h"
#include "records/values/QuickValueCheck.h"
#include "TestSupport.h"

#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

constexpr int V = int(ValueStatus::Valid);
constexpr int W = int(ValueStatus::Warning);
constexpr int I = int(ValueStatus::Invalid);

ElementType ZonedDigits(ZonedSign sign, int digits, int scale = 0,
                        Overpunch overpunch = Overpunch::CodePage, int overpunchPage = 37) {
    ElementType type = Zoned(sign, scale, overpunch, overpunchPage);
    type.digits = digits;
    return type;
}

// Fixed-length records of the one element, in `codePage`.
Layout OneElementLayout(const ElementType& type, int width, int codePage) {
    ElementLayout elements(StandardElements);
    elements[0] = {1, width};
    Layout layout = Layout::Of(elements, 1, {"V"});
    layout.records.kind = RecordFormatKind::Fixed;
    layout.records.length = width;
    layout.codePage = codePage;
    layout.types[0] = type;
    return layout;
}

std::string_view View(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

class NumberPathsTest : public QObject {
    Q_OBJECT
private slots:
    void everyPathAgrees_data();
    void everyPathAgrees();
};

void NumberPathsTest::everyPathAgrees_data() {
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<int>("codePage"); // the layout's
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");  // the grid's text; empty when invalid
    QTest::addColumn<QString>("number"); // what the export writes; empty when invalid
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason"); // a piece of it; empty: no reason at all
    const auto row = [](const char* name, const ElementType& type, int codePage, const char* hex,
                        const char* shown, const char* number, int status,
                        const char* reason = "") {
        QTest::newRow(name) << type << codePage << QByteArray::fromHex(hex)
                            << QString::fromUtf8(shown) << QString::fromUtf8(number) << status
                            << QString::fromUtf8(reason);
    };
    // Plain text of the number shown is also what is written, for zoned numbers.
    const auto zoned = [&](const char* name, const ElementType& type, int codePage, const char* hex,
                           const char* number, int status, const char* reason = "") {
        row(name, type, codePage, hex, number, number, status, reason);
    };
    using S = ZonedSign;
    const int ascii = DefaultCodePage;
    const ElementType plain6 = ZonedDigits(S::Unsigned, 6);

    // Zoned numbers after blanks: the blanks read as zeros, with a warning naming the picture.
    zoned("9(6) after blanks", plain6, ascii, "202020313233", "123", W,
          "not placed as the picture 9(6) places its digits");
    zoned("9(6) after blanks, EBCDIC", plain6, 37, "404040F1F2F3", "123", W,
          "not placed as the picture 9(6) places its digits");
    zoned("one digit after blanks", plain6, 37, "4040404040F7", "7", W);
    zoned("picture from the bytes when no digits are given", Zoned(S::Unsigned), ascii,
          "2020202020313233", "123", W, "the picture 9(8) places");
    zoned("overpunched last digit after blanks", ZonedDigits(S::TrailingOverpunch, 7, 2), ascii,
          "2020313233344A", "-123.41", W, "not placed as the picture S9(5)V99 places its digits");
    zoned("EBCDIC overpunch after blanks", ZonedDigits(S::TrailingOverpunch, 4), 37, "4040F1D2",
          "-12", W, "S9(4)");
    zoned("sign zone A after blanks: warning and note", ZonedDigits(S::TrailingOverpunch, 3), 37,
          "40F1A2", "12", W, "places its digits; sign zone A (positive)");
    zoned("leading overpunch after blanks",
          ZonedDigits(S::LeadingOverpunch, 4, 0, Overpunch::Ascii), ascii, "20207132", "-12", W);
    zoned("leading separate sign after blanks", ZonedDigits(S::LeadingSeparate, 4), ascii,
          "20202D3132", "-12", W);
    zoned("trailing separate sign after blanks, EBCDIC", ZonedDigits(S::TrailingSeparate, 3, 1), 37,
          "40F1F260", "-1.2", W, "S99V9");
    zoned("scale past the digits", ZonedDigits(S::Unsigned, 2, 4), ascii, "2035", "0.0005", W,
          "VPP99");
    zoned("negative scale", ZonedDigits(S::Unsigned, 3, -2), ascii, "203132", "1200", W, "9(3)PP");
    // What does not read as one number stays invalid, with its first fault.
    zoned("a blank inside the digits", plain6, ascii, "313220333435", "", I,
          "byte 3 is 0x20, not a digit");
    zoned("blanks before and inside", plain6, ascii, "202031203334", "", I,
          "byte 1 is 0x20, not a digit");
    zoned("blanks after the digits", plain6, ascii, "313233202020", "", I, "byte 4 is 0x20");
    zoned("all blanks", plain6, ascii, "202020202020", "", I, "all blanks");
    zoned("blanks and a sign, no digit", ZonedDigits(S::TrailingSeparate, 2), ascii, "20202D", "",
          I, "byte 1 is 0x20");
    zoned("a blank between sign and digits", ZonedDigits(S::LeadingSeparate, 3), ascii, "2D203132",
          "", I, "byte 2 is 0x20, not a digit");
    zoned("a leading sign where it trails", ZonedDigits(S::TrailingSeparate, 3), ascii, "202D3132",
          "", I, "byte 1 is 0x20");
    zoned("ASCII blanks in EBCDIC", plain6, 37, "202020F1F2F3", "", I, "byte 1 is 0x20");
    zoned("EBCDIC blanks in ASCII", plain6, ascii, "404040313233", "", I, "byte 1 is 0x40");

    // Edited numbers left-aligned or centred: the characters shown, the number exported.
    const ElementType amount = Edited("9(8).9(2)");
    row("edited left-aligned", amount, ascii, "3738392E3039 2020202020", "789.09     ", "789.09", W,
        "not placed as the picture 9(8).9(2) places its digits");
    row("edited centred", amount, ascii, "2020 3738392E3039 202020", "  789.09   ", "789.09", W,
        "not placed as the picture 9(8).9(2) places its digits");
    row("edited with blanks for its leading zeros", amount, ascii, "20202020 313233342E3530",
        "    1234.50", "1234.50", W, "9(8).9(2)");
    row("edited left-aligned, EBCDIC", amount, 37, "F7F8F94BF0F9 4040404040", "789.09     ",
        "789.09", W, "9(8).9(2)");
    row("edited with CR, left-aligned", Edited("ZZ,ZZ9.99CR"), ascii, "312C3233342E3530435220",
        "1,234.50CR ", "-1234.50", W, "ZZ,ZZ9.99CR");
    row("edited trailing minus, left-aligned", Edited("ZZ9.99-"), ascii, "312E3530202020",
        "1.50   ", "1.50", W);
    row("edited placed as its picture", Edited("ZZ9.99-"), ascii, "2020312E35302D", "  1.50-",
        "-1.50", V);
    row("edited: a blank inside the digits", Edited("9(5)"), ascii, "3132203334", "", "", I,
        "byte 3 is ' '");
    row("edited: two numbers", Edited("9(5).99"), ascii, "312E3520322E3030", "", "", I,
        "byte 2 is '.'");
    row("edited: a trailing sign in front", Edited("ZZ9.99-"), ascii, "2D31322E353020", "", "", I,
        "byte 1 is '-'");
    row("edited: a fixed sign moved", Edited("+ZZ9"), ascii, "20202B31", "", "", I,
        "byte 1 is ' '");
    row("edited: all blanks", amount, ascii, "2020202020202020202020", "", "", I, "all blanks");

    // Both ASCII sign forms, whatever form the element writes.
    const ElementType writesAscii = ZonedDigits(S::TrailingOverpunch, 3, 0, Overpunch::Ascii);
    const ElementType writes037 = ZonedDigits(S::TrailingOverpunch, 3);
    zoned("ASCII form, 'y' is -9", writesAscii, ascii, "313279", "-129", V);
    zoned("ASCII form reads '}' as -0", writesAscii, ascii, "31327D", "-120", V);
    zoned("ASCII form reads 'J' as -1", writesAscii, ascii, "31324A", "-121", V);
    zoned("ASCII form reads '{' as +0", writesAscii, ascii, "31327B", "120", V);
    zoned("037 form, '}' is -0", writes037, ascii, "31327D", "-120", V);
    zoned("037 form reads 'p' as -0", writes037, ascii, "313270", "-120", V);
    zoned("037 form reads 'y' as -9", writes037, ascii, "313279", "-129", V);
    zoned("273 form reads 'r' as -2",
          ZonedDigits(S::TrailingOverpunch, 3, 0, Overpunch::CodePage, 273), ascii, "313272",
          "-122", V);
    zoned("leading, 037 form reads 'q'", ZonedDigits(S::LeadingOverpunch, 3), ascii, "713233",
          "-123", V);
    zoned("page without overpunch reads the ASCII form",
          ZonedDigits(S::TrailingOverpunch, 3, 0, Overpunch::CodePage, 1252), ascii, "313279",
          "-129", V);
    zoned("page without overpunch: '}'",
          ZonedDigits(S::TrailingOverpunch, 3, 0, Overpunch::CodePage, 1252), ascii, "31327D", "",
          I, "no overpunch characters for code page 1252");
    zoned("ASCII form, 273 sign as UTF-8",
          ZonedDigits(S::TrailingOverpunch, 4, 0, Overpunch::Ascii, 273), ascii, "3132C3A4", "", I,
          "converted to UTF-8");
    zoned("neither form: 'z'", writesAscii, ascii, "31327A", "", I, "not a digit with a sign");
    zoned("EBCDIC reads no ASCII form", writes037, 37, "F1F279", "", I, "not a digit with a sign");
}

void NumberPathsTest::everyPathAgrees() {
    QFETCH(ElementType, type);
    QFETCH(int, codePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QFETCH(QString, number);
    QFETCH(int, status);
    QFETCH(QString, reason);
    const std::string_view view = View(bytes);

    // The grid: the value shown, its status and reason.
    const DecodedValue value = DecodeElement(view, type, codePage);
    QCOMPARE(QString::fromStdString(value.text), shown);
    QCOMPARE(int(value.status), status);
    const QString said = QString::fromStdString(value.reason);
    QVERIFY2(reason.isEmpty() ? said.isEmpty() || status != V : said.contains(reason),
             qPrintable(said));
    QCOMPARE(value.invalid == InvalidKind::None, status != I);
    if (type.IsEdited()) {
        DecodedValue exported;
        DecodeEditedNumber(view, type, codePage, exported);
        QCOMPARE(QString::fromStdString(exported.text), number);
        QCOMPARE(int(exported.status), status);
        QCOMPARE(exported.reason, value.reason);
    }

    // Check Field Values: the validator and its quick look.
    const ValueCheck check = ElementValidator(type, codePage).Check(view);
    QCOMPARE(int(check.status), status);
    QCOMPARE(check.invalid, value.invalid);
    const QuickValueCheck quick(type, codePage, static_cast<int>(bytes.size()));
    QVERIFY(!quick.SurelyValid(view) || status == V);

    // A file of the one record: the grid's cell and its copy, Check Field Values over the file,
    // and Find of the text shown as the whole field.
    const Layout layout = OneElementLayout(type, static_cast<int>(bytes.size()), codePage);
    const auto text = Indexed(bytes, layout.records);
    RecordModel model;
    model.SetRecords(text, layout, 1, true);
    CellLook look;
    QCOMPARE(model.DisplayText(0, 0, &look), status == I ? InvalidMarkText(view) : shown);
    QCOMPARE(int(look.status), status);
    if (status == I)
        QVERIFY(model.CopyText(0, 0).startsWith("#INVALID["));
    else
        QCOMPARE(model.CopyText(0, 0), shown);
    const FieldCheck counted = CheckFieldValues(*text, layout);
    QCOMPARE(counted.elements[0].Count(FieldFault::Invalid), std::uint64_t(status == I ? 1 : 0));
    QCOMPARE(counted.elements[0].Count(FieldFault::Warning), std::uint64_t(status == W ? 1 : 0));
    SearchOptions wholeField;
    wholeField.wholeField = true;
    const SearchResult found = FindCell(
        {*text, layout}, SearchPatterns(status == I ? QStringLiteral("\u2717") : shown.trimmed()),
        status == I ? SearchOptions{} : wholeField, {}, SearchDirection::Forward);
    QVERIFY2(found.cell.IsValid(), qPrintable(shown));

    // The export: the fast writer writes the number or leaves it to the decoder; one thread and
    // two write the number, and --invalid fail stops at an invalid value only.
    const ExportOptions options = Options(ExportFormat::Csv, InvalidValues::Fail);
    std::string fast;
    if (FastFieldWriter(type, codePage, options).TryAppend(fast, view)) {
        QCOMPARE(status, V);
        QCOMPARE(QString::fromStdString(fast), number);
    }
    const QByteArray expected = "V\r\n" + number.toUtf8() + "\r\n";
    Workspace workspace;
    workspace.Write("data.dat", bytes);
    if (status == I) {
        QVERIFY_THROWS_EXCEPTION(
            InvalidValueError,
            WrittenOnOneThread(*Indexed(bytes, layout.records), layout, options));
        QVERIFY_THROWS_EXCEPTION(InvalidValueError,
                                 Streamed(workspace.Path("data.dat"), layout, options));
        return;
    }
    QCOMPARE(WrittenOnOneThread(*text, layout, options), expected);
    QCOMPARE(Streamed(workspace.Path("data.dat"), layout, options), expected);
}

QTEST_GUILESS_MAIN(NumberPathsTest)
#include "test_number_paths.moc"
