// The fast ways of the export of typed elements: the writer of common values against the full
// decoder on any bytes, and the two-thread export of fixed-length and descriptor-word records
// against the one-thread export.
#include "ExportFixtures.h"
#include "records/output/FastFieldWriter.h"
#include "records/output/RecordFormatter.h"
#include "TestSupport.h"

#include <QRandomGenerator>
#include <QtEndian>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

Q_DECLARE_METATYPE(lintavo::ExportFormat)
Q_DECLARE_METATYPE(lintavo::RecordFormatKind)

namespace {

// Many records of mixed elements for the comparisons of the two-thread export with the
// one-thread one: text (with commas, quotes and line feeds among its bytes), packed (now and
// then all blanks or a bad sign), zoned, binary and national.
Layout MixedLayout(RecordFormatKind kind) {
    ElementLayout elements(StandardElements);
    elements[0] = {1, 4};   // text
    elements[1] = {5, 4};   // packed 7 digits, scale 2
    elements[2] = {9, 5};   // zoned, trailing overpunch
    elements[3] = {14, 4};  // binary
    elements[4] = {18, 4};  // national
    elements[5] = {22, 3};  // hex
    Layout layout = Layout::Of(elements, 6, {"T", "P", "Z", "B", "N", "H"});
    layout.records.kind = kind;
    layout.records.length = 24;
    layout.codePage = 37;
    layout.types[1] = Packed(7, 2);
    layout.types[2] = ZonedOf(ZonedSign::TrailingOverpunch, 5, 1);
    layout.types[3] = Binary(9, 0);
    layout.types[4] = OfKind(ElementKind::National);
    layout.types[5] = OfKind(ElementKind::Hex);
    return layout;
}

QByteArray MixedRecord(int i) {
    static const char* const texts[] = {"C1C2C3C4", "C16BC240", "7FC17F40", "C125C240"};
    QByteArray packed = QByteArray::fromHex(
        QByteArray::number(i * 7 % 10000000).rightJustified(7, '0') + (i % 3 ? "C" : "D"));
    if (i % 97 == 5)
        packed = QByteArray(4, '\x40');
    if (i % 89 == 7)
        packed[3] = '\x07'; // a bad sign
    QByteArray zoned = QByteArray::number(i % 100000).rightJustified(5, '0');
    for (char& c : zoned)
        c = static_cast<char>(0xF0 | (c - '0'));
    zoned[4] = static_cast<char>((i % 2 ? 0xD0 : 0xC0) | (zoned[4] & 0x0F));
    if (i % 101 == 3)
        zoned[1] = '\x40';
    QByteArray binary(4, 0);
    qToBigEndian<qint32>(i * 1013 - 5'000'000, binary.data());
    return QByteArray::fromHex(texts[i % 4]) + packed + zoned + binary +
           QByteArray::fromHex(i % 2 ? "00410022" : "00E9002C") +
           QByteArray::fromHex(QByteArray::number(i % 4096, 16).rightJustified(6, '0'));
}

QByteArray MixedFile(RecordFormatKind kind, int records) {
    QByteArray bytes;
    for (int i = 0; i < records; ++i) {
        QByteArray record = MixedRecord(i);
        if (kind == RecordFormatKind::Rdw) {
            record.truncate(8 + i % 17); // records of many lengths, most shorter than the layout
            QByteArray word(4, 0);
            qToBigEndian<quint16>(static_cast<quint16>(record.size() + 4), word.data());
            bytes += word;
        }
        bytes += record;
    }
    return bytes;
}

} // namespace

class ExportFastTest : public QObject {
    Q_OBJECT
private slots:
    void fastWriterAgreesWithTheDecoder_data();
    void fastWriterAgreesWithTheDecoder();
    void jsonNumbers_data();
    void jsonNumbers();
    void twoThreadsWriteWhatOneThreadWrites_data();
    void twoThreadsWriteWhatOneThreadWrites();
};

void ExportFastTest::twoThreadsWriteWhatOneThreadWrites_data() {
    QTest::addColumn<RecordFormatKind>("kind");
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<qulonglong>("block"); // bytes of records at a time
    QTest::addColumn<qlonglong>("firstRow");
    QTest::addColumn<qlonglong>("lastRow");
    QTest::addColumn<int>("firstColumn");
    QTest::addColumn<int>("lastColumn");
    const auto fixed = RecordFormatKind::Fixed;
    const auto csv = ExportFormat::Csv;
    const auto json = ExportFormat::JsonLines;
    QTest::newRow("fixed, csv, blocks of 64 KB") << fixed << csv << 65536ULL << 0LL << -1LL << 0 << -1;
    QTest::newRow("fixed, jsonl, blocks of 200 KB")
        << fixed << json << 200000ULL << 0LL << -1LL << 0 << -1;
    QTest::newRow("fixed, tsv, one record a block")
        << fixed << ExportFormat::Tsv << 1ULL << 0LL << -1LL << 0 << -1;
    QTest::newRow("fixed, all in one block") << fixed << csv << (1ULL << 30) << 0LL << -1LL << 0 << -1;
    QTest::newRow("fixed, rows and columns chosen")
        << fixed << json << 100000ULL << 12345LL << 27000LL << 1 << 3;
    QTest::newRow("fixed with CR LF") << RecordFormatKind::FixedCrLf << csv << 100000ULL << 0LL
                                      << -1LL << 0 << -1;
    QTest::newRow("RDW, records of many lengths")
        << RecordFormatKind::Rdw << json << 100000ULL << 0LL << -1LL << 0 << -1;
}

void ExportFastTest::twoThreadsWriteWhatOneThreadWrites() {
    QFETCH(RecordFormatKind, kind);
    QFETCH(ExportFormat, format);
    QFETCH(qulonglong, block);
    QFETCH(qlonglong, firstRow);
    QFETCH(qlonglong, lastRow);
    QFETCH(int, firstColumn);
    QFETCH(int, lastColumn);
    const Layout layout = MixedLayout(kind);
    QByteArray data = MixedFile(kind, 30011);
    if (kind == RecordFormatKind::FixedCrLf) {
        QByteArray withBreaks;
        for (qsizetype at = 0; at < data.size(); at += 24)
            withBreaks += data.mid(at, 24) + "\r\n";
        data = withBreaks;
    }
    ExportOptions options = Options(format, InvalidValues::Mark);
    options.firstRow = firstRow;
    options.lastRow = lastRow;
    options.firstColumn = firstColumn;
    options.lastColumn = lastColumn;
    options.recordLength = 24;
    ExportTally one;
    const QByteArray expected =
        WrittenOnOneThread(*Indexed(data, layout.records), layout, options, &one);
    QVERIFY(expected.contains("#INVALID[40 40 40 40: all blanks]"));
    Workspace workspace;
    workspace.Write("data.dat", data);
    ExportTally two;
    const QByteArray written =
        Streamed(workspace.Path("data.dat"), layout, options, block, &two);
    QCOMPARE(written.size(), expected.size());
    QVERIFY(written == expected);
    QCOMPARE(two.records, one.records);
    QCOMPARE(two.odd, one.odd);
    QVERIFY(two.records > 0);
}

void ExportFastTest::jsonNumbers_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("number");
    for (const char* yes : {"0", "-0.5", "1234.50", "12300", "1.5e-07", "1E+20", "-2e3"})
        QTest::newRow(yes) << QByteArray(yes) << true;
    for (const char* no : {"", "-", "NaN", "Infinity", "-Infinity", "01", ".5", "5.", "1e",
                           "+1", "1.5e+", "0x10", "1 "})
        QTest::newRow(*no ? no : "empty") << QByteArray(no) << false;
}

void ExportFastTest::jsonNumbers() {
    QFETCH(QByteArray, text);
    QFETCH(bool, number);
    QCOMPARE(IsJsonNumber({text.constData(), static_cast<std::size_t>(text.size())}), number);
}

void ExportFastTest::fastWriterAgreesWithTheDecoder_data() {
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("codePage"); // the layout's
    QTest::addColumn<ExportFormat>("format");
    QTest::addColumn<bool>("trim");
    QTest::addColumn<int>("fast"); // 1: every common value written fast, 0: none, -1: some
    const auto csv = ExportFormat::Csv;
    const auto json = ExportFormat::JsonLines;
    QTest::newRow("packed 5 bytes, 9 digits, scale 2")
        << Packed(9, 2) << 5 << 37 << csv << false << 1;
    QTest::newRow("packed with pad nibbles") << Packed(4, 1) << 4 << 37 << csv << false << -1;
    QTest::newRow("packed 12 bytes, 23 digits, scale 3")
        << Packed(23, 3) << 12 << 37 << json << false << 1;
    QTest::newRow("zoned 18 digits, scale 4")
        << ZonedOf(ZonedSign::TrailingOverpunch, 18, 4) << 18 << 37 << csv << false << 1;
    QTest::newRow("packed, unsigned") << Packed(5, 0, false) << 3 << 37 << json << false << -1;
    QTest::newRow("packed, scale -3, one byte") << Packed(1, -3) << 1 << 37 << csv << false << 1;
    QTest::newRow("packed, scale 12") << Packed(7, 12) << 4 << 37 << csv << false << 1;
    QTest::newRow("packed, scale beyond 99") << Packed(7, 100) << 4 << 37 << csv << false << 0;
    QTest::newRow("packed, ASCII layout") << Packed(7, 2) << 4 << 1252 << csv << false << 1;
    QTest::newRow("zoned, trailing overpunch")
        << ZonedOf(ZonedSign::TrailingOverpunch, 5, 2) << 5 << 37 << csv << false << 1;
    QTest::newRow("zoned, unsigned")
        << ZonedOf(ZonedSign::Unsigned, 3, 0) << 3 << 500 << json << false << 1;
    QTest::newRow("zoned, one byte")
        << ZonedOf(ZonedSign::TrailingOverpunch, 1, 1) << 1 << 1047 << csv << false << 1;
    QTest::newRow("zoned, leading overpunch")
        << ZonedOf(ZonedSign::LeadingOverpunch, 4, 0) << 4 << 37 << csv << false << 0;
    QTest::newRow("zoned, ASCII layout")
        << ZonedOf(ZonedSign::TrailingOverpunch, 4, 0) << 4 << 1252 << csv << false << 0;
    QTest::newRow("binary 2, signed") << Binary(4, 1) << 2 << 37 << csv << false << 1;
    QTest::newRow("binary 4, unsigned, little-endian")
        << Binary(9, 3, false, ByteOrder::Little) << 4 << 37 << json << false << 1;
    QTest::newRow("binary 8, signed") << Binary(18, -2) << 8 << 37 << csv << false << 1;
    QTest::newRow("binary 8, unsigned") << Binary(20, 0, false) << 8 << 37 << csv << false << 1;
    QTest::newRow("binary of 3 bytes") << Binary(4) << 3 << 37 << csv << false << 0;
    QTest::newRow("float") << Float(FloatForm::Ieee) << 4 << 37 << csv << false << 0;
    QTest::newRow("text 037, csv") << TextIn(DefaultCodePage) << 6 << 37 << csv << false << 1;
    QTest::newRow("text 037, jsonl, trimmed")
        << TextIn(DefaultCodePage) << 6 << 37 << json << true << 1;
    QTest::newRow("text 273 in a 037 layout, tsv")
        << TextIn(273) << 5 << 37 << ExportFormat::Tsv << true << 1;
    QTest::newRow("text of a page without a table")
        << TextIn(DefaultCodePage) << 5 << 1252 << json << false << 0;
}

void ExportFastTest::fastWriterAgreesWithTheDecoder() {
    QFETCH(ElementType, type);
    QFETCH(int, length);
    QFETCH(int, codePage);
    QFETCH(ExportFormat, format);
    QFETCH(bool, trim);
    QFETCH(int, fast);
    ExportOptions options = Options(format, InvalidValues::Mark, trim);
    options.trimLeading = trim;
    const FastFieldWriter writer(type, codePage, options);
    QRandomGenerator random(20261216);
    const auto digit = [&] { return static_cast<unsigned>(random.bounded(10)); };
    int taken = 0;
    int common = 0;
    for (int round = 0; round < 20000; ++round) {
        // Half of the values as most records hold them, half any bytes.
        const bool clean = round % 2 == 0;
        std::string bytes(static_cast<std::size_t>(length), '\0');
        for (int i = 0; i < length; ++i) {
            unsigned byte = random.bounded(256);
            if (clean && type.kind == ElementKind::Packed)
                byte = i + 1 < length ? digit() << 4 | digit()
                                      : digit() << 4 | (round % 3 ? 0xCu : 0xDu);
            else if (clean && type.kind == ElementKind::Zoned)
                byte = (i + 1 < length || round % 3 == 0 || type.sign == ZonedSign::Unsigned
                            ? 0xF0
                            : round % 3 == 1 ? 0xC0 : 0xD0) |
                       digit();
            else if (clean && type.kind == ElementKind::Text)
                byte = 0xC1 + random.bounded(9) - (random.bounded(3) == 0 ? 0x81 : 0); // letters, blanks
            bytes[static_cast<std::size_t>(i)] = static_cast<char>(byte);
        }
        // A quarter of the clean numbers with runs of leading zeros, from none to all digits.
        if (clean && round % 4 == 0 && length > 1 &&
            (type.kind == ElementKind::Packed || type.kind == ElementKind::Zoned)) {
            const auto zeros = static_cast<int>(random.bounded(length));
            for (int i = 0; i < zeros; ++i)
                bytes[static_cast<std::size_t>(i)] =
                    static_cast<char>(type.kind == ElementKind::Packed ? 0x00 : 0xF0);
        }
        std::string fast = "x"; // appended to, never overwritten
        if (!writer.TryAppend(fast, bytes)) {
            QCOMPARE(fast, std::string("x"));
            continue;
        }
        ++taken;
        common += clean;
        const DecodedValue value = DecodeElement(bytes, type, codePage);
        QVERIFY2(value.status != ValueStatus::Invalid, value.reason.c_str());
        std::string expected = value.text;
        if (type.kind == ElementKind::Text) {
            if (trim) {
                expected.erase(expected.find_last_not_of(' ') + 1);
                expected.erase(0, std::min(expected.find_first_not_of(' '), expected.size()));
            }
            if (format == ExportFormat::JsonLines)
                expected = '"' + expected + '"';
        }
        QCOMPARE(fast, "x" + expected);
    }
    if (fast == 0)
        QCOMPARE(taken, 0);
    if (fast == 1)
        QCOMPARE(common, 10000);
    QVERIFY(fast == 0 || taken > 0);
}

QTEST_MAIN(ExportFastTest)
#include "test_export_fast.moc"
