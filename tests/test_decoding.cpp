// Element decoding: every kind's bytes to the value shown, its status and reason, and the
// canonical number text.
#include "records/values/CanonicalDecimal.h"
#include "records/values/ElementDecoding.h"
#include "ElementTypes.h"
#include "platform/Text.h"

#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// Kept as ints because the status column of the tables is an int, and Qt Test requires the type
// streamed into a row to be the type the column was declared with.
constexpr int V = int(ValueStatus::Valid);
constexpr int W = int(ValueStatus::Warning);
constexpr int I = int(ValueStatus::Invalid);

// A row: the element's bytes as hex (spaces allowed), the text shown, the status and a piece of
// the reason (empty: no reason at all).
void Row(const char* name, const ElementType& type, int layoutCodePage, const char* hex,
         const QString& text, int status, const char* reason = "") {
    // The values are streamed in the order in which Columns() declares them, so a column added or
    // moved there needs the same change here. QByteArray::fromHex skips characters that are not
    // hex digits, which is what allows the spaces.
    QTest::newRow(name) << type << layoutCodePage << QByteArray::fromHex(hex) << text << status
                        << QString::fromUtf8(reason);
}

// Shared by the six tables that Row() fills. It has to run before the first row, since Qt Test
// accepts rows only once the columns exist.
void Columns() {
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<int>("layoutCodePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");
}

// Decodes the row's bytes, fresh and into a value left over from another decoding.
void CheckRow() {
    // This is the whole body of the slots that call it. A failed check returns from this function
    // only, which ends the test as well because nothing follows the call. The names fetched must
    // be those declared in Columns().
    QFETCH(ElementType, type);
    QFETCH(int, layoutCodePage);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, status);
    QFETCH(QString, reason);
    DecodedValue reused;
    DecodeElement("\x12\x3F", Packed(3), 37, reused); // "bad sign nibble": leaves a reason
    DecodeElement(ToView(bytes), type, layoutCodePage, reused);
    // The overload that returns a value and the one that fills an existing value are held to the
    // same expectations.
    for (const DecodedValue& value : {DecodeElement(ToView(bytes), type, layoutCodePage), reused}) {
        QCOMPARE(QString::fromStdString(value.text), text);
        QCOMPARE(int(value.status), status);
        const QString got = QString::fromStdString(value.reason);
        // An empty expectation needs its own branch, as every string contains the empty one and an
        // unexpected reason would otherwise pass.
        if (reason.isEmpty())
            QVERIFY2(got.isEmpty(), qPrintable(got));
        else
            QVERIFY2(got.contains(reason), qPrintable(got));
        // The kind of invalidity is set exactly when the status is Invalid. A warning keeps None,
        // because its value can still be shown.
        QCOMPARE(value.invalid == InvalidKind::None, status != I);
    }
}

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

// A _data slot declares the columns and then adds its rows; the slot of the same name is run once
// for each. A new table needs both slots.
class DecodingTest : public QObject {
    Q_OBJECT
private slots:
    void canonicalDecimal_data();
    void canonicalDecimal();
    void zonedEbcdic_data() {
        Columns();
        ZonedEbcdicRows();
    }
    void zonedEbcdic() { CheckRow(); }
    void zonedAscii_data() {
        Columns();
        ZonedAsciiRows();
    }
    void zonedAscii() { CheckRow(); }
    void packed_data() {
        Columns();
        PackedRows();
    }
    void packed() { CheckRow(); }
    void binary_data() {
        Columns();
        BinaryRows();
    }
    void binary() { CheckRow(); }
    void floats_data() {
        Columns();
        FloatRows();
    }
    void floats() { CheckRow(); }
    void texts_data() {
        Columns();
        TextRows();
    }
    void texts() { CheckRow(); }
    void fillersNamedApart_data();
    void fillersNamedApart();

private:
    // The row builders are not slots, so Qt Test does not run them as tests of their own.
    static void ZonedEbcdicRows();
    static void ZonedAsciiRows();
    static void PackedRows();
    static void BinaryRows();
    static void FloatRows();
    static void TextRows();
};

// Digits are given without sign or point, and the scale says how many of them are decimals. Zero
// never keeps a minus, whatever its scale, and an empty digit string counts as zero.
void DecodingTest::canonicalDecimal_data() {
    QTest::addColumn<QString>("digits");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("leading zeros") << "000123" << false << 0 << "123";
    QTest::newRow("negative") << "0123" << true << 0 << "-123";
    QTest::newRow("zero") << "000" << false << 0 << "0";
    QTest::newRow("no digits") << "" << false << 0 << "0";
    QTest::newRow("negative zero") << "000" << true << 0 << "0";
    QTest::newRow("negative zero at scale 2") << "000" << true << 2 << "0.00";
    QTest::newRow("half") << "050" << false << 2 << "0.50";
    QTest::newRow("decimals kept") << "01230" << true << 2 << "-12.30";
    // Too few digits are filled with zeros on the left: 5 at scale 4 becomes 0005, then 0.0005. A
    // negative scale works the other way and appends zeros, so 123 at scale -2 becomes 12300.
    QTest::newRow("fewer digits than scale") << "5" << true << 4 << "-0.0005";
    QTest::newRow("digits equal scale") << "12" << false << 2 << "0.12";
    QTest::newRow("negative scale") << "123" << false << -2 << "12300";
    QTest::newRow("negative scale of zero") << "000" << true << -2 << "0";
    // 38 digits are more than a 64-bit integer or a double can hold exactly, so the digits have to
    // be handled as text throughout.
    QTest::newRow("38 digits") << "99999999999999999999999999999999999999" << true << 10
                               << "-9999999999999999999999999999.9999999999";
}

// Checks the maker and the recogniser against each other: what CanonicalDecimal makes must pass
// IsCanonicalDecimal at the same scale, and small changes to it must not.
void DecodingTest::canonicalDecimal() {
    QFETCH(QString, digits);
    QFETCH(bool, negative);
    QFETCH(int, scale);
    QFETCH(QString, text);
    const std::string made = CanonicalDecimal(digits.toStdString(), negative, scale);
    QCOMPARE(QString::fromStdString(made), text);
    QVERIFY(IsCanonicalDecimal(made, scale));
    // Not canonical: a leading zero, a negative zero, the wrong number of decimals.
    QVERIFY(!IsCanonicalDecimal("0" + made, scale) || made.front() == '-');
    // A zero added behind the point makes one decimal too many, so it must be refused. At scale 0
    // or below, the longer text is simply a larger number in canonical form (123 becomes 1230),
    // hence the exception.
    QVERIFY(!IsCanonicalDecimal(made + "0", scale) || scale <= 0);
    QVERIFY(!IsCanonicalDecimal("-0.00", 2));
    QVERIFY(!IsCanonicalDecimal("12.3", 2));
    QVERIFY(!IsCanonicalDecimal(".50", 2));
    // At scale -2 the number is a multiple of 100, so a text that does not end in two zeros cannot
    // have come from it.
    QVERIFY(!IsCanonicalDecimal("12301", -2));
}

// In EBCDIC a digit is 0xF0 to 0xF9. An overpunched sign replaces the F in the first or last byte:
// F1 F2 D3 has the digits 1, 2, 3 and the zone D, which gives -123. An unsigned field accepts no
// such zone, even a positive one.
void DecodingTest::ZonedEbcdicRows() {
    using S = ZonedSign;
    const ElementType unsignedType = Zoned(S::Unsigned);
    const ElementType trailing = Zoned(S::TrailingOverpunch);
    Row("unsigned", unsignedType, 37, "F1F2F3", "123", V);
    Row("unsigned with a sign zone", unsignedType, 37, "F1F2C3", "", I,
        "byte 3 is 0xC3, not a digit");
    Row("trailing C", trailing, 37, "F1F2C3", "123", V);
    Row("trailing D", trailing, 37, "F1F2D3", "-123", V);
    Row("trailing F", trailing, 37, "F1F2F3", "123", V);
    // Zones A, B and E are read as signs but are unusual, so the value stays valid and still
    // carries a reason. A reason alone therefore does not mean a warning; the status has to be
    // looked at.
    Row("trailing A", trailing, 37, "F1F2A3", "123", V, "sign zone A (positive)");
    Row("trailing B", trailing, 37, "F1F2B3", "-123", V, "sign zone B (negative)");
    Row("trailing E", trailing, 37, "F1F2E3", "123", V, "sign zone E (positive)");
    Row("bad sign zone", trailing, 37, "F1F273", "", I, "byte 3 is 0x73, not a digit with a sign");
    Row("sign byte digit A", trailing, 37, "F1F2DA", "", I, "not a digit with a sign");
    // A sign zone counts only in the byte where the type puts the sign. The same 0xD1 is refused
    // here and read as -1 in the next row, where the sign leads.
    Row("zone D not at the sign", trailing, 37, "D1F2F3", "", I, "byte 1 is 0xD1, not a digit");
    Row("leading D", Zoned(S::LeadingOverpunch), 37, "D1F2F3", "-123", V);
    // A separate sign takes a byte of its own, 0x60 for minus and 0x4E for plus, so three digits
    // need four bytes. A blank in that place is not taken as plus.
    Row("trailing separate minus", Zoned(S::TrailingSeparate), 37, "F1F2F360", "-123", V);
    Row("leading separate plus", Zoned(S::LeadingSeparate), 37, "4EF1F2F3", "123", V);
    Row("bad separate sign", Zoned(S::TrailingSeparate), 37, "F1F2F340", "", I,
        "byte 4 is 0x40, not a sign");
    Row("ASCII sign in EBCDIC", Zoned(S::LeadingSeparate), 37, "2DF1F2", "", I, "not a sign");
    // A field with nothing but its sign is invalid, not zero, unlike the empty digit string given
    // to CanonicalDecimal.
    Row("sign without digits", Zoned(S::LeadingSeparate), 37, "60", "", I, "no digits");
    Row("scale 2 half", Zoned(S::Unsigned, 2), 37, "F0F0F5F0", "0.50", V);
    Row("scale 2 negative", Zoned(S::TrailingOverpunch, 2), 37, "F1F2F3D0", "-12.30", V);
    Row("negative scale", Zoned(S::Unsigned, -2), 37, "F1F2F3", "12300", V);
    Row("negative zero", trailing, 37, "F0F0D0", "0", V);
    Row("negative zero at scale 2", Zoned(S::TrailingOverpunch, 2), 37, "F0F0D0", "0.00", V);
    // The element's own page, 1047, wins over the layout's page 0. Without it the same bytes would
    // be read as ASCII and refused at the first one, as the row on EBCDIC digits in ASCII shows.
    Row("element page over default layout",
        Zoned(S::TrailingOverpunch, 0, Overpunch::CodePage, 37, 1047), 0, "F1F2D3", "-123", V);
    Row("mixed-byte page is EBCDIC", trailing, 930, "F1F2D3", "-123", V);
    Row("EBCDIC digits in ASCII", trailing, 0, "F1F2D3", "", I, "byte 1 is 0xF1, not a digit");
    Row("18 digits", trailing, 37, "F1F2F3F4F5F6F7F8F9F0F1F2F3F4F5F6F7D8", "-123456789012345678",
        V);
}

// Here the data has been converted to ASCII, and the sign byte with it, as if it were a letter.
// 0xC1, a digit 1 with a plus, has become 'A' (0x41), and 0xD1, a 1 with a minus, 'J' (0x4A). What
// 0xC0 and 0xD0 became depends on the code page of the conversion.
void DecodingTest::ZonedAsciiRows() {
    using S = ZonedSign;
    // The page passed here says how the sign character was converted. It is separate from the
    // layout's page, which is 0 in all these rows.
    auto page = [](int overpunchPage, S sign = S::TrailingOverpunch) {
        return Zoned(sign, 0, Overpunch::CodePage, overpunchPage);
    };
    const ElementType ascii = Zoned(S::TrailingOverpunch, 0, Overpunch::Ascii);
    Row("unsigned", Zoned(S::Unsigned), 0, "313233", "123", V);
    Row("unsigned with a letter", Zoned(S::Unsigned), 0, "313241", "", I,
        "byte 3 is 0x41, not a digit");
    Row("037 +0", page(37), 0, "31327B", "120", V);
    Row("037 -0", page(37), 0, "31327D", "-120", V);
    Row("037 +1", page(37), 0, "313241", "121", V);
    Row("037 -1", page(37), 0, "31324A", "-121", V);
    Row("037 -9", page(37), 0, "313252", "-129", V);
    Row("037 +9", page(37), 0, "313249", "129", V);
    Row("plain digit is positive", page(37), 0, "313233", "123", V);
    Row("037 leading", page(37, S::LeadingOverpunch), 0, "4A3233", "-123", V);
    Row("037 has no a-umlaut", page(37), 0, "3132E4", "", I,
        "byte 3 is 0xE4, not a digit with a sign");
    // The national pages differ in the characters for +0 and -0, while +1 is still 'A'. The page
    // cannot be guessed from the data: 0xE6 is +0 under 277 and -0 under 871.
    Row("273 +0", page(273), 0, "3132E4", "120", V);
    Row("273 -0", page(273), 0, "3132FC", "-120", V);
    Row("273 +1", page(273), 0, "313241", "121", V);
    Row("277 +0", page(277), 0, "3132E6", "120", V);
    Row("277 -0", page(277), 0, "3132E5", "-120", V);
    Row("280 +0", page(280), 0, "3132E0", "120", V);
    Row("280 -0", page(280), 0, "3132E8", "-120", V);
    Row("297 +0", page(297), 0, "3132E9", "120", V);
    Row("297 -0", page(297), 0, "3132E8", "-120", V);
    Row("871 +0", page(871), 0, "3132DE", "120", V);
    Row("871 -0", page(871), 0, "3132E6", "-120", V);
    // In UTF-8 the a-umlaut is C3 A4, two bytes where the record had one, so later fields no
    // longer lie at their places. The reason names that cause, since a plain "not a digit" would
    // send the user looking at the wrong thing.
    Row("273 sign as UTF-8", page(273), 0, "3132C3A4", "", I,
        "the file was converted to UTF-8 and is no longer fixed-length");
    Row("273 leading sign as UTF-8", page(273, S::LeadingOverpunch), 0, "C3BC3132", "", I,
        "converted to UTF-8");
    Row("1026 -0 as UTF-8", page(1026), 0, "3132C49F", "", I, "converted to UTF-8");
    Row("037 brace is not UTF-8", page(37), 0, "3132C3", "", I, "byte 3 is 0xC3");
    Row("no overpunch page", page(1252), 0, "31327B", "", I,
        "no overpunch characters for code page 1252");
    // In this form a negative digit is 0x70 to 0x79, so 0x79 is -9, and a positive one is the
    // plain digit. 0x7A, tried below, lies just past that range and just before the '{' of the 037
    // form, so it belongs to neither.
    Row("ASCII form negative", ascii, 0, "313279", "-129", V);
    Row("ASCII form negative zero", ascii, 0, "313070", "-100", V);
    Row("ASCII form positive", ascii, 0, "313239", "129", V);
    Row("ASCII form reads the 037 form too", ascii, 0, "31327B", "120", V);
    Row("ASCII form, neither form", ascii, 0, "31327A", "", I, "not a digit with a sign");
    Row("ASCII form leading", Zoned(S::LeadingOverpunch, 2, Overpunch::Ascii), 0, "713233", "-1.23",
        V);
    Row("separate minus", Zoned(S::TrailingSeparate), 0, "3132332D", "-123", V);
    Row("separate plus leading", Zoned(S::LeadingSeparate), 0, "2B313233", "123", V);
    Row("separate blank sign", Zoned(S::TrailingSeparate), 0, "31323320", "", I,
        "byte 4 is 0x20, not a sign");
    // Which byte is a blank follows the layout's page. With page 0 it is 0x20, so 0x40 is reported
    // as a wrong digit and not as a field of blanks.
    Row("EBCDIC blanks are not blanks here", Zoned(S::Unsigned), 0, "4040", "", I,
        "byte 1 is 0x40, not a digit");
}

// Each nibble is a digit except the last, which is the sign: C and F are positive, D negative. A,
// B and E are accepted with a reason, and a digit in the sign's place makes the value invalid.
void DecodingTest::PackedRows() {
    Row("C", Packed(3), 37, "123C", "123", V);
    Row("D", Packed(3), 37, "123D", "-123", V);
    Row("F", Packed(3), 37, "123F", "123", V);
    Row("A", Packed(3), 37, "123A", "123", V, "sign nibble A (positive)");
    Row("B", Packed(3), 37, "123B", "-123", V, "sign nibble B (negative)");
    Row("E", Packed(3), 37, "123E", "123", V, "sign nibble E (positive)");
    Row("sign 7", Packed(3), 37, "1237", "", I, "bad sign nibble 7 in byte 2");
    Row("sign 0", Packed(3), 37, "1230", "", I, "bad sign nibble 0 in byte 2");
    Row("sign 9", Packed(3), 37, "1239", "", I, "bad sign nibble 9 in byte 2");
    // An unsigned number expects F. C is also positive, so the number is shown with a warning; D
    // contradicts the type and no number is shown.
    Row("unsigned F", Packed(3, 0, false), 37, "123F", "123", V);
    Row("unsigned C", Packed(3, 0, false), 37, "123C", "123", W, "(F expected)");
    Row("unsigned D", Packed(3, 0, false), 37, "123D", "", I,
        "negative sign nibble D in an unsigned number");
    // Two digits and a sign are three nibbles, which leaves the first nibble of the two bytes as
    // padding. It never enters the number: 11 2C is still 12, but with a warning. Two remarks on
    // one value are joined by a semicolon.
    Row("pad zero", Packed(2), 37, "012C", "12", V);
    Row("pad not zero", Packed(2), 37, "112C", "12", W, "pad nibble 1 in byte 1 is not 0");
    Row("pad not zero and sign A", Packed(2), 37, "912A", "12", W,
        "pad nibble 9 in byte 1 is not 0; sign nibble A (positive)");
    Row("pad nibble F", Packed(4), 37, "F1234D", "-1234", W, "pad nibble F");
    // With 0 digits in the type the length decides: three bytes are six nibbles, five digits and
    // the sign, and none is treated as padding.
    Row("digits from the length", Packed(0), 37, "12345D", "-12345", V);
    Row("bad digit nibble", Packed(7), 37, "0012B34C", "", I, "bad digit nibble B in byte 3");
    Row("bad digit nibble before the sign", Packed(3), 37, "1F3C", "", I,
        "bad digit nibble F in byte 1");
    Row("one byte", Packed(1), 37, "7D", "-7", V);
    Row("zero", Packed(1), 37, "0C", "0", V);
    Row("scale 2", Packed(5, 2), 37, "12345C", "123.45", V);
    Row("scale 2 small", Packed(5, 2), 37, "00005D", "-0.05", V);
    Row("negative zero", Packed(3), 37, "000D", "0", V);
    Row("negative zero at scale 2", Packed(5, 2), 37, "00000D", "0.00", V);
    Row("negative scale", Packed(3, -2), 37, "123C", "12300", V);
    // The scale may exceed the digits: 99 at scale 4 is filled up to 0.0099. A scale of 500, in
    // the last row of this table, is refused with a reason.
    Row("scale beyond the digits", Packed(2, 4), 37, "099C", "0.0099", V);
    Row("18 digits", Packed(18, 4), 37, "0123456789012345678D", "-12345678901234.5678", V);
    Row("18 nines", Packed(18), 37, "0999999999999999999C", "999999999999999999", V);
    Row("31 digits", Packed(31), 37, "1234567890123456789012345678901D",
        "-1234567890123456789012345678901", V);
    Row("31 digits scale 10", Packed(31, 10), 37, "1234567890123456789012345678901C",
        "123456789012345678901.2345678901", V);
    Row("38 digits", Packed(38), 37, "099999999999999999999999999999999999999C",
        "99999999999999999999999999999999999999", V);
    // 0x40 is no blank in an ASCII layout, so the bytes are judged as a packed number and its last
    // nibble, 0, is a bad sign.
    Row("blanks in an ASCII layout are a bad sign", Packed(3), 0, "4040", "", I,
        "bad sign nibble 0");
    Row("scale far out", Packed(3, 500), 37, "123C", "", I, "scale 500");
}

// The number of bytes sets the range, and the signed and unsigned readings of the same bytes
// differ: FFFF is -1 or 65535. Unsigned doublewords go past the largest signed 64-bit number, so
// they need an unsigned path of their own.
void DecodingTest::BinaryRows() {
    Row("one", Binary(), 37, "0001", "1", V);
    Row("minus one", Binary(), 37, "FFFF", "-1", V);
    Row("unsigned FFFF", Binary(0, 0, false), 37, "FFFF", "65535", V);
    Row("smallest halfword", Binary(), 37, "8000", "-32768", V);
    Row("largest halfword", Binary(), 37, "7FFF", "32767", V);
    Row("zero", Binary(), 37, "0000", "0", V);
    Row("little-endian", Binary(0, 0, true, ByteOrder::Little), 37, "0100", "1", V);
    Row("little-endian negative", Binary(0, 0, true, ByteOrder::Little), 37, "FEFFFFFF", "-2", V);
    Row("fullword", Binary(), 37, "FFFFFFFE", "-2", V);
    Row("unsigned fullword", Binary(0, 0, false), 37, "FFFFFFFE", "4294967294", V);
    Row("smallest doubleword", Binary(), 37, "8000000000000000", "-9223372036854775808", V);
    Row("unsigned largest doubleword", Binary(0, 0, false), 37, "FFFFFFFFFFFFFFFF",
        "18446744073709551615", V);
    Row("unsigned above INT64_MAX", Binary(0, 0, false, ByteOrder::Little), 37, "0100000000000080",
        "9223372036854775809", V);
    // The picture's digits do not cut the value: 0x2710 is 10000, one more than four digits hold,
    // and it is shown whole with a warning. D8F1 is -9999 and just fits.
    Row("beyond 4 digits", Binary(4), 37, "2710", "10000", W, "beyond 4 digits");
    Row("within 4 digits", Binary(4), 37, "D8F1", "-9999", V);
    Row("scale 2", Binary(4, 2), 37, "04D2", "12.34", V);
    Row("scale 2 negative", Binary(4, 2), 37, "FB2E", "-12.34", V);
    Row("negative scale", Binary(3, -2), 37, "007B", "12300", V);
    Row("3 bytes", Binary(), 37, "000001", "", I, "2, 4 or 8 bytes, not 3");
    Row("1 byte", Binary(), 37, "01", "", I, "not 1");
}

// An IBM float has a sign bit, an exponent of 16 offset by 64, and a fraction. C2 76A000 is
// negative with exponent 2, so the point falls after two hex digits: 76.A is 118.625. Single
// precision shows at most 7 significant digits, double 17.
void DecodingTest::FloatRows() {
    const ElementType ibm = Float(FloatForm::Ibm);
    const ElementType ieee = Float(FloatForm::Ieee);
    const ElementType ieeeLittle = Float(FloatForm::Ieee, ByteOrder::Little);
    Row("IBM 1", ibm, 37, "41100000", "1", V);
    Row("IBM -118.625", ibm, 37, "C276A000", "-118.625", V);
    Row("IBM zero", ibm, 37, "00000000", "0", V);
    Row("IBM negative zero", ibm, 37, "80000000", "0", V);
    Row("IBM 0.1 single", ibm, 37, "4119999A", "1.6", V);
    Row("IBM 8 bytes 1", ibm, 37, "4110000000000000", "1", V);
    Row("IBM 8 bytes 0.1", ibm, 37, "401999999999999A", "0.10000000000000001", V);
    // 1 - 2^-56 needs all 56 bits: through a double it would show 1.
    Row("IBM 8 bytes all fraction bits", ibm, 37, "40FFFFFFFFFFFFFF", "0.99999999999999999", V);
    // 1/16 written in two ways: 40 with the fraction 0.1 hex, and 41 with 0.01 hex. The second has
    // a leading zero digit in its fraction, which is worth a reason but leaves the value right and
    // the status valid.
    Row("IBM normalised 1/16", ibm, 37, "40100000", "0.0625", V);
    Row("IBM unnormalised 1/16", ibm, 37, "41010000", "0.0625", V, "unnormalised IBM float");
    Row("IBM 8 bytes unnormalised", ibm, 37, "4200000000000001", "3.5527136788005009e-15", V,
        "unnormalised");
    // The IBM form has no NaN or infinity, so eight F digits are simply its most negative number.
    // The same bytes read as IEEE below are NaN, shown with a warning.
    Row("IBM all 0xFF", ibm, 37, "FFFFFFFF", "-7.237005e+75", V);
    Row("IBM smallest", ibm, 37, "00100000", "5.397605e-79", V);
    Row("IEEE 1", ieee, 37, "3F800000", "1", V);
    Row("IEEE 1 little", ieeeLittle, 37, "0000803F", "1", V);
    Row("IEEE -118.625", ieee, 37, "C2ED4000", "-118.625", V);
    Row("IEEE 0.1 single", ieee, 37, "3DCCCCCD", "0.1", V);
    Row("IEEE double 1", ieee, 37, "3FF0000000000000", "1", V);
    Row("IEEE double 0.1 little", ieeeLittle, 37, "9A9999999999B93F", "0.10000000000000001", V);
    Row("IEEE large", ieee, 37, "4E6E6B28", "1e+09", V);
    Row("IEEE NaN", ieee, 37, "7FC00000", "NaN", W, "not a number");
    Row("IEEE all 0xFF is NaN", ieee, 37, "FFFFFFFF", "NaN", W, "not a number");
    Row("IEEE infinity", ieee, 37, "7F800000", "Infinity", W, "infinity");
    Row("IEEE minus infinity", ieee, 37, "FFF0000000000000", "-Infinity", W, "infinity");
    Row("IEEE negative zero", ieee, 37, "80000000", "0", V);
    Row("IEEE all 0x00", ieee, 37, "0000000000000000", "0", V);
    Row("2 bytes", ieee, 37, "3F80", "", I, "4 or 8 bytes, not 2");
    Row("6 bytes", ibm, 37, "411000000000", "", I, "not 6");
}

// The element's page goes before the layout's, and the page matters even for common characters:
// 0xAD is a bracket in 1047 and Y-acute in 037. Empty text is valid, whereas a number without
// bytes is not.
void DecodingTest::TextRows() {
    const ElementType text = OfKind(ElementKind::Text);
    const ElementType national = OfKind(ElementKind::National);
    Row("037", text, 37, "C8C5D3D3D640E6", "HELLO W", V);
    Row("273 a-umlaut", text, 273, "C0", U("ä"), V);
    Row("1047 bracket", text, 1047, "AD", "[", V);
    Row("037 Y-acute", text, 37, "AD", U("Ý"), V);
    Row("element page over layout", OfKind(ElementKind::Text, 500), 37, "4A", "[", V);
    Row("1140 euro", text, 1140, "9F", U("€"), V);
    // With page 0 the bytes are read as UTF-8 if they are well formed. A lone E9 at the end is
    // not, so the next row falls back to one byte for each character, and both give the same word.
    Row("default UTF-8", text, 0, "636166C3A9", U("café"), V);
    Row("default Latin-1", text, 0, "636166E9", U("café"), V);
    Row("DBCS page", text, 930, "0E45410F", "0E45410F", W, "DBCS not decoded");
    Row("empty", text, 37, "", "", V);
    // National text is UTF-16 with the high byte first, whatever the layout's page. A surrogate
    // without its partner becomes U+FFFD and the reading goes on with the next pair of bytes, so
    // the A after it is not lost.
    Row("national", national, 37, "00480069", "Hi", V);
    Row("national pair", national, 37, "D83DDE00", U("😀"), V);
    Row("national lone high", national, 37, "D83D0041", U("\uFFFDA"), W,
        "lone surrogate D83D at byte 1");
    Row("national lone low", national, 37, "0041DC00", U("A\uFFFD"), W,
        "lone surrogate DC00 at byte 3");
    Row("national odd byte", national, 37, "004100", U("A\uFFFD"), W,
        "the last byte 0x00 is half a character");
    Row("national high at the end", national, 37, "D800", U("\uFFFD"), W, "lone surrogate");
    Row("hex", OfKind(ElementKind::Hex), 37, "00FFab10", "00FFAB10", V);
}

// Fields are often filled with blanks, 0x00 or 0xFF instead of a number. These rows check that
// such fillers are told apart from ordinary bad data, so that a caller can treat them differently.
void DecodingTest::fillersNamedApart_data() {
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<int>("layoutCodePage");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("invalid"); // InvalidKind; None: a valid value
    QTest::addColumn<QString>("reason");
    const int none = int(InvalidKind::None);
    const int blanks = int(InvalidKind::AllBlanks);
    const int zeros = int(InvalidKind::AllZeroBytes);
    const int ffs = int(InvalidKind::AllFfBytes);
    const int other = int(InvalidKind::Other);
    const struct {
        const char* name;
        ElementType type;
    } kinds[] = {
        {"zoned", Zoned(ZonedSign::TrailingOverpunch)},
        {"packed", Packed(0)},
        {"binary", Binary()},
        {"float", Float(FloatForm::Ibm)},
    };
    for (const auto& kind : kinds) {
        // A zoned or packed field can hold bytes that are no number at all. In a binary or IBM
        // float field these fillers are all numbers, so none of them may be called invalid.
        const bool decimal =
            kind.type.kind == ElementKind::Zoned || kind.type.kind == ElementKind::Packed;
        // Adds one row for the kind at hand, named after both the kind and the filler. Four bytes
        // suit all four kinds, as binary and float would refuse an odd length for a reason of its
        // own.
        auto row = [&](const char* what, int page, const char* hex, int invalid,
                       const char* reason) {
            QTest::addRow("%s %s", kind.name, what)
                << kind.type << page << QByteArray::fromHex(hex) << invalid << QString(reason);
        };
        // Blanks are a binary or floating-point value all the same: shown, with a note.
        row("EBCDIC blanks", 37, "40404040", decimal ? blanks : none, "all blanks");
        row("ASCII blanks", 0, "20202020", decimal ? blanks : none, "all blanks");
        // For binary and float, zero bytes are a plain 0 and 0xFF bytes an ordinary number, so not
        // even a note is expected, unlike the blanks above.
        row("0x00", 37, "00000000", decimal ? zeros : none, decimal ? "all 0x00 bytes" : "");
        row("0xFF", 37, "FFFFFFFF", decimal ? ffs : none, decimal ? "all 0xFF bytes" : "");
        row("no bytes", 37, "", other, "no bytes");
    }
}

void DecodingTest::fillersNamedApart() {
    QFETCH(ElementType, type);
    QFETCH(int, layoutCodePage);
    QFETCH(QByteArray, bytes);
    QFETCH(int, invalid);
    QFETCH(QString, reason);
    const DecodedValue value = DecodeElement(ToView(bytes), type, layoutCodePage);
    QCOMPARE(int(value.invalid), invalid);
    QCOMPARE(value.status == ValueStatus::Invalid, invalid != int(InvalidKind::None));
    // A value has text exactly when it is valid, including blanks read as binary, which carry a
    // note beside their number. Rows without a reason are valid values too and must show
    // something.
    if (!reason.isEmpty()) {
        QVERIFY2(QString::fromStdString(value.reason).endsWith(reason), value.reason.c_str());
        QCOMPARE(value.text.empty(), invalid != int(InvalidKind::None));
    } else {
        QVERIFY(!value.text.empty());
    }
}

// The class is defined in this source file, so the moc output included below is what supplies its
// meta-object code; without it the program does not link.
QTEST_MAIN(DecodingTest)
#include "test_decoding.moc"
