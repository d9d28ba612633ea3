// Record formats: files cut into records by the line rule with EBCDIC breaks, at a fixed length
// (with or without a break after each record), or by record and block descriptor words; the
// faults found while cutting; the mapping that survives a truncated file; and search, lengths
// and export over such records.
#include "platform/MappedFile.h"
#include "records/cutting/RecordLengths.h"
#include "records/framing/LoadedText.h"
#include "records/framing/RecordFileLoading.h"
#include "records/framing/RecordIndexing.h"
#include "records/output/RecordExport.h"
#include "records/output/StreamedExport.h"
#include "records/search/RecordSearch.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace lintavo;

// Builds small record files byte by byte, loads them through LoadRecordFile and compares the
// records, the fault sentences and the index with values worked out by hand. A _data slot fills a
// table of inputs and expected results, and the slot of the same name fetches one row, writes its
// bytes to a temporary file and loads them under the row's RecordFormat. Later tests pass the
// loaded text on to search, the length check and export, while two others take away mapped bytes
// to provoke SIGBUS. RecordFormat is made known to Qt's type system here because the tables carry
// it as a column.
Q_DECLARE_METATYPE(lintavo::RecordFormat)

namespace {

// The defaults suit a big-endian RDW that counts its own four bytes. The length matters to the
// fixed kinds and is left at 0 for the others; the byte order also matters to Bdw, where it
// applies to the RDWs inside the blocks.
RecordFormat Format(RecordFormatKind kind, long long length = 0,
                    ByteOrder order = ByteOrder::Big, bool includesItself = true) {
    RecordFormat format;
    format.kind = kind;
    format.length = length;
    format.rdwOrder = order;
    format.rdwIncludesItself = includesItself;
    return format;
}

// A record with its RDW: the length in bytes 1-2 (with or without the RDW's own 4 bytes),
// bytes 3-4 as given (zero unless the record is a spanned segment).
QByteArray Rdw(const QByteArray& data, ByteOrder order = ByteOrder::Big,
               bool includesItself = true, int low = 0) {
    // Rdw("abc") gives 00 07 00 00 and then abc; with includesItself false the word begins 00 03.
    // The length must fit in 16 bits, so with the word counted the data can be at most 65,531
    // bytes.
    const int length = int(data.size()) + (includesItself ? 4 : 0);
    QByteArray word(4, '\0');
    // The order swaps the length bytes and nothing else; bytes 3-4 are written high byte first
    // either way. 300 bytes of data give 304, or 0x0130, which is stored as 30 01 in little-endian
    // order.
    word[order == ByteOrder::Big ? 0 : 1] = char(length >> 8);
    word[order == ByteOrder::Big ? 1 : 0] = char(length & 0xff);
    word[2] = char(low >> 8);
    word[3] = char(low & 0xff);
    return word + data;
}

// An RDW that gives `length` whatever follows.
QByteArray RdwGiving(int length) {
    QByteArray word(4, '\0');
    word[0] = char(length >> 8);
    word[1] = char(length & 0xff);
    return word;
}

// A block: its BDW (extended: the high bit set, the length in 31 bits) and its content.
QByteArray Block(const QByteArray& content, bool extended = false) {
    // The length counts the block's own word. Two records holding "ab" and "cde" take 6 and 7
    // bytes, so their block gives 17: 00 11 00 00 in the short form, 80 00 00 11 in the extended
    // one.
    const qsizetype length = content.size() + 4;
    QByteArray word(4, '\0');
    if (extended) {
        // The mask keeps the length out of the top bit, which is the flag for the extended form.
        // For the same reason the short form suits lengths below 32,768: a larger one would set
        // that bit itself.
        word[0] = char(0x80 | ((length >> 24) & 0x7f));
        word[1] = char(length >> 16);
        word[2] = char(length >> 8);
        word[3] = char(length);
    } else {
        word[0] = char(length >> 8);
        word[1] = char(length & 0xff);
    }
    return word + content;
}

// Writes a BDW with the length it is told and no content, so that a block can disagree with the
// bytes after it. A nonzero low puts a value into bytes 3-4, which a short-form word must leave at
// zero.
QByteArray BdwGiving(int length, int low = 0) {
    QByteArray word(4, '\0');
    word[0] = char(length >> 8);
    word[1] = char(length & 0xff);
    word[2] = char(low >> 8);
    word[3] = char(low & 0xff);
    return word;
}

// Copies by pointer and size, so NULs inside a record survive and the copies stay usable after the
// text is gone.
QByteArrayList Lines(const LoadedText& text) {
    QByteArrayList lines;
    for (std::size_t i = 0; i < text.LineCount(); ++i)
        lines << QByteArray(text.Line(i).data(), qsizetype(text.Line(i).size()));
    return lines;
}

// These are the finished sentences of the report and not the raw faults. When more faults were
// found than are kept, the report ends with a sentence giving the total.
QStringList FaultTexts(const LoadedText& text) {
    return FaultReport(text.Faults());
}

// Every record lies in the text, the starts rise, and LineOf finds each record's first and
// last byte.
void CheckIndex(const LoadedText& text) {
    // A failed QCOMPARE or QVERIFY returns from this function only. The calling test is then
    // marked as failed but carries on with its next statement.
    const std::string_view bytes = text.Text();
    // LineStart takes an index one past the last record and gives the size of the text there. The
    // loop relies on this for the end of the last record.
    QCOMPARE(text.LineStart(text.LineCount()), bytes.size());
    if (text.LineCount() > 0)
        QCOMPARE(text.LineStart(0), std::size_t{0});
    for (std::size_t i = 0; i < text.LineCount(); ++i) {
        // The bytes from start to next belong to record i, including its descriptor words or its
        // line break, while Line(i) is the data alone. For "AAAA\r\nBBBB\r\n" at length 4 the
        // starts are 0, 6 and 12, and the data lies at 0-3 and 6-9.
        const std::size_t start = text.LineStart(i);
        const std::size_t next = text.LineStart(i + 1);
        // Two equal starts are allowed only for an empty record that takes no bytes at all.
        QVERIFY2(start < next || (start == next && text.Line(i).empty()), "starts rise");
        const std::string_view line = text.Line(i);
        // Subtracting the pointers is valid because Line gives a view into the same memory as
        // Text, not a copy.
        const auto at = std::size_t(line.data() - bytes.data());
        QVERIFY2(at >= start && at + line.size() <= next, "a record inside its own bytes");
        // A record without bytes has no position that could lead back to it, and next - 1 would
        // fall in the record before it, so the lookup is left out.
        if (start < next) {
            QCOMPARE(text.LineOf(start), i);
            QCOMPARE(text.LineOf(next - 1), i);
        }
    }
}

// Owns a temporary folder that is deleted with its files when the object goes out of scope. The
// tests declare it ahead of the texts they load, so those texts are destroyed first.
class Files {
public:
    QString Write(const QByteArray& content) {
        // The rising number gives every call a new path, so a second Write in one test cannot
        // overwrite, and so truncate, a file that is still mapped.
        const QString path = dir_.filePath(QStringLiteral("data%1.bin").arg(++count_));
        // The file is closed and its buffer flushed when this object is destroyed on return, so
        // the bytes are in the file before the caller uses the path. A failure ends the whole run,
        // since no result would mean anything without the fixture.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            qFatal("cannot write a fixture");
        return path;
    }

private:
    QTemporaryDir dir_;
    int count_ = 0;
};

} // namespace

// Qt Test runs the private slots by name: a slot with a partner ending in _data runs once per row
// of that table, the others run once. The slots share no members, so each can be run alone.
// Q_OBJECT in a source file is why the .moc is included at the end.
class FormatsTest : public QObject {
    Q_OBJECT
private slots:
    void fixedRecords_data();
    void fixedRecords();
    void missingBreaksOnTwoThreads_data();
    void missingBreaksOnTwoThreads();
    void descriptorRecords_data();
    void descriptorRecords();
    void ebcdicLines_data();
    void ebcdicLines();
    void recordLimit_data();
    void recordLimit();
    void hugeFixedFileIsMappedNotRead();
    void truncatedMappingReadsZeros();
    void otherBusErrorsStillCrash();
    void faultWords_data();
    void faultWords();
    void searchKeepsToRecords_data();
    void searchKeepsToRecords();
    void recordLengthOfFormat_data();
    void recordLengthOfFormat();
    void lengthsAndExportOfRecords_data();
    void lengthsAndExportOfRecords();
};

void FormatsTest::fixedRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<RecordFormat>("format");
    QTest::addColumn<QByteArrayList>("records");
    QTest::addColumn<QStringList>("faults");
    // The length leaves out the break. Records thus start 4 bytes apart in the plain format, 6
    // with CR LF and 5 with LF, and the byte positions in the expected faults follow from that.
    const auto fixed = Format(RecordFormatKind::Fixed, 4);
    const auto crlf = Format(RecordFormatKind::FixedCrLf, 4);
    const auto lf = Format(RecordFormatKind::FixedLf, 4);
    QTest::newRow("fixed") << QByteArray("AAAABBBBCCCC") << fixed
                           << QByteArrayList{"AAAA", "BBBB", "CCCC"} << QStringList{};
    // The size is given because a QByteArray built from a plain literal would stop at the first
    // NUL and be empty here.
    QTest::newRow("fixed, NULs and breaks are data")
        << QByteArray("\0\0\r\nA\nB\0", 8) << fixed
        << QByteArrayList{QByteArray("\0\0\r\n", 4), QByteArray("A\nB\0", 4)} << QStringList{};
    // 10 bytes make two full records and 2 bytes over. The remainder is kept as a record of its
    // own as well as being reported.
    QTest::newRow("fixed, partial last record")
        << QByteArray("AAAABBBBCC") << fixed << QByteArrayList{"AAAA", "BBBB", "CC"}
        << QStringList{"Record 3 at byte 8: the last record is 2 bytes, not 4."};
    QTest::newRow("fixed, empty file") << QByteArray() << fixed << QByteArrayList{}
                                       << QStringList{};
    QTest::newRow("crlf") << QByteArray("AAAA\r\nBBBB\r\n") << crlf
                          << QByteArrayList{"AAAA", "BBBB"} << QStringList{};
    QTest::newRow("crlf, no break at the end")
        << QByteArray("AAAA\r\nBBBB") << crlf << QByteArrayList{"AAAA", "BBBB"}
        << QStringList{};
    // A CR alone at the very end counts as a break cut off by the end of the file and is no fault.
    // Any other byte in that place is one, as the row with the final x shows.
    QTest::newRow("crlf, half a break at the end")
        << QByteArray("AAAA\r\nBBBB\r") << crlf << QByteArrayList{"AAAA", "BBBB"}
        << QStringList{};
    // The two bytes where the break should be are skipped whatever they hold. CCCC is therefore
    // still found at byte 12, and one bad break does not shift the records after it.
    QTest::newRow("crlf, a break missing")
        << QByteArray("AAAA\r\nBBBBxxCCCC\r\n") << crlf
        << QByteArrayList{"AAAA", "BBBB", "CCCC"}
        << QStringList{"Record 2 at byte 6: no line break after the record."};
    QTest::newRow("crlf, LF alone is not the break")
        << QByteArray("AAAA\n\nBBBB\r\n") << crlf << QByteArrayList{"AAAA", "BBBB"}
        << QStringList{"Record 1 at byte 0: no line break after the record."};
    QTest::newRow("crlf, other bytes after the last record")
        << QByteArray("AAAA\r\nBBBBx") << crlf << QByteArrayList{"AAAA", "BBBB"}
        << QStringList{"Record 2 at byte 6: no line break after the record."};
    // The last four bytes, BB CR LF, would just fill a record of length 4. The final break is
    // taken off before the record is measured, which leaves 2 bytes and a short record.
    QTest::newRow("crlf, short last record keeps no break")
        << QByteArray("AAAA\r\nBB\r\n") << crlf << QByteArrayList{"AAAA", "BB"}
        << QStringList{"Record 2 at byte 6: the last record is 2 bytes, not 4."};
    // Records start at 0, 5, 10 and 15, so both kinds of fault occur in one file and come out in
    // file order. The second sentence also covers the singular, "1 byte".
    QTest::newRow("lf, a break missing and a short last record")
        << QByteArray("AAAA\nBBBBxCCCC\nD") << lf << QByteArrayList{"AAAA", "BBBB", "CCCC", "D"}
        << QStringList{"Record 2 at byte 5: no line break after the record.",
                       "Record 4 at byte 15: the last record is 1 byte, not 4."};
}

void FormatsTest::fixedRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(RecordFormat, format);
    QFETCH(QByteArrayList, records);
    QFETCH(QStringList, faults);
    Files files;
    // The last argument says whether the text is EBCDIC. It is false here, and the NUL and break
    // bytes in the rows come through as data all the same.
    const auto text = LoadRecordFile(files.Write(bytes), format, false);
    QVERIFY(text);
    QCOMPARE(Lines(*text), records);
    QCOMPARE(FaultTexts(*text), faults);
    QCOMPARE(text->Text().size(), std::size_t(bytes.size())); // every byte, NULs too
    CheckIndex(*text);
    // The position just past the last byte belongs to the last record, as for a cursor at the end
    // of the text. With no records the answer is 0, which the condition supplies because size() -
    // 1 would be -1.
    QCOMPARE(text->LineOf(std::size_t(bytes.size())),
             std::size_t(records.isEmpty() ? 0 : records.size() - 1));
    // The same bytes in memory are cut the same.
    const auto inMemory = IndexRecordBytes({bytes.constData(), std::size_t(bytes.size())}, format,
                                           false);
    QCOMPARE(Lines(*inMemory), records);
    QCOMPARE(FaultTexts(*inMemory), faults);
}

void FormatsTest::missingBreaksOnTwoThreads_data() {
    // The value 1 is a marker that the test turns into the file size; the other values are used as
    // they stand. At 12 bytes a record, 100,003 lies 7 bytes into record 8,334 and 1,000 lies 4
    // bytes into record 84, so neither split falls on the start of a record.
    QTest::addColumn<quint64>("splitAt");
    QTest::newRow("one thread") << quint64(1);
    QTest::newRow("split in the middle of a record") << quint64(100'003);
    QTest::newRow("split early") << quint64(1'000);
}

void FormatsTest::missingBreaksOnTwoThreads() {
    QFETCH(quint64, splitAt);
    // 20,000 records of 10 bytes and CR LF; the break is broken in records 3, 7, 5000, 9000,
    // 12000, 15000 and 19999 (from 1) on either side of any split.
    const int count = 20'000;
    // The list has to rise, because it is compared with the kept faults in file order. A split at
    // 100,003 puts 3, 7 and 5000 before it and the other four after it; a split at 1,000 puts just
    // 3 and 7 before it.
    const QList<int> broken{3, 7, 5000, 9000, 12000, 15000, 19999};
    QByteArray bytes;
    // Each record holds its own number, padded to 10 digits, so a wrong cut shows in the content.
    // A broken break keeps its CR and its width of two bytes, so the records stay 12 bytes apart
    // and only the second byte gives it away.
    for (int k = 1; k <= count; ++k)
        bytes += QByteArray::number(k).rightJustified(10, '0') +
                 (broken.contains(k) ? QByteArray("\r ") : QByteArray("\r\n"));
    Files files;
    LoadLimits limits;
    // A split at the end of the file leaves nothing for a second thread, which gives the case of
    // one thread.
    limits.splitAt = splitAt == 1 ? std::uint64_t(bytes.size()) : splitAt;
    std::uint64_t lastDone = 0;
    int calls = 0;
    const auto text = LoadRecordFile(
        files.Write(bytes), Format(RecordFormatKind::FixedCrLf, 10), false,
        [&](std::uint64_t done, std::uint64_t total) {
            // The counters are plain variables, so this callback must not run on two threads at
            // once. Returning false cancels the load; a progress value beyond the total would do
            // so here and fail the check on text below.
            ++calls;
            lastDone = done;
            return done <= total;
        },
        limits);
    QVERIFY(text);
    QCOMPARE(text->LineCount(), std::size_t(count));
    QCOMPARE(text->Line(19998), std::string_view("0000019999"));
    const RecordFaults& faults = text->Faults();
    // Count covers all the faults of a kind, while Kept holds only the first few of them. Both
    // have to come out the same wherever the file was split.
    QCOMPARE(faults.Count(RecordFaultKind::MissingBreak), std::uint64_t(broken.size()));
    QList<int> kept;
    for (const RecordFault& fault : faults.Kept()) {
        // A missing break is reported at the start of its record, not at the place of the break:
        // record 3 gives (3 - 1) * 12 = 24. It also proves that record numbers found after the
        // split count from the start of the file.
        QCOMPARE(fault.offset, (fault.record - 1) * 12);
        kept << int(fault.record);
    }
    // The kept faults must be the earliest in the whole file. Keeping the first few of each half
    // without putting them in order would fail here.
    QCOMPARE(kept, broken.mid(0, int(RecordFaults::KeptPerKind)));
    QCOMPARE(FaultReport(faults).last(),
             QStringLiteral("7 records in all have no line break after them."));
    QVERIFY(calls > 0);
    // The last report has to reach the full size, or a progress display would stop short of the
    // end.
    QCOMPARE(lastDone, std::uint64_t(bytes.size()));

    // Cancelled from the progress callback: nothing is returned.
    QVERIFY(!LoadRecordFile(files.Write(bytes), Format(RecordFormatKind::FixedCrLf, 10), false,
                            [](std::uint64_t, std::uint64_t) { return false; }, limits));
}

void FormatsTest::descriptorRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<RecordFormat>("format");
    QTest::addColumn<QByteArrayList>("records");
    QTest::addColumn<QStringList>("faults");
    const auto rdw = Format(RecordFormatKind::Rdw);
    const auto bdw = Format(RecordFormatKind::Bdw);
    const QByteArray two = Rdw("abc") + Rdw("hello"); // 7 + 9 bytes
    QTest::newRow("rdw big-endian") << two << rdw << QByteArrayList{"abc", "hello"}
                                    << QStringList{};
    // The second record gives 304, stored as 30 01. Read in the wrong order that would be 12,289,
    // far past the end of this 311-byte file, so a mix-up cannot go unnoticed.
    QTest::newRow("rdw little-endian")
        << Rdw("abc", ByteOrder::Little) + Rdw(QByteArray(300, 'x'), ByteOrder::Little)
        << Format(RecordFormatKind::Rdw, 0, ByteOrder::Little)
        << QByteArrayList{"abc", QByteArray(300, 'x')} << QStringList{};
    // When the word does not count itself, a length of 0 is a valid empty record. When it does,
    // the same four zero bytes are a fault, as in the row where the first record is bad.
    QTest::newRow("rdw excluding itself")
        << Rdw("abc", ByteOrder::Big, false) + Rdw("", ByteOrder::Big, false) +
               Rdw("de", ByteOrder::Big, false)
        << Format(RecordFormatKind::Rdw, 0, ByteOrder::Big, false)
        << QByteArrayList{"abc", "", "de"} << QStringList{};
    QTest::newRow("rdw, binary data") << Rdw(QByteArray("\0\0\0\0\x25", 5)) << rdw
                                      << QByteArrayList{QByteArray("\0\0\0\0\x25", 5)}
                                      << QStringList{};
    // A length that counts the word itself cannot be below 4. Since the next record is found by
    // adding the length, nothing after such a word can be placed, and reading stops with the
    // records before it kept.
    QTest::newRow("rdw, length 2")
        << two + RdwGiving(2) + "zz" << rdw << QByteArrayList{"abc", "hello"}
        << QStringList{"Record 3 at byte 16: the record descriptor word gives length 2; "
                       "reading stopped here, 2 records are shown."};
    // The file holds more than the 40,000 bytes asked for, so it is the length itself that is
    // refused and not a lack of data.
    QTest::newRow("rdw, length 40000")
        << Rdw("abc") + RdwGiving(40000) + QByteArray(40000, 'y') << rdw
        << QByteArrayList{"abc"}
        << QStringList{"Record 2 at byte 7: the record descriptor word gives length 40,000; "
                       "reading stopped here, 1 record is shown."};
    QTest::newRow("rdw, first record bad")
        << RdwGiving(0) + "abcd" << rdw << QByteArrayList{}
        << QStringList{"Record 1 at byte 0: the record descriptor word gives length 0; "
                       "reading stopped here, 0 records are shown."};
    // The needed and the remaining bytes both count the descriptor word: 4 bytes of word and 2 of
    // data make the 6 left.
    QTest::newRow("rdw, record past the end")
        << two + RdwGiving(10) + "zz" << rdw << QByteArrayList{"abc", "hello"}
        << QStringList{"Record 3 at byte 16: the record needs 10 bytes but the file has only "
                       "6 left; reading stopped here, 2 records are shown."};
    // With fewer than four bytes left there is no length to read, so the need reported is the 4
    // bytes of the word itself.
    QTest::newRow("rdw, descriptor cut off")
        << two + QByteArray("\0", 1) << rdw << QByteArrayList{"abc", "hello"}
        << QStringList{"Record 3 at byte 16: the record needs 4 bytes but the file has only "
                       "1 left; reading stopped here, 2 records are shown."};
    // This fault does not stop the reading, because the length is still good: the segment is kept
    // and "z" after it is found. Reports of this kind have no "reading stopped here".
    QTest::newRow("spanned segment shown as a record")
        << Rdw("abc") + Rdw("part", ByteOrder::Big, true, 0x0100) + Rdw("z") << rdw
        << QByteArrayList{"abc", "part", "z"}
        << QStringList{"Record 2 at byte 7: the record descriptor word marks a spanned segment "
                       "(bytes 3-4 are 0x0100, not 0); it is shown as a record."};
    QTest::newRow("bdw") << Block(Rdw("ab") + Rdw("cde")) + Block(Rdw("f")) << bdw
                         << QByteArrayList{"ab", "cde", "f"} << QStringList{};
    QTest::newRow("bdw extended") << Block(Rdw("ab") + Rdw("cde"), true) + Block(Rdw("f"), true)
                                  << bdw << QByteArrayList{"ab", "cde", "f"} << QStringList{};
    // The byte order applies to the RDW alone. Block writes its word big-endian, and it must be
    // read that way even when the records inside are little-endian.
    QTest::newRow("bdw, RDW little-endian")
        << Block(Rdw("ab", ByteOrder::Little)) << Format(RecordFormatKind::Bdw, 0, ByteOrder::Little)
        << QByteArrayList{"ab"} << QStringList{};
    // A length of 4 covers only the block's own word, so a block without records is refused. The
    // fault names the record that would have come next and the position of the block's word: the
    // first block is 4 + 6 bytes, hence byte 10.
    QTest::newRow("bdw, length 4")
        << Block(Rdw("ab")) + BdwGiving(4) + Rdw("c") << bdw << QByteArrayList{"ab"}
        << QStringList{"Record 2 at byte 10: the block descriptor word gives length 4; "
                       "reading stopped here, 1 record is shown."};
    // The length 9 is right for what follows, 4 + 5 bytes, so the nonzero byte 4 is the only thing
    // wrong with this word.
    QTest::newRow("bdw, bytes 3-4 not zero")
        << Block(Rdw("ab")) + BdwGiving(9, 1) + Rdw("c") << bdw << QByteArrayList{"ab"}
        << QStringList{"Record 2 at byte 10: the block descriptor word's bytes 3-4 are not 0; "
                       "reading stopped here, 1 record is shown."};
    QTest::newRow("bdw, block past the end")
        << Block(Rdw("ab")) + BdwGiving(20) + Rdw("c") << bdw << QByteArrayList{"ab"}
        << QStringList{"Record 2 at byte 10: the block needs 20 bytes but the file has only 9 "
                       "left; reading stopped here, 1 record is shown."};
    // The file still has the 8 bytes that the second record needs, but its block ends after 5. The
    // limit for a record is therefore its block and not the file.
    QTest::newRow("bdw, record crossing its block")
        << BdwGiving(4 + 6 + 5) + Rdw("ab") + Rdw("cdef") << bdw << QByteArrayList{"ab"}
        << QStringList{"Record 2 at byte 10: the record needs 8 bytes but its block has only "
                       "5 left; reading stopped here, 1 record is shown."};
    // The two bytes over cannot hold a descriptor word. They are reported, not skipped as padding.
    QTest::newRow("bdw, leftover bytes in a block")
        << BdwGiving(4 + 6 + 2) + Rdw("ab") + "zz" << bdw << QByteArrayList{"ab"}
        << QStringList{"Record 2 at byte 10: the record needs 4 bytes but its block has only "
                       "2 left; reading stopped here, 1 record is shown."};
}

void FormatsTest::descriptorRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(RecordFormat, format);
    QFETCH(QByteArrayList, records);
    QFETCH(QStringList, faults);
    Files files;
    const auto text = LoadRecordFile(files.Write(bytes), format, false);
    QVERIFY(text);
    QCOMPARE(Lines(*text), records);
    QCOMPARE(FaultTexts(*text), faults);
    CheckIndex(*text);
    // The text ends where the last record kept ends; it is all of the file when nothing stopped
    // the reading.
    const bool stopped = std::any_of(text->Faults().Kept().begin(), text->Faults().Kept().end(),
                                     [](const RecordFault& f) { return f.StopsReading(); });
    // A spanned segment is a fault that does not stop the reading, so that row must still give the
    // whole file here even though its list of faults is not empty.
    if (!stopped)
        QCOMPARE(text->Text().size(), std::size_t(bytes.size()));
    // Each record starts at its descriptor word: the first of a block at the block's.
    if (!records.isEmpty()) {
        // The first record's data follows the block's word and its own, 4 + 4 bytes, or just its
        // own word without blocks.
        const std::size_t header = format.kind == RecordFormatKind::Bdw ? 8 : 4;
        QCOMPARE(std::size_t(text->Line(0).data() - text->Text().data()), header);
    }
}

void FormatsTest::ebcdicLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ebcdic");
    QTest::addColumn<quint64>("splitAt");
    QTest::addColumn<QByteArrayList>("records");
    // 0x15 NL and 0x25 LF end lines; CR 0x0D alone or before either is one break; 0x0A is a
    // character.
    const QByteArray mixed("AB\x15" "CD\x25" "EF\x0d" "GH\x0d\x25" "IJ\x0d\x15" "K\nL", 20);
    const QByteArrayList cut{"AB", "CD", "EF", "GH", "IJ", "K\nL"};
    QTest::newRow("ebcdic breaks") << mixed << true << quint64(0) << cut;
    // The first half ends in the 0x0D at offset 11 and the second begins with the 0x25 at offset
    // 12. If each half counted its own break, an empty record would appear between GH and IJ.
    QTest::newRow("ebcdic, CR LF across the halves' seam")
        << mixed << true << quint64(12) << cut; // between the 0x0D and 0x25 of GH
    QTest::newRow("ebcdic, CR NL across the halves' seam")
        << mixed << true << quint64(16) << cut; // between the 0x0D and 0x15 of IJ
    // In lines, a NUL ends the text and what follows it is dropped, unlike in the fixed and
    // descriptor formats, where NULs are data.
    QTest::newRow("ebcdic, NUL ends the text")
        << QByteArray("AB\x25" "C\0D\x25", 7) << true << quint64(0) << QByteArrayList{"AB", "C"};
    // In ASCII the CR is a break by itself and 0x25 or 0x15 after it is an ordinary character, so
    // those bytes open the next record. The 0x0A that was a character in EBCDIC now divides K from
    // L.
    QTest::newRow("ascii lines keep 0x15 and 0x25")
        << mixed << false << quint64(0)
        << QByteArrayList{QByteArray("AB\x15" "CD\x25" "EF", 8), "GH", "\x25" "IJ", "\x15" "K", "L"};
}

void FormatsTest::ebcdicLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ebcdic);
    QFETCH(quint64, splitAt);
    QFETCH(QByteArrayList, records);
    Files files;
    LoadLimits limits;
    limits.splitAt = splitAt;
    const auto text =
        LoadRecordFile(files.Write(bytes), Format(RecordFormatKind::Lines), ebcdic, {}, limits);
    QVERIFY(text);
    QCOMPARE(Lines(*text), records);
    CheckIndex(*text);
    // No split is given on this path, so the rows with a seam are also compared with a cut made
    // without one.
    const auto inMemory = IndexRecordBytes({bytes.constData(), std::size_t(bytes.size())},
                                           Format(RecordFormatKind::Lines), ebcdic);
    QCOMPARE(Lines(*inMemory), records);
}

void FormatsTest::recordLimit_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<RecordFormat>("format");
    QTest::addColumn<bool>("ebcdic");
    QTest::addColumn<int>("records");
    // 14 bytes at length 3 make four full records and one of 2 bytes. The short one counts towards
    // the limit too.
    QTest::newRow("fixed") << QByteArray(5 * 3 - 1, 'x') << Format(RecordFormatKind::Fixed, 3)
                           << false << 5;
    QTest::newRow("fixed lf") << QByteArray("ab\ncd\nef\n") << Format(RecordFormatKind::FixedLf, 2)
                              << false << 3;
    QTest::newRow("rdw") << Rdw("a") + Rdw("b") + Rdw("c") + Rdw("d")
                         << Format(RecordFormatKind::Rdw) << false << 4;
    // The limit counts records, not blocks: there are three records in two blocks.
    QTest::newRow("bdw") << Block(Rdw("a") + Rdw("b")) + Block(Rdw("c"))
                         << Format(RecordFormatKind::Bdw) << false << 3;
    QTest::newRow("ebcdic lines") << QByteArray("a\x25" "b\x15" "c")
                                  << Format(RecordFormatKind::Lines) << true << 3;
}

void FormatsTest::recordLimit() {
    QFETCH(QByteArray, bytes);
    QFETCH(RecordFormat, format);
    QFETCH(bool, ebcdic);
    QFETCH(int, records);
    Files files;
    const QString path = files.Write(bytes);
    LoadLimits limits;
    // The limit is inclusive: exactly as many records as allowed must load, and one fewer allowed
    // must fail.
    limits.maxLines = std::uint64_t(records);
    QCOMPARE(LoadRecordFile(path, format, ebcdic, {}, limits)->LineCount(), std::size_t(records));
    limits.maxLines = std::uint64_t(records - 1);
    try {
        // Too many records is reported by an exception, whereas a load cancelled from the progress
        // callback returns nothing. Callers have to deal with both.
        LoadRecordFile(path, format, ebcdic, {}, limits);
        QFAIL("a file of more records than the limit was loaded");
    } catch (const Error& error) {
        // The message speaks of lines whatever the format is, and names the file by its absolute
        // path.
        QCOMPARE(error.Text(), QStringLiteral("\"%1\" has more lines than the grid can show.")
                                   .arg(QFileInfo(path).absoluteFilePath()));
    }
}

void FormatsTest::hugeFixedFileIsMappedNotRead() {
    // A sparse file of 40 GiB: mapped, it opens with no memory asked for; read, it could not.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("huge.bin"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The cast comes before the shift because 40 << 30 does not fit in an int. The size is
    // 42,949,672,960 bytes, so positions near the end also need more than 32 bits.
    const qint64 size = qint64(40) << 30;
    if (!file.resize(size))
        QSKIP("the temporary folder cannot hold a sparse file of 40 GiB");
    file.close();
    LoadLimits limits;
    // Only 1 MiB is said to be free, so a load that asked for room for the file's content would
    // have to fail.
    limits.availableMemory = [] { return std::uint64_t(1) << 20; };
    const auto text = LoadRecordFile(path, Format(RecordFormatKind::Fixed, 100), false, {}, limits);
    QVERIFY(text);
    // 42,949,672,960 divided by 100 is 429,496,729 with 60 bytes over, and these make one more,
    // short record. It starts at byte 42,949,672,900, as the fault says.
    QCOMPARE(text->LineCount(), std::size_t(size / 100 + 1));
    // The hole in a sparse file reads as zeros. The view points into a temporary array, which
    // lives until the comparison is done.
    QCOMPARE(text->Line(text->LineCount() - 1), std::string_view(QByteArray(60, '\0').constData(), 60));
    QCOMPARE(text->LineOf(std::size_t(size) - 1), text->LineCount() - 1);
    QCOMPARE(FaultTexts(*text),
             QStringList{"Record 429,496,730 at byte 42,949,672,900: the last record is 60 "
                         "bytes, not 100."});
}

void FormatsTest::truncatedMappingReadsZeros() {
    Files files;
    // The page size is asked for because the system takes mapped memory away in whole pages: the
    // sizes below must be multiples of the real one.
    const long page = ::sysconf(_SC_PAGESIZE);
    const QByteArray bytes(3 * page + 100, 'x');
    const QString path = files.Write(bytes);
    const QString untouched = files.Write(bytes);
    // A second mapping of a file that is left alone, to show that the loss is recorded for the
    // mapping it happened to and not for all of them.
    MappedFile other(untouched);
    const auto text = LoadRecordFile(path, Format(RecordFormatKind::Fixed, 10), false);
    QVERIFY(text);
    QVERIFY(!text->FileShrank());
    // Cutting at exactly one page leaves the first page fully backed by the file, while a read
    // from the second page on raises SIGBUS. With pages of 4,096 bytes, record 1,001 is at bytes
    // 10,000-10,009, well past the new end.
    QVERIFY(QFile::resize(path, page)); // another program cuts the file short
    // Record 1,001 lies on the third page, past the new end: no crash, zeros.
    QCOMPARE(text->Line(1000), std::string_view("\0\0\0\0\0\0\0\0\0\0", 10));
    QCOMPARE(text->Line(0), std::string_view("xxxxxxxxxx"));                  // kept: on disk
    QVERIFY(text->FileShrank());
    QVERIFY(!other.Shrank());
    // This is the first byte of the untouched file's last page, at an offset that the other file
    // has lost.
    QCOMPARE(other.Bytes()[std::size_t(3 * page)], 'x');
}

void FormatsTest::otherBusErrorsStillCrash() {
    // A SIGBUS outside our mappings goes to the handler before ours (or ends the process).
    Files files;
    const long page = ::sysconf(_SC_PAGESIZE);
    const QString ours = files.Write(QByteArray(page, 'x'));
    const QString foreign = files.Write(QByteArray(2 * page, 'y'));
    MappedFile guarded(ours); // the handler is installed
    // The fault is meant to end a process, so it happens in a child. The child inherits the
    // installed signal handler, and the parent only looks at how the child ended.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The mapping is read-only, but ftruncate needs a descriptor open for writing.
        const int fd = ::open(QFile::encodeName(foreign).constData(), O_RDWR);
        void* mapping = fd < 0 ? MAP_FAILED
                               : ::mmap(nullptr, std::size_t(2 * page), PROT_READ, MAP_SHARED, fd, 0);
        // Status 3 means that the setup failed, and the parent does not accept it. _exit skips
        // destructors and exit handlers, so the child does not delete the temporary folder that
        // the parent still uses.
        if (mapping == MAP_FAILED || ::ftruncate(fd, 0) != 0)
            ::_exit(3);
        // Volatile makes the read below really happen; the compiler could otherwise drop it or
        // assume its value.
        auto* mapped = static_cast<volatile const char*>(mapping);
        // The crash report of the test framework's own handler is not this test's output.
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDERR_FILENO);
        ::dup2(quiet, STDOUT_FILENO);
        ::alarm(10); // a handler that kept taking the fault would spin: ended, not a bus error
        // Going on past this line means that the read was given a value: the child then ends with
        // 0 for a zero byte or 4 for another, and the parent counts both as a failure.
        const char lost = mapped[page]; // past the end now: SIGBUS
        ::_exit(lost == 0 ? 0 : 4);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Ended by the bus error, or by a sanitizer's report of it (exit status 1, or an abort when
    // the sanitizer is told to abort on errors).
    QVERIFY2((WIFSIGNALED(status) &&
              (WTERMSIG(status) == SIGBUS || WTERMSIG(status) == SIGABRT)) ||
                 (WIFEXITED(status) && WEXITSTATUS(status) == 1),
             "a bus error outside the mappings was swallowed");
    QVERIFY(!guarded.Shrank());
}

void FormatsTest::faultWords_data() {
    // The kind travels as an int and is cast back in the test, so the enum does not have to be
    // registered as a column type.
    QTest::addColumn<int>("kind");
    QTest::addColumn<quint64>("record");
    QTest::addColumn<quint64>("offset");
    QTest::addColumn<quint64>("found");
    QTest::addColumn<quint64>("expected");
    QTest::addColumn<QString>("text");
    // For a short last record, found is its size and expected is the format's length. A missing
    // break uses neither, and a bad descriptor word uses found for the length it gives.
    QTest::newRow("short last record")
        << int(RecordFaultKind::ShortLastRecord) << quint64(1201) << quint64(120000)
        << quint64(37) << quint64(100)
        << "Record 1,201 at byte 120,000: the last record is 37 bytes, not 100.";
    QTest::newRow("no break") << int(RecordFaultKind::MissingBreak) << quint64(17)
                              << quint64(1632) << quint64(0) << quint64(0)
                              << "Record 17 at byte 1,632: no line break after the record.";
    // The number of records shown is the bad record's number less one, here 5 - 1 = 4.
    QTest::newRow("bad rdw") << int(RecordFaultKind::BadRdw) << quint64(5) << quint64(412)
                             << quint64(2) << quint64(0)
                             << "Record 5 at byte 412: the record descriptor word gives length "
                                "2; reading stopped here, 4 records are shown.";
    QTest::newRow("bdw length") << int(RecordFaultKind::BadBdw) << quint64(1'234'567)
                                << quint64(9'876'543'210) << quint64(7) << quint64(0)
                                << "Record 1,234,567 at byte 9,876,543,210: the block descriptor "
                                   "word gives length 7; reading stopped here, 1,234,566 records "
                                   "are shown.";
}

void FormatsTest::faultWords() {
    QFETCH(int, kind);
    QFETCH(quint64, record);
    QFETCH(quint64, offset);
    QFETCH(quint64, found);
    QFETCH(quint64, expected);
    QFETCH(QString, text);
    // The order in the braces is the order of the fault's fields: kind, record, offset, found and
    // expected.
    QCOMPARE(FaultText({RecordFaultKind(kind), record, offset, found, expected}), text);
}

void FormatsTest::searchKeepsToRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<RecordFormat>("format");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("row"); // -1: not found
    // Records of 8 bytes, one field of the whole record.
    const QByteArray fixed = "AAAAAAA1BBBBXYZ2CCCCCCC3DDDDDDD4";
    const auto eight = Format(RecordFormatKind::Fixed, 8);
    QTest::newRow("in its record") << fixed << eight << "XYZ" << 1;
    // The file has "D4", so the match also shows that case is ignored with the default options.
    QTest::newRow("in the last record") << fixed << eight << "d4" << 3;
    // "1BB" does occur in the raw bytes, at offsets 7-9, but it starts in the first record and
    // ends in the second. A plain search over the text would wrongly find it.
    QTest::newRow("not across two records") << fixed << eight << "1BB" << -1;
    QTest::newRow("not across the end of a record") << fixed << eight << "3D" << -1;
    const QByteArray crlf = "AAAAAAA1\r\nBBBBXYZ2\r\n";
    QTest::newRow("crlf: not across the break")
        << crlf << Format(RecordFormatKind::FixedCrLf, 8) << "1\r\nB" << -1;
    QTest::newRow("crlf: in its record")
        << crlf << Format(RecordFormatKind::FixedCrLf, 8) << "xyz" << 1;
    // The little-endian RDW of a record of 61 bytes reads "A\0\0\0": an A only there.
    const QByteArray rdw = Rdw(QByteArray(61, 'x'), ByteOrder::Little) +
                           Rdw(QByteArray(57, 'y') + "QQ", ByteOrder::Little);
    const auto little = Format(RecordFormatKind::Rdw, 0, ByteOrder::Little);
    QTest::newRow("rdw: not inside a descriptor word") << rdw << little << "A" << -1;
    // The second record takes 63 bytes with its word, and 63 is '?'. The last x of the first
    // record is therefore followed directly by '?' in the file, though that byte is part of a
    // descriptor word.
    QTest::newRow("rdw: not across a descriptor word") << rdw << little << "x?" << -1;
    QTest::newRow("rdw: in its record") << rdw << little << "yQQ" << 1;
}

void FormatsTest::searchKeepsToRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(RecordFormat, format);
    QFETCH(QString, pattern);
    QFETCH(int, row);
    Files files;
    const auto text = LoadRecordFile(files.Write(bytes), format, false);
    QVERIFY(text);
    ElementLayout elements(StandardElements);
    // The field starts at byte 1 and is longer than any record in the table, so it takes in the
    // whole record and the field's own end never hides a match.
    elements[0] = {1, 100};
    const Layout layout = Layout::Of(elements, 1, {QStringLiteral("All")});
    for (const std::size_t split : {std::size_t{16} << 20, std::size_t{1}}) {
        SearchOptions options;
        options.splitBytes = split; // one thread, then two
        for (const SearchDirection direction :
             {SearchDirection::Forward, SearchDirection::Backward}) {
            // A pattern occurs in at most one record, so both directions and both splits must
            // arrive at the same row.
            const SearchResult result = FindCell({*text, layout}, SearchPatterns(pattern),
                                                 options, GridCell{}, direction);
            QCOMPARE(result.cell.IsValid() ? result.cell.row : -1, row);
        }
    }
}

void FormatsTest::recordLengthOfFormat_data() {
    QTest::addColumn<RecordFormat>("format");
    QTest::addColumn<int>("length");
    // Elements at bytes 1-3 and 4-6.
    QTest::newRow("lines: the furthest element") << Format(RecordFormatKind::Lines) << 6;
    QTest::newRow("rdw: the furthest element") << Format(RecordFormatKind::Rdw) << 6;
    QTest::newRow("fixed: its length") << Format(RecordFormatKind::Fixed, 8) << 8;
    // The fixed length wins even where it is smaller than the furthest element, 5 against 6, so
    // the result is not the larger of the two. The CR LF is not counted.
    QTest::newRow("fixed crlf: its length, no break")
        << Format(RecordFormatKind::FixedCrLf, 5) << 5;
}

void FormatsTest::recordLengthOfFormat() {
    QFETCH(RecordFormat, format);
    QFETCH(int, length);
    ElementLayout elements(StandardElements);
    elements[0] = {1, 3};
    elements[1] = {4, 3};
    Layout layout = Layout::Of(elements, 2);
    // The format is set after Layout::Of, which is given only the elements, their number and
    // optionally names.
    layout.records = format;
    QCOMPARE(RecordLength(layout), length);
}

void FormatsTest::lengthsAndExportOfRecords_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<RecordFormat>("format");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("odd");
    QTest::addColumn<QStringList>("faults");
    // Two fields: bytes 1-3 and 4-6.
    QTest::newRow("fixed") << QByteArray("abcdef123456xy") << Format(RecordFormatKind::Fixed, 6)
                           << QByteArray("abc,def\r\n123,456\r\nxy,\r\n") << 1
                           << QStringList{"Record 3 at byte 12: the last record is 2 bytes, not 6."};
    // The first field of the second record is "12,", with the comma as data at byte 3. Unquoted,
    // it would read as an extra column.
    QTest::newRow("fixed crlf, a comma kept in quotes")
        << QByteArray("abcdef\r\n12,456\r\n") << Format(RecordFormatKind::FixedCrLf, 6)
        << QByteArray("abc,def\r\n\"12,\",456\r\n") << 0 << QStringList{};
    // The record of 2 bytes leaves the second field empty and is the odd one. NULs are written out
    // as they are, so the expected CSV needs its size of 23 given: 9 + 5 + 9 bytes.
    QTest::newRow("rdw") << Rdw("abcdef") + Rdw("12") + Rdw(QByteArray("\0\0\0ABC", 6))
                         << Format(RecordFormatKind::Rdw)
                         << QByteArray("abc,def\r\n12,\r\n\0\0\0,ABC\r\n", 23) << 1
                         << QStringList{};
    // The first block is 4 + 10 + 10 = 24 bytes, which puts the bad word at byte 24. What lies
    // after the stop adds no row and is not counted as an odd record.
    QTest::newRow("bdw, stopped")
        << Block(Rdw("abcdef") + Rdw("ghijkl")) + BdwGiving(2) << Format(RecordFormatKind::Bdw)
        << QByteArray("abc,def\r\nghi,jkl\r\n") << 0
        << QStringList{"Record 3 at byte 24: the block descriptor word gives length 2; reading "
                       "stopped here, 2 records are shown."};
}

void FormatsTest::lengthsAndExportOfRecords() {
    QFETCH(QByteArray, bytes);
    QFETCH(RecordFormat, format);
    QFETCH(QByteArray, csv);
    QFETCH(int, odd);
    QFETCH(QStringList, faults);
    Files files;
    const QString path = files.Write(bytes);
    const auto text = LoadRecordFile(path, format, false);
    QVERIFY(text);
    ElementLayout elements(StandardElements);
    elements[0] = {1, 3};
    elements[1] = {4, 3};
    const Layout layout = Layout::Of(elements, 2, {QStringLiteral("A"), QStringLiteral("B")});

    // The length comes to 6, the end of the second field, and the fixed formats in the table have
    // that length too. A record of any other size is odd.
    const RecordLengthCheck check = CheckRecordLengths(*text, RecordLength(layout));
    QCOMPARE(check.records, text->LineCount());
    QCOMPARE(check.odd, std::size_t(odd));

    ExportOptions options;
    // Without the header row the output is the records alone, so the field names A and B do not
    // appear in the expected CSV.
    options.header = false;
    options.recordLength = RecordLength(layout);
    QBuffer loaded;
    loaded.open(QIODevice::WriteOnly);
    ExportTally tally;
    QVERIFY(WriteRecords(loaded, {*text, layout}, options, {}, &tally));
    QCOMPARE(loaded.data(), csv);
    // The export counts odd records while writing, and must agree with the separate check made
    // above.
    QCOMPARE(tally.odd, odd);

    // The command line's export from the file gives the same, and tells the faults.
    QBuffer streamed;
    streamed.open(QIODevice::WriteOnly);
    // The source names the file by path and does not use the loaded text, so its format has to be
    // given again. Its faults arrive in the tally, as there is no loaded text to ask for them.
    StreamSource source{path, layout};
    source.format = format;
    ExportTally streamedTally;
    QVERIFY(StreamRecords(streamed, source, options, {}, &streamedTally));
    QCOMPARE(streamed.data(), csv);
    QCOMPARE(streamedTally.records, tally.records);
    QCOMPARE(FaultReport(streamedTally.faults), faults);
}

// Runs the slots with a core application and no GUI, so the tests need no display.
QTEST_GUILESS_MAIN(FormatsTest)
#include "test_formats.moc"
