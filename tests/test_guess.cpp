// The layout proposed from a data file: record formats, boundaries between touching fields,
// types, kinds of records, the profile on two threads and on a sample, and `lintavo guess`.
#include "records/guess/BoundaryRules.h"
#include "records/guess/LayoutGuess.h"
#include "records/guess/RecordShapeGuess.h"
#include "store/Catalogue.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutLocation.h"
#include "ProgramRun.h"
#include "TestSupport.h"

#include <QProcess>
#include <QtTest>

#include <functional>

using namespace lintavo;
using namespace lintavo::test;

namespace {

// A small deterministic sequence, so every fixture is the same on every run.
class Sequence {
public:
    // The seed is the whole starting state: two sequences with one seed give the same values in
    // the same order, which is why tests can rebuild a fixture instead of keeping it.
    explicit Sequence(std::uint32_t seed) : state_(seed) {}
    // A value from 0 to `below` - 1. `below` must not be 0, as it is the divisor at the end. Each
    // call moves the state by one fixed step and mixes a copy of it, so one more or one fewer call
    // in a fixture changes all the bytes drawn after it.
    std::uint32_t Next(std::uint32_t below) {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<std::uint32_t>((z ^ (z >> 31)) % below);
    }
    // A number of up to `digits` digits, small ones as common as large ones (zero padding).
    std::uint64_t Spread(int digits) {
        std::uint64_t top = 1;
        // The count of digits is drawn first, then a value below that power of ten. Spread(3)
        // draws below 10, 100 or 1,000, each as likely, so a one-digit value comes up in more than
        // a third of the draws, against one in a hundred for a plain draw below 1,000.
        for (int i = 0, n = 1 + static_cast<int>(Next(static_cast<std::uint32_t>(digits)));
             i < n; ++i)
            top *= 10;
        // The cap is 8,388,608, so Spread(7) gives at most 8,388,607 and Spread(8) no more than
        // that: an eight-digit column filled from either begins with a zero in each record.
        return Next(static_cast<std::uint32_t>(std::min<std::uint64_t>(top, 1u << 23)));
    }

private:
    std::uint64_t state_;
};

QByteArray Padded(std::uint64_t value, int width, char pad = '0') {
    // The last argument cuts what is too long to its first `width` bytes, so a column keeps its
    // width whatever the value: 42 in 5 bytes is "00042", while 123456 would be "12345".
    return QByteArray::number(static_cast<qulonglong>(value)).rightJustified(width, pad, true);
}

// One of eleven words, blank-padded or cut to `width`. The last word has 20 letters, so in
// narrower columns some records fill the field to its end and leave no blank before the next one:
// at width 10 it gives "BARTHOLOME". The 11 passed to Next must stay the count of the words.
QByteArray Word(Sequence& s, int width) {
    static const char* const words[] = {"SMITH", "JONES",    "NEW YORK", "LIMA",
                                        "ROSSI", "Ann",      "Bo",       "KOWALSKI",
                                        "OSLO",  "MARY ANN", "BARTHOLOMEW-SMITHSON"};
    return QByteArray(words[s.Next(11)]).leftJustified(width, ' ', true);
}

// Lines made by `record` for record 0 to count - 1, each ended by CR LF.
QByteArray Lines(int count, const std::function<QByteArray(Sequence&, int)>& record) {
    // Seeded anew in each call, so the bytes depend on `record` and `count` alone and one test's
    // fixture does not change with another's.
    Sequence s(7);
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += record(s, i) + "\r\n";
    return bytes;
}

QByteArray Ebcdic(const QByteArray& ascii) {
    // Code page 037 for the characters these fixtures use.
    QByteArray out;
    for (const char c : ascii) {
        if (c == ' ')
            out += '\x40';
        else if (c >= '0' && c <= '9')
            out += static_cast<char>(0xF0 + (c - '0'));
        else if (c >= 'A' && c <= 'I')
            out += static_cast<char>(0xC1 + (c - 'A'));
        else if (c >= 'J' && c <= 'R')
            out += static_cast<char>(0xD1 + (c - 'J'));
        else if (c >= 'S' && c <= 'Z')
            out += static_cast<char>(0xE2 + (c - 'S'));
        else
            out += '\x4B'; // '.'
    }
    return out;
}

// Packed decimal: two digits a byte, with the sign in the last half byte, C for plus and D for
// minus. -42 in 3 bytes becomes the hex digits 00042D, the bytes 00 04 2D. The value must have at
// most 2 * `bytes` - 1 digits; a longer one is not cut and would shift the rest of the record.
QByteArray Packed(std::int64_t value, int bytes) {
    QByteArray digits = QByteArray::number(static_cast<qlonglong>(value < 0 ? -value : value))
                            .rightJustified(2 * bytes - 1, '0');
    digits += value < 0 ? 'D' : 'C';
    return QByteArray::fromHex(digits);
}

// Zoned decimal, a digit a byte, with the sign in the upper half of the last byte: -42 in 5 bytes
// is F0 F0 F0 F4 D2, and 42 ends in C2. The value must fit `width`, since digits[width - 1] is
// taken as its last digit.
QByteArray ZonedSigned(std::int64_t value, int width) {
    QByteArray digits =
        QByteArray::number(static_cast<qlonglong>(value < 0 ? -value : value)).rightJustified(width, '0');
    QByteArray out = Ebcdic(digits);
    out[width - 1] = static_cast<char>((value < 0 ? 0xD0 : 0xC0) | (digits[width - 1] - '0'));
    return out;
}

// Records of 23 bytes with nothing between them: text of 8, packed of 4, zoned of 5 and text of 6,
// so the fields start at bytes 1, 9, 13 and 18. The tests expect these numbers; a changed width
// here must be changed there too.
QByteArray MainframeRecords(int count) {
    Sequence s(11);
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        bytes += Ebcdic(Word(s, 8).toUpper());
        // Four bytes hold seven digits, as many as Spread(7) can give. About a third of these
        // amounts are negative and about half of the zoned ones, so both signs occur in both
        // columns.
        bytes += Packed(static_cast<std::int64_t>(s.Spread(7)) * (s.Next(3) == 0 ? -1 : 1), 4);
        bytes += ZonedSigned(static_cast<std::int64_t>(s.Spread(5)) * (s.Next(2) ? -1 : 1), 5);
        bytes += Ebcdic(Word(s, 6).toUpper());
    }
    return bytes;
}

// The starts as one string, such as "1 7 9 14", so that a failing QCOMPARE prints both lists whole
// and not just the first place where they differ.
QString Starts(const GuessedRecordKind& kind) {
    QStringList starts;
    for (const GuessedElement& element : kind.elements)
        starts << QString::number(element.start);
    return starts.join(' ');
}

// Writes the expected starts in the same form as the guessed ones, so the two strings can be
// compared.
QString Starts(const QList<int>& expected) {
    QStringList starts;
    for (const int start : expected)
        starts << QString::number(start);
    return starts.join(' ');
}

QStringList Words(const GuessedRecordKind& kind) {
    QStringList words;
    for (const GuessedElement& element : kind.elements)
        words << element.type.word;
    return words;
}

// The file has the same name in each call, so tests that guess more than once in a workspace keep
// the results and compare those.
LayoutGuessResult GuessBytes(const Workspace& workspace, const QByteArray& bytes,
                             const GuessOptions& options = {}) {
    workspace.Write("data.dat", bytes);
    return GuessLayout(workspace.Path("data.dat"), options);
}

} // namespace

// Qt Test runs a slot once for each row that its namesake ending in _data has added. The tests up
// to twoThreadsAndSampleAgree call the guessing functions directly; those after it run the program
// and check its exit status, its output and the files it leaves.
class GuessTest : public QObject {
    Q_OBJECT
private slots:
    void boundaries_data();
    void boundaries();
    void dates_data();
    void dates();
    void recordShapes();
    void mainframeRecords();
    void twoKinds();
    void twoThreadsAndSampleAgree();
    void commandErrors_data();
    void commandErrors();
    void commandPrintsTable();
    void saveWritesLayout();
    void saveMainframeLayout();
};

void GuessTest::boundaries_data() {
    // The column names are looked up as text by QFETCH in boundaries(), so both must change
    // together. Starts count from 1, and each row's starts follow from the widths its lambda
    // joins: 6, 2, 5 and 10 bytes give 1, 7, 9 and 14.
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QStringList>("types");
    QTest::addColumn<bool>("header");

    QTest::newRow("digits meet letters") << Lines(2000, [](Sequence& s, int) {
        return Padded(s.Spread(6), 6) + QByteArray(1, char('A' + s.Next(20))) +
               QByteArray(1, char('A' + s.Next(20))) + Padded(s.Spread(5), 5) + Word(s, 10);
    }) << QList<int>{1, 7, 9, 14}
       << QStringList{"number", "text", "number", "text"} << false;
    // No kind of character changes between the three numbers. What tells them apart is the
    // padding: a number's first digit is mostly 0, while the last digit of the number before it
    // varies.
    QTest::newRow("touching zero-padded numbers") << Lines(2000, [](Sequence& s, int) {
        return Padded(s.Spread(5), 5) + Padded(s.Spread(5), 5) + Padded(s.Spread(7), 7) +
               Word(s, 9);
    }) << QList<int>{1, 6, 11, 18}
       << QStringList{"number", "number", "number", "text"} << false;
    // Only the last 500 of the 1,500 records have digits at bytes 11 to 16. A guess from the first
    // 1,000 alone would see blanks there and no number.
    QTest::newRow("column blank in the first 1,000 records") << Lines(1500, [](Sequence& s, int i) {
        return Word(s, 10) + (i < 1000 ? QByteArray(6, ' ') : Padded(s.Spread(6), 6)) +
               Word(s, 9);
    }) << QList<int>{1, 11, 17}
       << QStringList{"text", "number", "text"} << false;
    // The first amount takes 9 bytes with its sign in front (10 to 18), the second 5 bytes with
    // its sign behind (19 to 23). The decimals of the one touch the digits of the other, so the
    // boundary at 19 has digits on both sides.
    QTest::newRow("signed amounts and a sign at the end") << Lines(2000, [](Sequence& s, int) {
        return Word(s, 9) + (s.Next(2) ? "+" : "-") + Padded(s.Spread(5), 5) + "." +
               Padded(s.Next(100), 2) + Padded(s.Spread(4), 4) + (s.Next(2) ? "+" : "-") +
               Word(s, 8);
    }) << QList<int>{1, 10, 19, 24}
       << QStringList{"text", "number signed point=2", "number signed", "text"} << false;
    QTest::newRow("touching amounts, each sign in front") << Lines(2000, [](Sequence& s, int) {
        const auto sign = [&s] { return QByteArray(s.Next(2) ? "+" : "-"); };
        return sign() + Padded(s.Spread(5), 5) + "." + Padded(s.Next(100), 2) + sign() +
               Padded(s.Spread(7), 8) + "." + Padded(s.Next(100), 2) + sign() +
               Padded(s.Spread(4), 4) + "." + Padded(s.Next(100), 2) + Word(s, 8);
    }) << QList<int>{1, 10, 22, 30}
       << QStringList{"number signed point=2", "number signed point=2", "number signed point=2",
                      "text"}
       << false;
    // Each sign between two amounts could belong to either. The first amount follows text and has
    // no sign before it, and the last number has none after it, so the signs at bytes 16 and 28
    // close the amounts they follow.
    QTest::newRow("touching amounts, each sign after") << Lines(2000, [](Sequence& s, int) {
        const auto sign = [&s] { return QByteArray(s.Next(2) ? "+" : "-"); };
        return Word(s, 6) + Padded(s.Spread(6), 6) + "." + Padded(s.Next(100), 2) + sign() +
               Padded(s.Spread(7), 8) + "." + Padded(s.Next(100), 2) + sign() +
               Padded(s.Spread(6), 7) + Word(s, 8);
    }) << QList<int>{1, 7, 17, 29, 36}
       << QStringList{"text", "number signed point=2", "number signed point=2", "number", "text"}
       << false;
    // About half of the records have a blank at byte 18, which looks like a gap before the text.
    // It must stay part of the amount, which therefore runs from 10 to 18.
    QTest::newRow("a sign after the amount, blank for plus") << Lines(2000, [](Sequence& s, int) {
        return Word(s, 9) + Padded(s.Spread(5), 5) + "." + Padded(s.Next(100), 2) +
               (s.Next(2) ? " " : "-") + Word(s, 8);
    }) << QList<int>{1, 10, 19}
       << QStringList{"text", "number signed point=2", "text"} << false;
    QTest::newRow("a right-aligned amount whose minus touches the number before")
        << Lines(3000, [](Sequence& s, int) {
               // Up to seven digits and a minus fill the 8 bytes only when the amount is negative
               // and has all seven. In the other records at least one blank parts it from the
               // number before, so the boundary at 12 has to hold for the few where "-" follows a
               // digit.
               const QByteArray amount =
                   (s.Next(2) ? "-" : "") + QByteArray::number(qulonglong(s.Spread(7)));
               return Word(s, 6) + Padded(s.Spread(5), 5) + amount.rightJustified(8, ' ') +
                      Word(s, 5);
           })
        << QList<int>{1, 7, 12, 20} << QStringList{"text", "number", "number signed", "text"}
        << false;
    // The 19 bytes from 10 to 28, blank and colons included, stay one field, of type text. The
    // number after it touches the seconds, so digits meet digits at byte 29.
    QTest::newRow("a date with its time of day") << Lines(2000, [](Sequence& s, int) {
        return Word(s, 9) + Padded(1990 + s.Next(30), 4) + "-" + Padded(1 + s.Next(12), 2) + "-" +
               Padded(1 + s.Next(28), 2) + " " + Padded(s.Next(24), 2) + ":" +
               Padded(s.Next(60), 2) + ":" + Padded(s.Next(60), 2) + Padded(s.Spread(5), 5);
    }) << QList<int>{1, 10, 29}
       << QStringList{"text", "text", "number"} << false;
    QTest::newRow("header line and short last lines")
        << QByteArray("NAME      AMOUNT CITY\r\n") + Lines(1000, [](Sequence& s, int) {
               // trimmed() drops the blanks at the end, so line lengths vary with the last word.
               // Nothing is lost in front, as each word begins with a letter. The single blank at
               // byte 17 becomes a filler of its own.
               return (Word(s, 10) + Padded(s.Spread(6), 6) + " " + Word(s, 8)).trimmed();
           })
        << QList<int>{1, 11, 17, 18} << QStringList{"text", "number", "filler", "text"} << true;
    QTest::newRow("filler between fields") << Lines(1000, [](Sequence& s, int) {
        return Word(s, 8) + "    " + Padded(s.Spread(4), 4);
    }) << QList<int>{1, 9, 13}
       << QStringList{"text", "filler", "number"} << false;
}

void GuessTest::boundaries() {
    QFETCH(QByteArray, data);
    QFETCH(QList<int>, starts);
    QFETCH(QStringList, types);
    QFETCH(bool, header);
    Workspace workspace;
    const LayoutGuessResult guess = GuessBytes(workspace, data);
    QCOMPARE(guess.shape.format.kind, RecordFormatKind::Lines);
    QCOMPARE(guess.shape.codePage, DefaultCodePage);
    QCOMPARE(guess.kinds.size(), std::size_t(1));
    QCOMPARE(Starts(guess.kinds[0]), Starts(starts));
    QCOMPARE(Words(guess.kinds[0]).join(','), types.join(','));
    QCOMPARE(guess.header, header);
    // The captions come from the header line cut at the guessed boundaries; without a header the
    // fields are numbered from Field1.
    if (header) {
        QCOMPARE(guess.kinds[0].elements[0].caption, QString("NAME"));
        QCOMPARE(guess.kinds[0].elements[1].caption, QString("AMOUNT"));
    } else {
        QCOMPARE(guess.kinds[0].elements[0].caption, QString("Field1"));
    }
    // Fillers alone may come without samples; a field with a type must show at least one.
    for (const GuessedElement& element : guess.kinds[0].elements) {
        QVERIFY(element.confidence > 0.5 && element.confidence <= 1.0);
        QVERIFY(!element.samples.isEmpty() || element.type.kind == GuessedKind::Filler);
    }
}

void GuessTest::dates_data() {
    QTest::addColumn<QByteArray>("text");
    // The form is passed as an int, so the enum itself need not be known to Qt's meta-type system.
    QTest::addColumn<int>("form");
    // Read the other way, as DDMMYYYY, this would be month 24, so just one form fits. The same
    // holds for 31122023, which as YYYYMMDD would have month 20.
    QTest::newRow("YYYYMMDD") << QByteArray("20240229") << int(DateForm::Ymd);
    QTest::newRow("not a leap year") << QByteArray("20230229") << int(DateForm::None);
    QTest::newRow("DDMMYYYY") << QByteArray("31122023") << int(DateForm::Dmy);
    QTest::newRow("YYYY-MM-DD") << QByteArray("1999-04-30") << int(DateForm::IsoDashed);
    QTest::newRow("day 31 of April") << QByteArray("1999-04-31") << int(DateForm::None);
    QTest::newRow("mixed separators") << QByteArray("1999-04/30") << int(DateForm::None);
    // Neither order gives a date: month 42 one way, day 00 the other.
    QTest::newRow("a number") << QByteArray("00004217") << int(DateForm::None);
}

void GuessTest::dates() {
    QFETCH(QByteArray, text);
    QFETCH(int, form);
    QCOMPARE(int(DateFormOf(text.toStdString())), form);

    // In a file: touching a number on each side, the date stays one field.
    Workspace workspace;
    // This part does not use the row's text and is the same for each row. The widths 5, 8 and 4
    // give the starts 1, 6 and 14, with digits alone in the record, so only the range of years,
    // months and days sets the date apart.
    const LayoutGuessResult guess = GuessBytes(workspace, Lines(1000, [](Sequence& s, int) {
        // Days stop at 28, so each drawn date exists in any month and year.
        const int day = 1 + static_cast<int>(s.Next(28)), month = 1 + static_cast<int>(s.Next(12));
        return Padded(s.Spread(5), 5) + Padded(1990 + s.Next(30), 4) + Padded(month, 2) +
               Padded(day, 2) + Padded(s.Spread(4), 4);
    }));
    QCOMPARE(Starts(guess.kinds[0]), Starts(QList<int>{1, 6, 14}));
    QCOMPARE(Words(guess.kinds[0]), (QStringList{"number", "date YYYYMMDD", "number"}));
}

void GuessTest::recordShapes() {
    // Lines, EBCDIC by its blanks and letters, fixed by the period, records by their RDWs.
    const QByteArray lines = Lines(100, [](Sequence& s, int) { return Word(s, 10); });
    QCOMPARE(GuessRecordShape(lines.toStdString(), lines.size()).format.kind,
             RecordFormatKind::Lines);
    const QByteArray mainframe = MainframeRecords(500);
    const RecordShape fixed = GuessRecordShape(mainframe.toStdString(), mainframe.size());
    QCOMPARE(fixed.format.kind, RecordFormatKind::Fixed);
    QCOMPARE(fixed.format.length, 23LL);
    QCOMPARE(fixed.codePage, 37);
    QVERIFY(!LooksLikeEbcdic(lines.toStdString()));

    // Records of binary numbers, random letters, packed and zoned digits repeat few of their
    // bytes one record on (and hold EBCDIC line feeds by chance), yet they are records; bytes
    // without any order are not.
    Sequence noisy(5);
    // A dense record is 4 binary bytes, 6 letters, 3 packed, 7 zoned and 2 binary bytes, 22 in
    // all, which is the length expected below.
    QByteArray dense, random;
    for (int i = 0; i < 5000; ++i) {
        for (int b = 0; b < 4; ++b)
            dense += static_cast<char>(noisy.Next(256));
        for (int b = 0; b < 6; ++b)
            dense += Ebcdic(QByteArray(1, static_cast<char>('A' + noisy.Next(26))));
        dense += Packed(noisy.Next(99999), 3);
        dense += Ebcdic(Padded(noisy.Next(10000000), 7));
        for (int b = 0; b < 2; ++b)
            dense += static_cast<char>(noisy.Next(256));
    }
    // Checks the fixture and not the guess: without enough bytes 0x25, the EBCDIC line feed, the
    // case would no longer show that chance line feeds do not turn fixed records into lines.
    QVERIFY(dense.count('\x25') > 100);
    const RecordShape denseShape = GuessRecordShape(dense.toStdString(), dense.size());
    QCOMPARE(denseShape.format.kind, RecordFormatKind::Fixed);
    QCOMPARE(denseShape.format.length, 22LL);
    // As many bytes as the dense records have, so the two cases differ in order and not in size.
    // Lines is the answer expected where no record length is found.
    for (int i = 0; i < dense.size(); ++i)
        random += static_cast<char>(noisy.Next(256));
    QCOMPARE(GuessRecordShape(random.toStdString(), random.size()).format.kind,
             RecordFormatKind::Lines);

    // Numbers padded with blanks and zeros, without line breaks: their bytes resemble their
    // neighbours', yet the length is the record's, whose records start with a sign.
    Sequence padded(9);
    const auto digits = [&padded](int most) { // 1 to `most` random digits
        QByteArray number;
        // The count is drawn once, when the loop starts, and not again for each digit.
        for (int n = 1 + static_cast<int>(padded.Next(static_cast<std::uint32_t>(most))); n > 0; --n)
            number += static_cast<char>('0' + padded.Next(10));
        return number;
    };
    QByteArray numbers;
    // 1 + 7 + 12 + 14 + 13 + 15 bytes make the 62 expected below. Each blank-padded number is at
    // least one byte shorter than its column, so a blank always remains beside it.
    for (int i = 0; i < 4000; ++i)
        numbers += (padded.Next(2) ? "+" : "-") + Padded(padded.Next(9999999), 7) +
                   digits(11).rightJustified(12, ' ') + digits(14).rightJustified(14, '0') +
                   digits(12).leftJustified(13, ' ') + digits(14).leftJustified(15, ' ');
    const RecordShape numbersShape = GuessRecordShape(numbers.toStdString(), numbers.size());
    QCOMPARE(numbersShape.format.kind, RecordFormatKind::Fixed);
    QCOMPARE(numbersShape.format.length, 62LL);
    // Records that come in pairs with one key agree more one record on than two on; bytes in
    // runs of blanks and zeros (no records, a size of many divisors) are not records of two.
    QByteArray pairs, runs;
    for (int i = 0; i < 500; ++i) {
        // Records 0 and 1 both get seed 100, records 2 and 3 seed 101, so the ten key digits
        // repeat within a pair and are drawn anew for the next. The length must come out as 100
        // and not as a multiple of it.
        Sequence key(static_cast<std::uint32_t>(i / 2) + 100);
        for (int b = 0; b < 10; ++b)
            pairs += static_cast<char>('0' + key.Next(10));
        for (int b = 0; b < 60; ++b)
            pairs += static_cast<char>('A' + padded.Next(26));
        pairs += QByteArray(30, '#');
    }
    const RecordShape pairsShape = GuessRecordShape(pairs.toStdString(), pairs.size());
    QCOMPARE(pairsShape.format.kind, RecordFormatKind::Fixed);
    QCOMPARE(pairsShape.format.length, 100LL);
    // 720,720 can be divided by every number from 1 to 16, so a great many record lengths would
    // fit the size exactly. The loop overshoots by part of a run, and truncate() then makes the
    // size exact.
    while (runs.size() < 720720)
        runs += QByteArray(1 + static_cast<int>(padded.Next(40)), padded.Next(2) ? ' ' : '0') +
                static_cast<char>('1' + padded.Next(9));
    runs.truncate(720720);
    QCOMPARE(GuessRecordShape(runs.toStdString(), runs.size()).format.kind,
             RecordFormatKind::Lines);

    Workspace workspace;
    const LayoutGuessResult signs = GuessBytes(workspace, numbers);
    QCOMPARE(signs.kinds.size(), std::size_t(1)); // '+' and '-' are no kinds of record
    // The sign and its seven digits are one field of 8 bytes.
    QCOMPARE(signs.kinds[0].elements[0].length, 8);
    QCOMPARE(Words(signs.kinds[0]).first(), QString("number signed"));

    QByteArray rdw;
    Sequence s(3);
    for (int i = 0; i < 300; ++i) {
        const QByteArray body = Ebcdic(Word(s, 4 + static_cast<int>(s.Next(20))).toUpper());
        // The record descriptor word is four bytes: the length, high byte first and counting these
        // four bytes too, then two zeros. A body of 10 bytes gets 00 0E 00 00.
        rdw += char((body.size() + 4) >> 8);
        rdw += char((body.size() + 4) & 0xFF);
        rdw += QByteArray(2, '\0') + body;
    }
    QCOMPARE(GuessRecordShape(rdw.toStdString(), rdw.size()).format.kind, RecordFormatKind::Rdw);
    // One byte more and the chain no longer ends at the file's end.
    QVERIFY(GuessRecordShape((rdw + 'x').toStdString(), rdw.size() + 1).format.kind !=
            RecordFormatKind::Rdw);
}

void GuessTest::mainframeRecords() {
    Workspace workspace;
    const LayoutGuessResult guess = GuessBytes(workspace, MainframeRecords(3000));
    QCOMPARE(guess.shape.format.kind, RecordFormatKind::Fixed);
    QCOMPARE(guess.shape.format.length, 23LL);
    QCOMPARE(guess.shape.codePage, 37);
    QCOMPARE(guess.records, std::uint64_t(3000));
    QCOMPARE(guess.kinds.size(), std::size_t(1));
    const GuessedRecordKind& kind = guess.kinds[0];
    QCOMPARE(Starts(kind), Starts(QList<int>{1, 9, 13, 18}));
    QCOMPARE(kind.elements[1].type.type.kind, ElementKind::Packed);
    // Four packed bytes hold 2 * 4 - 1 digits, the last half byte being the sign.
    QCOMPARE(kind.elements[1].type.type.digits, 7);
    QCOMPARE(kind.elements[2].type.type.kind, ElementKind::Zoned);
    QCOMPARE(kind.elements[2].type.type.digits, 5);
    QCOMPARE(kind.elements[0].type.type.kind, ElementKind::Text);
    // Samples are decoded as the grid shows them.
    QVERIFY(!kind.elements[0].samples.isEmpty());
    // In code page 037 the words' bytes decode to letters, so a sample beginning with one shows
    // that the guessed code page was used.
    QVERIFY(kind.elements[0].samples[0].at(0).isLetter());
    QVERIFY(!kind.elements[1].samples[0].contains(QChar(0x2717)));
}

void GuessTest::twoKinds() {
    Workspace workspace;
    const LayoutGuessResult guess = GuessBytes(workspace, Lines(3000, [](Sequence& s, int) {
        // About a third of the records are of kind H, 17 bytes long; the D records have 24. The
        // two agree on the boundaries at 2 and 8 and differ after them, so one common set of
        // fields would fit neither.
        if (s.Next(3) == 0)
            return "H" + Padded(s.Spread(6), 6) + Word(s, 10);
        return "D" + Word(s, 6) + Padded(s.Spread(4), 4) + Padded(s.Spread(8), 8) + Word(s, 5);
    }));
    QCOMPARE(guess.kinds.size(), std::size_t(2));
    // The order of the kinds is not part of what is tested, so each is picked by its key.
    const auto& d = guess.kinds[0].key == "D" ? guess.kinds[0] : guess.kinds[1];
    const auto& h = guess.kinds[0].key == "H" ? guess.kinds[0] : guess.kinds[1];
    QCOMPARE(h.key, QString("H"));
    QCOMPARE(Starts(h), Starts(QList<int>{1, 2, 8}));
    QCOMPARE(Starts(d), Starts(QList<int>{1, 2, 8, 12, 20}));
    QCOMPARE(h.records + d.records, std::uint64_t(3000));

    // Kinds with the same columns are one kind.
    const LayoutGuessResult same = GuessBytes(workspace, Lines(3000, [](Sequence& s, int) {
        // The first byte varies as a key would, but the fields after it are the same for both
        // values, so splitting would gain nothing.
        return QByteArray(1, s.Next(2) ? 'A' : 'B') + Padded(s.Spread(6), 6) + Word(s, 10);
    }));
    QCOMPARE(same.kinds.size(), std::size_t(1));
    QCOMPARE(Starts(same.kinds[0]), Starts(QList<int>{1, 2, 8}));
}

void GuessTest::twoThreadsAndSampleAgree() {
    // A file read on two threads (halves joined at a line) gives the profile of one thread; a
    // sample of it the same boundaries.
    Workspace workspace;
    // Each line has 21 bytes with its line break, about 1.26 million in all: far below the first
    // limit, above the second, and well over the 1,000 bytes up to which the last options read a
    // file whole.
    const QByteArray data = Lines(60000, [](Sequence& s, int) {
        return Padded(s.Spread(5), 5) + Padded(s.Spread(5), 5) + Word(s, 9);
    });
    GuessOptions one;
    one.twoThreadBytes = std::uint64_t(1) << 40;
    GuessOptions two;
    two.twoThreadBytes = 0;
    GuessOptions sampled;
    sampled.wholeFileBytes = 1000;
    sampled.sampleRecords = 20000;
    const LayoutGuessResult a = GuessBytes(workspace, data, one);
    const LayoutGuessResult b = GuessBytes(workspace, data, two);
    const LayoutGuessResult c = GuessBytes(workspace, data, sampled);
    QCOMPARE(a.records, std::uint64_t(60000));
    QCOMPARE(b.records, std::uint64_t(60000));
    QCOMPARE(Starts(a.kinds[0]), Starts(QList<int>{1, 6, 11}));
    QCOMPARE(Starts(b.kinds[0]), Starts(a.kinds[0]));
    // Equal starts, checked just before, mean as many elements in both, so the index is valid for
    // each. Equal confidences show that the join counted the line at the seam once, neither lost
    // nor doubled.
    for (std::size_t i = 0; i < a.kinds[0].elements.size(); ++i)
        QCOMPARE(b.kinds[0].elements[i].confidence, a.kinds[0].elements[i].confidence);
    QVERIFY(c.sampled);
    // The sample need not hit the 20,000 asked for exactly; a quarter more or less is accepted.
    QVERIFY(c.records >= 15000 && c.records <= 25000);
    QCOMPARE(Starts(c.kinds[0]), Starts(a.kinds[0]));
}

void GuessTest::commandErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    // Status 2 is for a command line that cannot be used, and those messages end by pointing to
    // the help; status 1 is for a well-formed command that fails on its file or on the type's
    // name.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("error");
    QTest::newRow("no file") << QStringList{"guess"} << 2
                             << "lintavo guess: the file to guess from is missing\n"
                                "Try 'lintavo guess --help'.\n";
    QTest::newRow("two files") << QStringList{"guess", "data.txt", "more.txt"} << 2
                               << "lintavo guess: one file at a time (\"more.txt\" is one too "
                                  "many)\nTry 'lintavo guess --help'.\n";
    QTest::newRow("save without a name") << QStringList{"guess", "--save", "data.txt"} << 2
                                         << "lintavo guess: --save needs the type's name: "
                                            "--type NAME\nTry 'lintavo guess --help'.\n";
    QTest::newRow("an option of export") << QStringList{"guess", "--trim", "data.txt"} << 2
                                         << "lintavo guess: unknown option \"--trim\"\n"
                                            "Try 'lintavo guess --help'.\n";
    QTest::newRow("missing file") << QStringList{"guess", "nope.txt"} << 1
                                  << "lintavo: Cannot open file";
    QTest::newRow("unusable name") << QStringList{"guess", "--save", "--type", "a/b", "data.txt"}
                                   << 1 << "lintavo: Cannot save the file type. \"a/b\" cannot "
                                           "name a file type";
    QTest::newRow("existing type") << QStringList{"guess", "--save", "--type", "Old", "data.txt"}
                                   << 1 << "lintavo: Cannot save the file type. The file type "
                                           "\"Old\" exists already";
}

void GuessTest::commandErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, error);
    Workspace workspace;
    // Gives the "existing type" row the name it collides with, and the list that has to be
    // unchanged after each failure.
    workspace.Write("FileTypes.txt", "Old\r\n");
    workspace.Write("data.txt", Lines(50, [](Sequence& s, int) { return Word(s, 10) + "0042"; }));
    const ProgramRun run = RunProgram(workspace, arguments);
    QCOMPARE(run.status, status);
    // Only the beginning is compared, so a row may leave out the rest of a message, such as what
    // follows "Cannot open file".
    QVERIFY2(run.err.startsWith(error, Qt::CaseInsensitive), qPrintable(run.err));
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("Old\r\n"));
}

void GuessTest::commandPrintsTable() {
    Workspace workspace;
    workspace.Write("data.txt", Lines(500, [](Sequence& s, int) {
        return Padded(s.Spread(5), 5) + Word(s, 10);
    }));
    const ProgramRun run = RunProgram(workspace, {"guess", "data.txt"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err, QString());
    const QStringList lines = run.Out().split('\n');
    QVERIFY2(lines[0].startsWith("data.txt: lines, code page default, 500 records"),
             qPrintable(run.Out()));
    QVERIFY(lines[1].startsWith("start length type"));
    // The start is right-aligned in 5 places and the length in 7. The samples are matched as
    // digits only, since which records they come from is not fixed here.
    QVERIFY2(QRegularExpression("^    1      5 number +100\\.0%  Field1: \"\\d+\", \"\\d+\", \"\\d+\"$")
                 .match(lines[2])
                 .hasMatch(),
             qPrintable(lines[2]));
    QVERIFY2(lines[3].startsWith("    6     10 text"), qPrintable(lines[3]));
    const ProgramRun help = RunProgram(workspace, {"guess", "--help"});
    QCOMPARE(help.status, 0);
    QVERIFY(help.out.startsWith("Usage: lintavo guess"));
    // A misspelt command counts as a wrong command line, hence status 2, and the nearest command
    // is offered.
    const ProgramRun typo = RunProgram(workspace, {"gues", "data.txt"});
    QCOMPARE(typo.status, 2);
    QVERIFY2(typo.err.contains("Did you mean \"lintavo guess\"?"), qPrintable(typo.err));
}

void GuessTest::saveWritesLayout() {
    Workspace workspace;
    workspace.Write("FileTypes.txt", "Old\r\n");
    // The header ends with LF alone and the records with CR LF, so both line ends occur in one
    // file. QTY stands at byte 11 and CITY at 17, where their fields begin.
    workspace.Write("data.txt", QByteArray("NAME      QTY   CITY\n") +
                                    Lines(800, [](Sequence& s, int) {
                                        return Word(s, 10) + Padded(s.Spread(6), 6) + Word(s, 8);
                                    }));
    const ProgramRun run = RunProgram(workspace, {"guess", "--type", "New Sales", "--save",
                                                  "data.txt"});
    QCOMPARE(run.status, 0);
    // The blank in the given name becomes an underscore, in the message as well as in the list and
    // the name of the layout's file. The later runs therefore ask for New_Sales.
    QVERIFY2(run.out.endsWith("Saved as the file type \"New_Sales\".\n"), qPrintable(run.Out()));
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("Old\r\nNew_Sales\r\n"));
    // Reads the saved file back with the program's own layout reader, so the test covers what a
    // later load would see and not just the text written.
    IniFile file(workspace.LayoutPath("New_Sales.ini"), "New_Sales.ini");
    const Layout layout = ReadLayout(file);
    QCOMPARE(layout.numCols, 3);
    QCOMPARE(layout.CutCaptions(), (QStringList{"NAME", "QTY", "CITY"}));
    QCOMPARE(layout.elements[0].start, 1);
    QCOMPARE(layout.elements[1].start, 11);
    QCOMPARE(layout.elements[1].width, 6);
    QCOMPARE(layout.elements[2].start, 17);
    QCOMPARE(layout.records.kind, RecordFormatKind::Lines);
    QVERIFY(layout.problems.isEmpty());

    // Saved again: refused, the layout kept; with --replace: replaced, listed once.
    const QByteArray before = workspace.ReadLayout("New_Sales.ini");
    const ProgramRun again = RunProgram(workspace, {"guess", "--type", "New_Sales", "--save",
                                                    "data.txt"});
    QCOMPARE(again.status, 1);
    QCOMPARE(workspace.ReadLayout("New_Sales.ini"), before);
    const ProgramRun replaced = RunProgram(
        workspace, {"guess", "--type", "New_Sales", "--save", "--replace", "data.txt"});
    QCOMPARE(replaced.status, 0);
    QCOMPARE(workspace.Read("FileTypes.txt"), QByteArray("Old\r\nNew_Sales\r\n"));
}

void GuessTest::saveMainframeLayout() {
    Workspace workspace;
    workspace.Write("data.dat", MainframeRecords(2000));
    const ProgramRun run = RunProgram(workspace, {"guess", "--type", "Host", "--save", "data.dat"});
    QCOMPARE(run.status, 0);
    IniFile file(workspace.LayoutPath("Host.ini"), "Host.ini");
    const Layout layout = ReadLayout(file);
    // Checked before the values, with the problems as the message, so a layout the reader objects
    // to fails with its reasons rather than with a wrong number further down.
    QVERIFY2(layout.problems.isEmpty(), qPrintable(layout.problems.join('\n')));
    QCOMPARE(layout.records.kind, RecordFormatKind::Fixed);
    QCOMPARE(layout.records.length, 23LL);
    QCOMPARE(layout.codePage, 37);
    QCOMPARE(layout.numCols, 4);
    // These records have no header line to take names from, so the numbered captions are saved.
    QCOMPARE(layout.CutCaptions(), (QStringList{"Field1", "Field2", "Field3", "Field4"}));
    QCOMPARE(layout.types[1].kind, ElementKind::Packed);
    QCOMPARE(layout.types[1].digits, 7);
    QCOMPARE(layout.types[2].kind, ElementKind::Zoned);
    // The fixture puts the sign into the last digit's upper half; the saved layout must say so, or
    // the last byte would not be read as a digit with a sign.
    QCOMPARE(layout.types[2].sign, ZonedSign::TrailingOverpunch);
    QCOMPARE(layout.types[0].kind, ElementKind::Text);
}

// Starts a QCoreApplication only, so the tests need no display. The .moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(GuessTest)
#include "test_guess.moc"
