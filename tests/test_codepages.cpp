// The EBCDIC code pages: every table against the system's iconv (every page, every byte), the
// names, and the rule by which bytes in a code page become text.
#include "platform/CodePage.h"
#include "platform/Text.h"

#include <QtTest>
#include <cstdint>
#include <iconv.h>

using namespace lintavo;

namespace {

// What iconv makes of one byte of the page: the character, or U+FFFD when it makes none (or
// more than one, or one beyond the first plane).
char32_t IconvCharacter(iconv_t converter, unsigned char byte) {
    // The converter serves all 256 bytes of a page, so it is put back to its initial state first;
    // a byte that failed or shifted it then can't change what the next one gives.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {static_cast<char>(byte)};
    // Room for two UTF-32 characters: a byte that makes two fills 8 bytes instead of 4 and is
    // caught by the length test below.
    unsigned char out[8] = {};
    char* inPointer = in;
    char* outPointer = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof out;
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == std::size_t(-1) ||
        sizeof out - outLeft != 4)
        return 0xFFFD;
    // Put together from the highest byte down, whatever the machine's own byte order: 00 00 00 41
    // gives 0x41, 'A'.
    const char32_t code =
        (char32_t(out[0]) << 24) | (char32_t(out[1]) << 16) | (char32_t(out[2]) << 8) | out[3];
    return code > 0xFFFF ? 0xFFFD : code;
}

// Each byte stands at the index equal to its value, so a decoded text can be compared with a table
// by position. Byte 0 comes first, so the length must travel with the string; read as a C string
// it would be empty.
std::string AllBytes() {
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    return bytes;
}

} // namespace

// QtTest runs each private slot as a test of its own, and a slot ending in _data fills the rows
// for the slot it is named after. The tests share no members, so their order doesn't matter.
class CodePageTest : public QObject {
    Q_OBJECT
private slots:
    void tablesMatchIconv();
    void pageKinds();
    void names_data();
    void names();
    void decodeInPage();
    void defaultPageDecodesAsDecodeBytes_data();
    void defaultPageDecodesAsDecodeBytes();
};

void CodePageTest::tablesMatchIconv() {
    const std::span<const int> pages = EbcdicCodePages();
    QCOMPARE(pages.size(), std::size_t(27));
    for (const int page : pages) {
        // Padded to three digits, longer numbers left as they are: 37 becomes IBM037, 1047 becomes
        // IBM1047.
        const QByteArray name = "IBM" + QByteArray::number(page).rightJustified(3, '0');
        // The byte order is named so that iconv writes no byte-order mark, which would count as
        // output of the first byte converted.
        iconv_t converter = iconv_open("UTF-32BE", name.constData());
        QVERIFY2(converter != reinterpret_cast<iconv_t>(-1), name.constData());
        const char16_t* table = CodePageTable(page);
        QVERIFY(table != nullptr);
        for (int byte = 0; byte < 256; ++byte) {
            const char32_t expected = IconvCharacter(converter, static_cast<unsigned char>(byte));
            // A byte that iconv can't convert must be U+FFFD in the table too, since that is what
            // IconvCharacter returns for it.
            if (char32_t(table[byte]) != expected)
                QFAIL(qPrintable(QString("%1 byte %2: table U+%3, iconv U+%4")
                                     .arg(QString(name))
                                     .arg(byte, 2, 16, QChar('0'))
                                     .arg(unsigned(table[byte]), 4, 16, QChar('0'))
                                     .arg(unsigned(expected), 4, 16, QChar('0'))));
        }
        iconv_close(converter);
    }
    // The letters and digits where every one of these pages has them.
    for (const int page : pages) {
        QCOMPARE(CodePageTable(page)[0xC1], u'A');
        QCOMPARE(CodePageTable(page)[0xF9], u'9');
        QCOMPARE(CodePageTable(page)[0x40], u' ');
    }
}

void CodePageTest::pageKinds() {
    const std::span<const int> pages = EbcdicCodePages();
    QVERIFY(std::is_sorted(pages.begin(), pages.end()));
    // These are 27 different numbers, as many as tablesMatchIconv expects in the list. As each is
    // found there, the list holds no other page and no duplicate; a new page must be added here
    // and to that count.
    for (const int page :
         {37,   273,  277,  278,  280,  284,  285,  297,  500,  870,  871,  1025, 1026, 1047,
          1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149, 1153, 1154, 1155}) {
        QVERIFY2(IsEbcdic(page), qPrintable(QString::number(page)));
        QVERIFY(!IsDbcsCodePage(page));
        QVERIFY(std::find(pages.begin(), pages.end(), page) != pages.end());
    }
    // The mixed-byte pages are recognised but have no table, so the pointer must be tested before
    // it is indexed.
    for (const int page : {930, 933, 935, 937, 939}) {
        QVERIFY(IsDbcsCodePage(page));
        QVERIFY(!IsEbcdic(page));
        QCOMPARE(CodePageTable(page), nullptr);
    }
    // Includes near misses: 36 is one below the first page, 931 lies between two mixed-byte pages,
    // and -1 is ParseCodePage's answer to a bad name.
    for (const int page : {DefaultCodePage, 1, 36, 437, 1252, 931, -1}) {
        QVERIFY(!IsEbcdic(page));
        QVERIFY(!IsDbcsCodePage(page));
        QCOMPARE(CodePageTable(page), nullptr);
    }
}

void CodePageTest::names_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("page");
    QTest::newRow("padded") << "037" << 37;
    QTest::newRow("bare") << "37" << 37;
    QTest::newRow("IBM") << "IBM037" << 37;
    QTest::newRow("IBM-") << "IBM-1047" << 1047;
    QTest::newRow("lower case") << "ibm-1047" << 1047;
    QTest::newRow("CP") << "CP500" << 500;
    QTest::newRow("blanks around") << " 1140 " << 1140;
    QTest::newRow("mixed-byte page") << "IBM930" << 930;
    QTest::newRow("default") << "default" << DefaultCodePage;
    QTest::newRow("Default") << "Default" << DefaultCodePage;
    // An empty name means the default page and is no error, unlike a prefix with no number after
    // it.
    QTest::newRow("empty") << "" << DefaultCodePage;
    QTest::newRow("not EBCDIC") << "1252" << -1;
    QTest::newRow("unknown") << "IBM999" << -1;
    QTest::newRow("prefix only") << "IBM" << -1;
    QTest::newRow("trailing letters") << "37x" << -1;
    // The hyphen counts only as part of the prefix, never as a sign.
    QTest::newRow("minus without prefix") << "-37" << -1;
    QTest::newRow("two minus") << "IBM--37" << -1;
    QTest::newRow("zero") << "0" << -1;
    // Too large for a 32-bit int; it must be refused, not wrapped round to some other number.
    QTest::newRow("huge") << "99999999999" << -1;
}

void CodePageTest::names() {
    QFETCH(QString, name);
    QFETCH(int, page);
    QCOMPARE(ParseCodePage(name.toStdString()), page);
    // Refused names give -1, which has no name to parse back.
    if (page > 0)
        QCOMPARE(ParseCodePage(CodePageName(page).toStdString()), page);
    QCOMPARE(CodePageName(37), QString("037"));
    QCOMPARE(CodePageName(1047), QString("1047"));
    QCOMPARE(CodePageName(DefaultCodePage), QString("default"));
    for (const int each : EbcdicCodePages())
        QCOMPARE(ParseCodePage(CodePageName(each).toStdString()), each);
}

void CodePageTest::decodeInPage() {
    const std::string bytes = AllBytes();
    for (const int page : EbcdicCodePages()) {
        const QString text = DecodeCodePage(bytes, page);
        // One UTF-16 unit for each byte, byte 0 included, so positions in the text stay those of
        // the record.
        QCOMPARE(text.size(), 256);
        for (int byte = 0; byte < 256; ++byte)
            QCOMPARE(text.at(byte).unicode(), char16_t(CodePageTable(page)[byte]));
        // Starts with text in it to prove that the call appends and doesn't overwrite.
        std::string utf8 = "kept ";
        AppendCodePageAsUtf8(bytes, page, utf8);
        QCOMPARE(QString::fromStdString(utf8), "kept " + text);
    }
    QCOMPARE(DecodeCodePage("\xC8\x89\x5A", 37), QString("Hi!"));
    // One byte, two pages: these pairs would fail if the page number were ignored or a
    // neighbouring table used.
    QCOMPARE(DecodeCodePage("\xBD", 1047), QString::fromUtf8("]"));
    QCOMPARE(DecodeCodePage("\xBD", 37), QString::fromUtf8("¨"));
    QCOMPARE(DecodeCodePage("\x9F", 1140), QString::fromUtf8("€"));
    QCOMPARE(DecodeCodePage("\x9F", 37), QString::fromUtf8("¤"));
}

// The rows hold no expected text, as the test only asks that two ways of decoding agree.
void CodePageTest::defaultPageDecodesAsDecodeBytes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ASCII") << QByteArray("plain");
    QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f");
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbfX");
    QTest::newRow("Latin-1") << QByteArray("Caf\xe9");
    // 0xC3 opens a two-byte UTF-8 sequence, and the data ends before its second byte.
    QTest::newRow("cut sequence") << QByteArray("A\xc3");
    QTest::newRow("every byte") << QByteArray::fromStdString(AllBytes());
    QTest::newRow("empty") << QByteArray();
}

void CodePageTest::defaultPageDecodesAsDecodeBytes() {
    QFETCH(QByteArray, bytes);
    QCOMPARE(DecodeCodePage(ToView(bytes), DefaultCodePage), DecodeBytes(ToView(bytes)));
    std::string utf8;
    AppendCodePageAsUtf8(ToView(bytes), DefaultCodePage, utf8);
    // Compared with the decoded text encoded again, not with the input: bytes such as a lone 0xE9
    // aren't valid UTF-8 and can't be passed through as they are.
    QCOMPARE(QByteArray::fromStdString(utf8), EncodeText(DecodeBytes(ToView(bytes))));
    // A page without a table takes the same rule.
    QCOMPARE(DecodeCodePage(ToView(bytes), 930), DecodeBytes(ToView(bytes)));
}

QTEST_MAIN(CodePageTest)
#include "test_codepages.moc"
