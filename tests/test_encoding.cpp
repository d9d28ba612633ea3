// The encoders against the decoders: numbers written as zoned, packed and binary bytes decode
// back to themselves; what does not fit is refused; and decoding into a reused value allocates
// nothing once its strings have grown.
#include "records/values/CanonicalDecimal.h"
#include "records/values/ElementDecoding.h"
#include "records/values/ElementEncoding.h"
#include "ElementTypes.h"
#include "platform/Text.h"

#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

using namespace lintavo;
using namespace lintavo::test;

// Counts the allocations made while `g_counting` is set.
namespace {
// Both are atomic because the replaced operator new below serves the whole program, and threads
// other than the test's own may call it at the same moment.
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};
} // namespace

// Replaces the global allocation function for every caller in this program, the standard library
// included. The default array form of new calls this one, so arrays are counted too. Memory taken
// with malloc directly bypasses it and is not counted.
void* operator new(std::size_t size) {
    if (g_counting)
        ++g_allocations;
    // malloc(0) may return null, which would be taken here for exhausted memory. A request for
    // zero bytes therefore asks for one, since operator new has to return a real pointer or throw.
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
// Has to be replaced together with operator new: the memory came from malloc, so it must go back
// through free.
void operator delete(void* memory) noexcept {
    std::free(memory);
}
// The sized form that compilers may call since C++14. free needs no size, so the second argument
// stays unnamed; without this overload the pair would depend on the library's default.
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

// Random digit strings of 1 to `most` digits, leading zeros included, and a sign.
DecimalDigits RandomNumber(std::mt19937& random, int most, bool mayBeNegative) {
    DecimalDigits number;
    const int count = std::uniform_int_distribution<int>(1, most)(random);
    // Digits are drawn one by one, so "000" or "0" can come up, and with a negative sign that
    // makes a minus zero. The round trips therefore also check that the decoder and
    // CanonicalDecimal write such a number the same way.
    for (int i = 0; i < count; ++i)
        number.digits += char('0' + random() % 10);
    // When negatives are not wanted the second operand is not evaluated, so no random number is
    // used up. Changing this flag shifts the sequence of all later draws.
    number.negative = mayBeNegative && random() % 2 == 0;
    return number;
}

QString Shown(const DecodedValue& value) {
    return QString::fromStdString(value.text) + " / " + QString::fromStdString(value.reason);
}

} // namespace

class EncodingTest : public QObject {
    Q_OBJECT
private slots:
    void parseDecimal_data();
    void parseDecimal();
    void packedRoundTrip();
    void zonedRoundTrip_data();
    void zonedRoundTrip();
    void binaryRoundTrip();
    void encodersRefuse();
    void reusedValueAllocatesNothing();
};

void EncodingTest::parseDecimal_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scale");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<QString>("digits");
    QTest::newRow("integer") << "123" << 0 << true << false << "123";
    QTest::newRow("decimals") << "-12.30" << 2 << true << true << "1230";
    QTest::newRow("missing decimals") << "12.3" << 3 << true << false << "12300";
    QTest::newRow("plus") << "+5" << 1 << true << false << "50";
    QTest::newRow("negative scale") << "12300" << -2 << true << false << "123";
    QTest::newRow("negative scale zero") << "0" << -2 << true << false << "0";
    QTest::newRow("too many decimals") << "1.234" << 2 << false << false << "";
    QTest::newRow("not the zeros") << "12301" << -2 << false << false << "";
    QTest::newRow("letters") << "12a" << 0 << false << false << "";
    QTest::newRow("empty") << "" << 0 << false << false << "";
    QTest::newRow("point without decimals") << "1." << 2 << false << false << "";
    QTest::newRow("no whole part") << ".5" << 2 << false << false << "";
}

void EncodingTest::parseDecimal() {
    QFETCH(QString, text);
    QFETCH(int, scale);
    QFETCH(bool, ok);
    QFETCH(bool, negative);
    QFETCH(QString, digits);
    const auto number = ParseDecimal(text.toStdString(), scale);
    QCOMPARE(number.has_value(), ok);
    if (ok) {
        QCOMPARE(number->negative, negative);
        QCOMPARE(QString::fromStdString(number->digits), digits);
    }
}

void EncodingTest::packedRoundTrip() {
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        const DecimalDigits number = RandomNumber(random, 38, true);
        // The type holds the number's own digit count plus 0 to 2 more, so padding on the left is
        // covered as well, and its scale runs from -3 to 5. Every fifth round asks for an unsigned
        // type, but only if the number is not negative, because encodersRefuse expects a negative
        // number in an unsigned element to be refused.
        ElementType type = Packed(int(number.digits.size()) + int(random() % 3),
                                  int(random() % 9) - 3, round % 5 != 0 || number.negative);
        const auto bytes = EncodePacked(number, type);
        QVERIFY(bytes.has_value());
        // Two digits share a byte and the sign takes one more half byte, rounded up to whole
        // bytes. Four digits give 4 / 2 + 1 = 3 bytes with one half byte of padding; five digits
        // also give 3, with none.
        QCOMPARE(bytes->size(), std::size_t(type.digits / 2 + 1));
        const DecodedValue value = DecodeElement(*bytes, type, 37);
        const std::string expected = CanonicalDecimal(number.digits, number.negative, type.scale);
        // The sign nibble (C, D or F) keeps the bytes from being blanks or all one filler.
        QVERIFY2(value.status == ValueStatus::Valid, qPrintable(Shown(value)));
        QCOMPARE(value.text, expected);
    }
}

void EncodingTest::zonedRoundTrip_data() {
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<int>("layoutCodePage");
    using S = ZonedSign;
    const S signs[] = {S::Unsigned, S::TrailingOverpunch, S::LeadingOverpunch, S::TrailingSeparate,
                       S::LeadingSeparate};
    const char* signNames[] = {"unsigned", "trailing", "leading", "trailing separate",
                               "leading separate"};
    // Each sign form is crossed with three families: EBCDIC pages given as the layout's page,
    // ASCII data (layout page 0) whose overpunched characters come from a code page, and ASCII
    // data with the ASCII overpunch form. The families use scales 2, 1 and -1, so the scale varies
    // along with them. That makes 5 * (5 + 6 + 1) = 60 rows.
    for (int s = 0; s < 5; ++s) {
        for (const int page : {37, 273, 500, 1047, 1141})
            QTest::addRow("EBCDIC %d %s", page, signNames[s]) << Zoned(signs[s], 2) << page;
        for (const int page : {37, 273, 277, 280, 297, 871})
            QTest::addRow("ASCII overpunch %d %s", page, signNames[s])
                << Zoned(signs[s], 1, Overpunch::CodePage, page) << 0;
        QTest::addRow("ASCII form %s", signNames[s]) << Zoned(signs[s], -1, Overpunch::Ascii) << 0;
    }
}

void EncodingTest::zonedRoundTrip() {
    QFETCH(ElementType, type);
    QFETCH(int, layoutCodePage);
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        const DecimalDigits number = RandomNumber(random, 31, type.sign != ZonedSign::Unsigned);
        // The element is made exactly as long as the number in each round, so zoned padding is not
        // covered here. The fetched type is a local copy that only this row changes.
        type.digits = int(number.digits.size());
        const auto bytes = EncodeZoned(number, type, layoutCodePage);
        QVERIFY(bytes.has_value());
        // A separate sign has a byte of its own; an overpunched sign shares the byte of the first
        // or last digit. "123" thus takes 4 bytes with a separate sign and 3 otherwise.
        const bool separate =
            type.sign == ZonedSign::TrailingSeparate || type.sign == ZonedSign::LeadingSeparate;
        QCOMPARE(bytes->size(), number.digits.size() + (separate ? 1 : 0));
        const DecodedValue value = DecodeElement(*bytes, type, layoutCodePage);
        QVERIFY2(value.status == ValueStatus::Valid, qPrintable(Shown(value)));
        QCOMPARE(value.text, CanonicalDecimal(number.digits, number.negative, type.scale));
    }
}

void EncodingTest::binaryRoundTrip() {
    std::mt19937_64 random(13);
    for (int round = 0; round < 3000; ++round) {
        const int length = 2 << (round % 3); // 2, 4, 8
        // Length repeats every 3 rounds, sign and byte order together every 4, so 12 successive
        // rounds meet all 12 combinations. The scale repeats every 7, which pairs each combination
        // with each scale from -3 to 3 within 84 rounds.
        const bool isSigned = round % 2 == 0;
        const ByteOrder order = round % 4 < 2 ? ByteOrder::Big : ByteOrder::Little;
        const ElementType type = Binary(0, int(round % 7) - 3, isSigned, order);
        // A random value of the length, as the decoder would read it.
        std::uint64_t bits = random();
        // Cuts the random value to the element's length. Eight bytes skip the mask, because
        // shifting a 64-bit value by 64 is undefined in C++.
        if (length < 8)
            bits &= (std::uint64_t(1) << (8 * length)) - 1;
        DecimalDigits number;
        const bool negative = isSigned && (bits >> (8 * length - 1)) != 0;
        // Undoes two's complement without signed overflow. For two bytes FFFE the magnitude is
        // 65536 - 65534 = 2. For eight bytes 2^64 does not fit the type, so ~bits + 1 is used; it
        // also turns the lowest value, 8000000000000000, into 2^63 correctly.
        const std::uint64_t magnitude = !negative     ? bits
                                        : length == 8 ? ~bits + 1
                                                      : (std::uint64_t(1) << (8 * length)) - bits;
        number.negative = negative;
        number.digits = std::to_string(magnitude);
        const auto bytes = EncodeBinary(number, type, length);
        QVERIFY(bytes.has_value());
        QCOMPARE(int(bytes->size()), length);
        const DecodedValue value = DecodeElement(*bytes, type, 37);
        // All blanks would be named as such; every other pattern is the number.
        if (value.invalid == InvalidKind::AllBlanks)
            continue;
        QVERIFY2(value.status == ValueStatus::Valid, qPrintable(Shown(value)));
        QCOMPARE(value.text, CanonicalDecimal(number.digits, negative, type.scale));
    }
}

void EncodingTest::encodersRefuse() {
    const DecimalDigits big{false, "123456"};
    const DecimalDigits negative{true, "5"};
    // Six digits against a type of five: the number has to be refused, not cut to its last digits.
    QVERIFY(!EncodePacked(big, Packed(5)));
    QVERIFY(!EncodePacked(negative, Packed(1, 0, false)));
    QVERIFY(!EncodePacked({false, "1x"}, Packed(2)));
    ElementType fiveDigits = Zoned(ZonedSign::TrailingOverpunch);
    fiveDigits.digits = 5;
    QVERIFY(!EncodeZoned(big, fiveDigits, 37));
    QVERIFY(!EncodeZoned(negative, Zoned(ZonedSign::Unsigned), 37));
    // 1026's -0 is U+011F, not a Latin-1 character: no single byte holds it in an ASCII
    // element (its +0 is).
    const ElementType turkish = Zoned(ZonedSign::TrailingOverpunch, 0, Overpunch::CodePage, 1026);
    QVERIFY(!EncodeZoned({true, "10"}, turkish, 0));
    QCOMPARE(*EncodeZoned({false, "10"}, turkish, 0), std::string("1\xE7"));
    // The binary limits are tested from both sides. Two signed bytes hold -32768 to 32767, so
    // 32768 is refused as a positive number and accepted as a negative one, while -32769 is one
    // too low.
    QVERIFY(!EncodeBinary({false, "32768"}, Binary(), 2));
    QVERIFY(EncodeBinary({true, "32768"}, Binary(), 2).has_value());
    QVERIFY(!EncodeBinary({true, "32769"}, Binary(), 2));
    QVERIFY(!EncodeBinary({false, "65536"}, Binary(0, 0, false), 2));
    QVERIFY(!EncodeBinary({true, "1"}, Binary(0, 0, false), 4));
    // This is 2^64, one more than eight unsigned bytes hold. It does not fit std::uint64_t either,
    // so an encoder that let its accumulator wrap would write 0 here.
    QVERIFY(!EncodeBinary({false, "18446744073709551616"}, Binary(0, 0, false), 8));
    QVERIFY(!EncodeBinary({false, "1"}, Binary(), 3));
    // And what is written is the documented form.
    QCOMPARE(*EncodePacked({true, "1234"}, Packed(4)), std::string("\x01\x23\x4D", 3));
    // The unsigned form ends in the half byte F, where the signed number above ends in D for
    // minus. Above, four digits and a sign fill five half bytes, so a leading zero completes the
    // third byte.
    QCOMPARE(*EncodePacked({false, "7"}, Packed(1, 0, false)), std::string("\x7F"));
    QCOMPARE(*EncodeZoned({true, "12"}, Zoned(ZonedSign::TrailingOverpunch), 37),
             std::string("\xF1\xD2"));
    // The same number as the line before in ASCII: the last digit 2 with a minus is the character
    // K, whose EBCDIC byte is the D2 expected there.
    QCOMPARE(*EncodeZoned({true, "12"}, Zoned(ZonedSign::TrailingOverpunch), 0), std::string("1K"));
    QCOMPARE(*EncodeBinary({true, "2"}, Binary(0, 0, true, ByteOrder::Little), 4),
             std::string("\xFE\xFF\xFF\xFF"));
}

void EncodingTest::reusedValueAllocatesNothing() {
    // One of every kind and outcome: values, notes, warnings and each kind of fault.
    const QByteArray national = QByteArray::fromHex("D83DDE000041D800");
    // The order of the cells matters: the texts kept in `first` are matched by position. One
    // result object goes through all of them, so fields left over from a cell of another kind or
    // outcome would show up in the next one.
    const struct {
        ElementType type;
        int page;
        QByteArray bytes;
    } cells[] = {
        {Packed(31, 10), 37, QByteArray::fromHex("1234567890123456789012345678901D")},
        {Packed(2), 37, QByteArray::fromHex("912A")},
        {Packed(7), 37, QByteArray::fromHex("0012B34C")},
        {Packed(3), 37, QByteArray::fromHex("4040")},
        {Zoned(ZonedSign::TrailingOverpunch, 2), 37, QByteArray::fromHex("F1F2F3F4B5")},
        {Zoned(ZonedSign::TrailingOverpunch, 0, Overpunch::CodePage, 273), 0, "12\xC3\xA4"},
        {Zoned(ZonedSign::LeadingSeparate, -3), 0, "-123"},
        {Binary(4, 2), 37, QByteArray::fromHex("7FFFFFFFFFFFFFFF")},
        {Binary(), 37, "123"},
        {Float(FloatForm::Ibm), 37, QByteArray::fromHex("40FFFFFFFFFFFFFF")},
        {Float(FloatForm::Ieee), 37, QByteArray::fromHex("7FC00000")},
        {OfKind(ElementKind::Text), 37, QByteArray(200, '\xC1')},
        {OfKind(ElementKind::Text), 930, "\x0E\x45\x41\x0F"},
        {OfKind(ElementKind::Text), 0, "caf\xC3\xA9 caf\xE9"},
        {OfKind(ElementKind::National), 37, national},
        {OfKind(ElementKind::Hex), 37, QByteArray(100, '\xAB')},
    };
    // This first pass lets the strings of `value` grow to the longest text and reason among the
    // cells. The counted passes below repeat the same cells, so their capacity suffices as long as
    // the decoder writes into them and does not replace them.
    DecodedValue value;
    std::vector<std::string> first;
    for (const auto& cell : cells) {
        DecodeElement(ToView(cell.bytes), cell.type, cell.page, value);
        first.push_back(value.text + "|" + value.reason);
    }
    // The counter sees an allocation where there is one.
    g_counting = true;
    // A hundred characters exceed the short-string buffer of the usual libraries, so this has to
    // reach the heap. Without this check a counter that sees nothing would let the final
    // comparison with zero pass.
    std::string grown(100, 'x');
    g_counting = false;
    QVERIFY(g_allocations.load() > 0);
    g_allocations = 0;
    // Reading the string's size keeps it in use, as compilers may drop an allocation whose result
    // is not needed.
    bool same = grown.size() == 100;
    for (int pass = 0; pass < 3; ++pass) {
        std::size_t k = 0;
        for (const auto& cell : cells) {
            g_counting = true; // only the decoding is counted, not the comparison
            DecodeElement(ToView(cell.bytes), cell.type, cell.page, value);
            g_counting = false;
            // The concatenation allocates, so it runs with the counter off. The result goes into a
            // flag that is checked once after the loops, and k advances only while `same` is still
            // true, which is enough because one mismatch already decides the outcome.
            same = same && value.text + "|" + value.reason == first[k++];
        }
    }
    QVERIFY(same);
    // The literal is a long because QCOMPARE wants both sides to be of the same type, and the
    // counter holds a long.
    QCOMPARE(g_allocations.load(), 0L);
}

QTEST_MAIN(EncodingTest)
#include "test_encoding.moc"
