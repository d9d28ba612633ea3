// Values written through numeric-edited pictures read back as numbers: a table of pictures and
// values, each giving its number or invalid with the byte at fault; the pictures that are not
// read as edited numbers; and the element decoder's two faces (the characters shown, the number
// exported) over EBCDIC bytes.
#include "records/values/EditedNumber.h"
#include "records/values/ElementDecoding.h"
#include "store/ElementTypeText.h"
#include "ElementTypes.h"

#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

class EditedDecodingTest : public QObject {
    Q_OBJECT
private slots:
    void reading_data();
    void reading();
    void pictures_data();
    void pictures();
    void elements();
    void layoutEntries();
};

void EditedDecodingTest::reading_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("value");
    // Canonical, or "misplaced: " and the number read as not placed as the picture places it, or
    // "invalid: " and a part of the reason.
    QTest::addColumn<QString>("number");

    struct Row {
        const char* picture;
        const char* value;
        const char* number;
    };
    const Row rows[] = {
        // Zero suppression, the point a byte, a trailing minus.
        {"ZZ9.99-", "  1.50 ", "1.50"},
        {"ZZ9.99-", " 12.34-", "-12.34"},
        {"ZZ9.99-", "123.45 ", "123.45"},
        {"ZZ9.99-", "  0.05 ", "0.05"},
        {"ZZ9.99-", "  0.00-", "0.00"},
        {"ZZ9.99-", "012.34 ", "12.34"},
        {"ZZ9.99-", " 1 .50 ", "invalid: byte 3 is ' ' where the picture ZZ9.99- has a digit"},
        {"ZZ9.99-", "  1,50 ", "invalid: byte 4 is ','"},
        {"ZZ9.99-", "  1.50+", "invalid: byte 7 is '+' where the picture ZZ9.99- has '-' or a blank"},
        {"ZZ9.99-", "       ", "invalid: byte 3 is ' '"},
        {"ZZ9.99-", "  1.5", "invalid: 5 bytes where the picture ZZ9.99- shows 7"},
        {"ZZ9", "1A3", "invalid: byte 2 is 'A'"},
        {"ZZ9", "1\xc1" "3", "invalid: byte 2 is 0xC1"},
        // Repeats, a sign-less picture.
        {"9(8).9(2)", "00001234.50", "1234.50"},
        // Not placed as the picture places its digits: blanks for leading zeros, a number
        // left-aligned or centred reads, the blanks moved before it.
        {"9(8).9(2)", "    1234.50", "misplaced: 1234.50"},
        {"9(8).9(2)", "1234.50    ", "misplaced: 1234.50"},
        {"9(8).9(2)", "  1234.50  ", "misplaced: 1234.50"},
        {"9(8).9(2)", "1234.5     ", "invalid: byte 5 is '.' where the picture 9(8).9(2) has a digit"},
        {"9(8).9(2)", "12 34.50   ", "invalid: byte 3 is ' '"},
        {"9,999.99", "  123.45", "misplaced: 123.45"},
        {"ZZ9.99CR", "1.50    ", "misplaced: 1.50"},
        {"ZZ9.99CR", "1.50CR  ", "misplaced: -1.50"},
        {"ZZ9.99", "   .50", "misplaced: 0.50"},
        {"-ZZ9", "12  ", "misplaced: 12"},
        {"-ZZ9", "12- ", "invalid: byte 1 is '1' where the picture -ZZ9 has '-' or a blank"},
        {"$ZZ9.99", "  $1.50", "invalid: byte 1 is ' ' where the picture $ZZ9.99 has '$'"},
        // Commas are insertion characters, blank inside the suppressed zeros.
        {"Z,ZZ9.99", "1,234.56", "1234.56"},
        {"Z,ZZ9.99", "  123.00", "123.00"},
        {"Z,ZZ9.99", "    0.10", "0.10"},
        {"Z,ZZ9.99", " ,123.00", "invalid: byte 2 is ','"},
        {"Z,ZZ9.99", "1234.56 ", "invalid: byte 2 is '2' where the picture Z,ZZ9.99 has ','"},
        // Fixed signs.
        {"+ZZ9", "+ 12", "12"},
        {"+ZZ9", "- 12", "-12"},
        {"+ZZ9", "  12", "invalid: byte 1 is ' ' where the picture +ZZ9 has '+' or '-'"},
        {"-ZZ9", "- 12", "-12"},
        {"-ZZ9", "  12", "12"},
        // CR and DB take two bytes.
        {"9(5)CR", "00123CR", "-123"},
        {"9(5)CR", "00123  ", "123"},
        {"9(5)CR", "00123DB", "invalid: byte 6 is 'D' where the picture 9(5)CR has CR or blanks"},
        {"9(5)CR", "00123C ", "invalid: byte 7 is ' '"},
        {"ZZ9DB", " 12DB", "-12"},
        // Floating strings: the symbol stands just before the first digit.
        {"$$,$$9.99DB", "$1,234.56DB", "-1234.56"},
        {"$$,$$9.99DB", "   $12.00  ", "12.00"},
        {"$$,$$9.99DB", "    $0.00  ", "0.00"},
        {"$$,$$9.99DB", "  $ 12.00  ", "invalid: byte 4 is ' '"},
        {"$$,$$9.99DB", "    12.00  ", "invalid: no '$' before the digits"},
        {"++9", "+12", "12"},
        {"++9", " -1", "-1"},
        {"++9", "  1", "invalid: no '+' or '-' before the digits"},
        {"---9", "  -5", "-5"},
        {"---9", "   5", "5"},
        {"+$$$9", "- $12", "-12"},
        // Check protection.
        {"***,**9.99", "*****12.50", "12.50"},
        {"***,**9.99", "**1,234.00", "1234.00"},
        {"***,**9.99", "  1,234.00", "invalid: byte 1 is ' ' where the picture ***,**9.99 has a digit or '*'"},
        // A picture without a 9: zero may be all fill.
        {"ZZZ.ZZ", "      ", "0.00"},
        {"ZZZ.ZZ", "  1.50", "1.50"},
        {"ZZZ.ZZ", "   .05", "0.05"},
        {"***.**", "***.**", "0.00"},
        // V is a point without a byte; insertion 0, B and /.
        {"ZZ9V99", "  123", "1.23"},
        {"99/99/99", "12/31/99", "123199"},
        {"99B99", "12 34", "1234"},
        {"990", "120", "12"},
    };
    for (const Row& row : rows)
        QTest::addRow("%s [%s]", row.picture, row.value)
            << QString::fromLatin1(row.picture) << QString::fromLatin1(row.value)
            << QString::fromLatin1(row.number);
}

void EditedDecodingTest::reading() {
    QFETCH(QString, picture);
    QFETCH(QString, value);
    QFETCH(QString, number);
    const ParsedEditedPicture parsed = ParseEditedPicture(picture.toStdString());
    QCOMPARE(QString::fromStdString(parsed.problem), QString());
    EditedNumber read;
    read.text = "left over";
    ReadEditedNumber(value.toLatin1().toStdString(), parsed.picture, read);
    if (number.startsWith(QLatin1String("invalid: "))) {
        QVERIFY2(!read.valid, read.text.c_str());
        QCOMPARE(read.text, std::string());
        QVERIFY2(QString::fromStdString(read.reason).contains(number.mid(9)), read.reason.c_str());
    } else {
        const bool misplaced = number.startsWith(QLatin1String("misplaced: "));
        QVERIFY2(read.valid, read.reason.c_str());
        QCOMPARE(read.misplaced, misplaced);
        QCOMPARE(read.reason, std::string());
        QCOMPARE(QString::fromStdString(read.text), misplaced ? number.mid(11) : number);
    }
}

void EditedDecodingTest::pictures_data() {
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("problem"); // empty: read, then "bytes digits scale"
    QTest::newRow("CR counts two bytes") << "ZZ,ZZ9.99CR" << "11 7 2";
    QTest::newRow("floating string: one digit less than its symbols") << "$$,$$9.99" << "9 6 2";
    QTest::newRow("lower case") << "zz9.99-" << "7 5 2";
    QTest::newRow("38 digits") << "9(36).99" << "39 38 2";
    QTest::newRow("39 digits") << "9(37).99" << "39 digits";
    QTest::newRow("P is not read") << "ZZ9PP" << "'P' is not read";
    QTest::newRow("alphanumeric") << "XX9" << "'X' is not read";
    QTest::newRow("two signs") << "+ZZ9-" << "the sign twice";
    QTest::newRow("CR not last") << "CRZZ9" << "CR and DB stand last";
    QTest::newRow("a sign in the middle") << "ZZ-9" << "first or last";
    QTest::newRow("Z and * together") << "Z*9" << "do not go together";
    QTest::newRow("two points") << "9.9.9" << "two decimal points";
    QTest::newRow("no digit") << "+" << "no digit position";
    QTest::newRow("a bad repeat") << "9()" << "a repeat";
    QTest::newRow("C without R") << "99C" << "only in CR and DB";
    QTest::newRow("D without B") << "D99" << "only in CR and DB";
    QTest::newRow("repeats past the limit") << "9B(4000)B(4000)" << "too many positions";
}

void EditedDecodingTest::pictures() {
    QFETCH(QString, picture);
    QFETCH(QString, problem);
    const ParsedEditedPicture parsed = ParseEditedPicture(picture.toStdString());
    if (problem.contains(QLatin1Char(' ')) && problem.at(0).isDigit() && parsed.problem.empty()) {
        const EditedPicture& p = parsed.picture;
        QCOMPARE(QStringLiteral("%1 %2 %3").arg(p.bytes).arg(p.digits).arg(p.scale), problem);
        QCOMPARE(QString::fromStdString(p.text), picture.toUpper());
    } else {
        QVERIFY2(QString::fromStdString(parsed.problem).contains(problem),
                 parsed.problem.c_str());
    }
}

// Through the element decoder, in EBCDIC: the grid's characters, the export's number, and the
// same verdict from the validator the checks use.
void EditedDecodingTest::elements() {
    const ElementType type = Edited("ZZ,ZZ9.99CR");
    const QByteArray bytes = QByteArray::fromHex("40F16BF2F3F44BF5F0C3D9");
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    DecodedValue value = DecodeElement(view, type, 37);
    QCOMPARE(value.status, ValueStatus::Valid);
    QCOMPARE(value.text, std::string(" 1,234.50CR"));
    QVERIFY(IsRightAligned(type));
    DecodeEditedNumber(view, type, 37, value);
    QCOMPARE(value.text, std::string("-1234.50"));
    QCOMPARE(ValidateElement(view, type, 37), (ValueCheck{ValueStatus::Valid, InvalidKind::None}));

    const QByteArray blanks(11, '\x40');
    const std::string_view blankView(blanks.constData(), 11);
    value = DecodeElement(blankView, type, 37);
    QCOMPARE(value.status, ValueStatus::Invalid);
    QCOMPARE(value.reason, std::string("all blanks"));
    QCOMPARE(ValidateElement(blankView, type, 37),
             (ValueCheck{ValueStatus::Invalid, InvalidKind::AllBlanks}));

    // A picture that cannot be read makes every value invalid, with the picture's problem.
    value = DecodeElement(view, Edited("ZZ9PP"), 37);
    QCOMPARE(value.status, ValueStatus::Invalid);
    QVERIFY(value.reason.find("'P' is not read") != std::string::npos);
}

// The [ElementTypes] entry keeps the picture as written and takes digits and scale from it; a
// picture that does not fit its element, or none, is a problem.
void EditedDecodingTest::layoutEntries() {
    ElementTypeEntry entry{Edited("9(8).9(2)"), 5, 11};
    const QString text = FormatElementTypeEntry(entry);
    QCOMPARE(text, QStringLiteral("edited start=5 length=11 picture=9(8).9(2)"));
    const ParsedElementType back = ParseElementTypeEntry(text);
    QVERIFY2(back.entry, qPrintable(back.problem));
    QCOMPARE(back.entry->type.picture, std::string("9(8).9(2)"));
    QCOMPARE(back.entry->type.digits, 10);
    QCOMPARE(back.entry->type.scale, 2);
    QCOMPARE(ParseElementTypeEntry("edited start=1 length=5 picture=ZZ9.99-").problem,
             QStringLiteral("the picture ZZ9.99- shows 7 bytes, not 5"));
    QVERIFY(ParseElementTypeEntry("edited start=1 length=5").problem.contains("needs its picture"));
    QVERIFY(ParseElementTypeEntry("edited start=1 length=5 picture=ZZ9PP")
                .problem.contains("'P' is not read"));
}

QTEST_MAIN(EditedDecodingTest)
#include "test_edited_decoding.moc"
