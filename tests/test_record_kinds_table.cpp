// A record's kind told by a classifier (a table over the key's bytes when the key covers at most
// two bytes, remembered keys otherwise) against the plain matcher, over every value of the key's
// bytes and records shorter than the key; and the per-kind lists of a file of such records
// against the matcher, record by record.
#include "records/framing/RecordFileLoading.h"
#include "records/kinds/RecordKindIndex.h"
#include "records/kinds/RecordKindMatch.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "TestSupport.h"

#include <QtTest>

#include <set>

using namespace lintavo;
using lintavo::test::Workspace;

namespace {

Layout ReadLayoutText(const Workspace& workspace, const QByteArray& text) {
    workspace.Write("K.ini", text);
    IniFile file(workspace.Path("K.ini"), QStringLiteral("K.ini"));
    return ReadLayout(file);
}

// Every record of `length` bytes whose bytes at `positions` take every value, the others `fill`.
std::vector<std::string> EveryKey(const std::vector<int>& positions, int length, char fill) {
    std::vector<std::string> records;
    const std::size_t count = std::size_t{1} << (8 * positions.size());
    for (std::size_t value = 0; value < count; ++value) {
        std::string record(static_cast<std::size_t>(length), fill);
        for (std::size_t p = 0; p < positions.size(); ++p)
            record[static_cast<std::size_t>(positions[p])] =
                static_cast<char>((value >> (8 * (positions.size() - 1 - p))) & 0xFF);
        records.push_back(record);
    }
    return records;
}

} // namespace

class RecordKindsTableTest : public QObject {
    Q_OBJECT

private slots:
    void classifierAsMatcher_data();
    void classifierAsMatcher();
};

void RecordKindsTableTest::classifierAsMatcher_data() {
    QTest::addColumn<QByteArray>("layout"); // from [General] to the end of [RecordKinds]
    QTest::addColumn<QList<int>>("positions"); // the key's bytes (from 0), each taking every value
    QTest::addColumn<int>("length");           // of the records
    QTest::addColumn<int>("kindsSeen");        // at least this many kinds (and no kind) among them

    const QByteArray one = "[General]\r\nNumCols=2\r\n[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\n"
                           "[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=2\r\n";
    QTest::newRow("one text byte, a range and the other kind")
        << one + "[RecordKinds]\r\nKey=1\r\nKinds=3\r\nKind1=C\r\nKind1Values='C'\r\n"
                 "Kind2=PQR\r\nKind2Values='P' THRU 'R', X'00'\r\nKind3=REST\r\nKind3Values=OTHER\r\n"
        << QList<int>{0} << 3 << 3;
    QTest::newRow("one text byte, no other kind: unknown keys")
        << one + "[RecordKinds]\r\nKey=1\r\nKinds=2\r\nKind1=C\r\nKind1Values='C'\r\n"
                 "Kind2=D\r\nKind2Values=X'C4'\r\n"
        << QList<int>{0} << 2 << 3;
    // Packed 1C and 1F are both 1, 1D is -1; bytes that do not decode match no number.
    QTest::newRow("packed byte: encodings of one value")
        << one + "[Records]\r\nFormat=lines\r\nCodePage=037\r\n[ElementTypes]\r\n"
                 "Element1=packed start=1 length=1 digits=1\r\n[RecordKinds]\r\nKey=1\r\nKinds=3\r\n"
                 "Kind1=ONE\r\nKind1Values=1\r\nKind2=LOW\r\nKind2Values=-3 THRU 0, 7\r\n"
                 "Kind3=REST\r\nKind3Values=OTHER\r\n"
        << QList<int>{0} << 2 << 3;
    // Zoned F0F7 and F0C7 are both 7; a hex value on the same key compares bytes.
    QTest::newRow("zoned two bytes by value, ranges and hex")
        << QByteArray("[General]\r\nNumCols=1\r\n[ColStartingPoints]\r\nElStart1=1\r\n[ColNumChars]\r\n"
           "ElNumChars1=2\r\n[Records]\r\nFormat=lines\r\nCodePage=037\r\n[ElementTypes]\r\n"
           "Element1=zoned start=1 length=2 digits=2\r\n[RecordKinds]\r\nKey=1\r\nKinds=3\r\n"
           "Kind1=SEVEN\r\nKind1Values=7, -12\r\nKind2=TEENS\r\nKind2Values=10 THRU 19\r\n"
           "Kind3=BYTES\r\nKind3Values=X'C1C2'\r\n")
        << QList<int>{0, 1} << 2 << 4;
    QTest::newRow("binary two bytes by value")
        << QByteArray("[General]\r\nNumCols=1\r\n[ColStartingPoints]\r\nElStart1=2\r\n[ColNumChars]\r\n"
           "ElNumChars1=2\r\n[ElementTypes]\r\nElement1=binary start=2 length=2 digits=4\r\n"
           "[RecordKinds]\r\nKey=1\r\nKinds=2\r\nKind1=SMALL\r\nKind1Values=1 THRU 9, 256\r\n"
           "Kind2=REST\r\nKind2Values=OTHER\r\n")
        << QList<int>{1, 2} << 4 << 2;
    // A key of two parts with a byte between them; a kind with a key of its own over one of
    // them; records shorter than the key (the second part cut or missing).
    QTest::newRow("two parts with a gap, a kind of its own key")
        << QByteArray("[General]\r\nNumCols=2\r\n[ColStartingPoints]\r\nElStart1=1\r\nElStart2=3\r\n"
           "[ColNumChars]\r\nElNumChars1=1\r\nElNumChars2=1\r\n[Records]\r\nFormat=lines\r\n"
           "CodePage=037\r\n[ElementTypes]\r\nElement2=packed start=3 length=1 digits=1\r\n"
           "[RecordKinds]\r\nKey=1+2\r\nKinds=4\r\nKind1=C1\r\nKind1Values='C'/1\r\n"
           "Kind2=CP\r\nKind2Values='C'/2 THRU 9, 'P'/-1\r\nKind3=THIRD\r\nKind3Key=3:1\r\n"
           "Kind3Values=X'4C'\r\nKind4=REST\r\nKind4Values=OTHER\r\n")
        << QList<int>{0, 2} << 4 << 4;
    // Two parts over the same byte: text and packed.
    QTest::newRow("overlapping parts")
        << QByteArray("[General]\r\nNumCols=2\r\n[ColStartingPoints]\r\nElStart1=1\r\nElStart2=2\r\n"
           "[ColNumChars]\r\nElNumChars1=2\r\nElNumChars2=1\r\n[ElementTypes]\r\n"
           "Element2=packed start=2 length=1 digits=1\r\n[RecordKinds]\r\nKey=1+2\r\nKinds=2\r\n"
           "Kind1=A\r\nKind1Values=X'411C'/1, X'421F'/1\r\nKind2=B\r\nKind2Key=2\r\n"
           "Kind2Values=2 THRU 5\r\n")
        << QList<int>{0, 1} << 3 << 3;
    // Three bytes: no table, remembered keys (the third byte fixed by the filler).
    QTest::newRow("three bytes, no table")
        << QByteArray("[General]\r\nNumCols=1\r\n[ColStartingPoints]\r\nElStart1=1\r\n[ColNumChars]\r\n"
           "ElNumChars1=3\r\n[RecordKinds]\r\nKey=1\r\nKinds=2\r\nKind1=AB\r\n"
           "Kind1Values='AB ', 'A' THRU 'B'\r\nKind2=REST\r\nKind2Values=OTHER\r\n")
        << QList<int>{0, 1} << 3 << 2;
}

void RecordKindsTableTest::classifierAsMatcher() {
    QFETCH(QByteArray, layout);
    QFETCH(QList<int>, positions);
    QFETCH(int, length);
    QFETCH(int, kindsSeen);
    Workspace workspace;
    const Layout read = ReadLayoutText(workspace, layout);
    QVERIFY2(read.problems.isEmpty(), qPrintable(read.problems.join("\n")));
    const KindMatcher matcher(read);
    QCOMPARE(matcher.Problems(), QStringList());

    const std::vector<std::string> full =
        EveryKey(std::vector<int>(positions.begin(), positions.end()), length, ' ');
    // Every record, then every one cut short (to each shorter length), twice over: a kind a
    // classifier learnt is told again the same.
    std::vector<std::string> records = full;
    for (const std::string& record : full)
        for (int cut = 0; cut < length; ++cut)
            records.push_back(record.substr(0, static_cast<std::size_t>(cut)));
    KindClassifier classifier(matcher);
    std::set<int> seen;
    for (int time = 0; time < 2; ++time)
        for (const std::string& record : records) {
            const int expected = matcher.KindOf(record);
            seen.insert(expected);
            const int got = classifier.KindOf(record);
            if (got != expected)
                QFAIL(qPrintable(QStringLiteral("record %1 (%2 bytes): kind %3, the matcher says %4")
                                     .arg(QByteArray::fromStdString(record).toHex(' '))
                                     .arg(record.size())
                                     .arg(got)
                                     .arg(expected)));
        }
    QVERIFY2(int(seen.size()) >= kindsSeen, qPrintable(QString::number(seen.size())));

    // The same records as lines of a file (those without a line break or NUL byte), enough for
    // two threads: the lists and kindOf say what the matcher says of each record.
    QByteArray data;
    std::vector<int> expected;
    while (expected.size() < (std::size_t{1} << 19))
        for (const std::string& record : records) {
            if (record.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos)
                continue;
            data += QByteArray::fromStdString(record) + '\n';
            expected.push_back(matcher.KindOf(record));
        }
    const auto text = IndexRecordBytes(std::string_view(data.constData(), std::size_t(data.size())),
                                       read.records, false);
    QCOMPARE(text->LineCount(), expected.size());
    const KindIndex index = IndexRecordKinds(*text, read);
    QVERIFY(!index.cancelled);
    std::vector<std::vector<std::uint32_t>> rows(static_cast<std::size_t>(matcher.KindCount()));
    std::vector<std::uint32_t> unknown;
    for (std::size_t row = 0; row < expected.size(); ++row) {
        (expected[row] < 0 ? unknown : rows[static_cast<std::size_t>(expected[row])])
            .push_back(static_cast<std::uint32_t>(row));
        if (index.KindOfRow(row) != expected[row])
            QFAIL(qPrintable(QStringLiteral("row %1: kind %2, the matcher says %3")
                                 .arg(row)
                                 .arg(index.KindOfRow(row))
                                 .arg(expected[row])));
    }
    QVERIFY(index.rows == rows);
    QVERIFY(index.unknown == unknown);
}

QTEST_GUILESS_MAIN(RecordKindsTableTest)
#include "test_record_kinds_table.moc"
