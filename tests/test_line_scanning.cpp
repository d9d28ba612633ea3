// Lines read a chunk at a time, a part of a file each: every line visited once by the part its
// first byte lies in, cut as the line rule cuts it, with readable slack around it.
#include "platform/RegularFile.h"
#include "records/guess/RecordScanning.h"

#include <QTemporaryDir>
#include <QtTest>

#include <string>
#include <vector>

using namespace lintavo;

Q_DECLARE_METATYPE(lintavo::BreakSearchWidth)

namespace {

struct Line {
    std::uint64_t start; // file offset
    std::string bytes;
};

// The lines of `text` as the scanner should cut them: a CR before the break dropped, a line of
// `chunk` bytes or more cut at `chunk` (its CR kept), the last line without a break kept.
std::vector<Line> Reference(const std::string& text, bool ebcdic, std::size_t chunk) {
    std::vector<Line> lines;
    std::size_t start = 0;
    const auto take = [&](std::size_t end, bool broken) {
        std::string raw = text.substr(start, end - start);
        if (raw.size() >= chunk)
            raw.resize(chunk);
        else if (broken && !raw.empty() && raw.back() == '\r')
            raw.pop_back();
        lines.push_back({start, raw});
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (ebcdic ? (c == 0x15 || c == 0x25) : c == '\n') {
            take(i, true);
            start = i + 1;
        }
    }
    if (start < text.size())
        take(text.size(), false);
    return lines;
}

} // namespace

class TestLineScanning : public QObject {
    Q_OBJECT
private slots:
    void partsMeetWithoutGapOrOverlap_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ebcdic");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<BreakSearchWidth>("search");
        const QByteArray mixed("ab\ncd\r\n\n\r\nlonger line here\nx\r\nlast without break");
        // Breaks at every place of a 64-byte block and of its vectors, lines of 0 to 70 bytes.
        QByteArray lines, ebcdicLines;
        for (int length = 0, i = 0; length <= 70; length += 1 + i % 5, ++i) {
            lines += QByteArray(length, char('a' + i % 26)) + (i % 3 == 0 ? "\r\n" : "\n");
            ebcdicLines += QByteArray(length, '\xC1') + (i % 2 ? '\x15' : '\x25');
        }
        struct Case {
            const char* name;
            QByteArray text;
            bool ebcdic;
            int chunk;
        };
        const Case cases[] = {
            {"LF and CR LF", mixed, false, 4096},
            {"chunk smaller than lines", mixed, false, 7},
            {"chunk of one byte", mixed, false, 1},
            {"breaks on the chunk's edge", QByteArray("0123456\n0123456\r\n012345\n"), false, 8},
            {"EBCDIC breaks", QByteArray("\xC1\xC2\x15\xC3\x0D\x25\x25\x15\xC4", 9), true, 4},
            {"LF is no EBCDIC break", QByteArray("\xC1\n\xC2\x15\xC3", 5), true, 64},
            {"no break at all", QByteArray(100, 'z'), false, 16},
            {"empty file", QByteArray(), false, 16},
            {"lines of every length", lines, false, 4096},
            {"lines of every length, chunk of 100", lines, false, 100},
            {"EBCDIC lines of every length", ebcdicLines, true, 4096}};
        for (const BreakSearchWidth search : {BreakSearchWidth::Narrow, BreakSearchWidth::Widest})
            for (const Case& c : cases)
                QTest::addRow("%s, %s search", c.name,
                              search == BreakSearchWidth::Narrow ? "narrow" : "widest")
                    << c.text << c.ebcdic << c.chunk << search;
    }
    void partsMeetWithoutGapOrOverlap() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ebcdic);
        QFETCH(int, chunk);
        QFETCH(BreakSearchWidth, search);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lines.txt"));
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(text);
        out.close();
        const RegularFile file(path);
        const std::vector<Line> expected =
            Reference(text.toStdString(), ebcdic, static_cast<std::size_t>(chunk));
        // Split at every offset: the two parts' lines are the file's lines, in order.
        for (std::uint64_t split = 0; split <= static_cast<std::uint64_t>(text.size()); ++split) {
            std::vector<std::string> got;
            const std::uint64_t bounds[3] = {0, split, static_cast<std::uint64_t>(text.size())};
            for (int part = 0; part < 2; ++part) {
                const std::uint64_t begin = bounds[part], end = bounds[part + 1];
                const std::uint64_t count = ScanLineBlocks(
                    file, begin, end, ebcdic,
                    [&](std::span<const std::string_view> lines) {
                        QVERIFY(!lines.empty());
                        for (const std::string_view line : lines) {
                            // The slack around the line is readable.
                            volatile char touch = line.data()[-static_cast<std::ptrdiff_t>(LineSlack)];
                            touch = line.data()[line.size() + LineSlack - 1];
                            (void)touch;
                            got.emplace_back(line);
                        }
                    },
                    static_cast<std::size_t>(chunk), search);
                std::size_t inPart = 0;
                for (const Line& line : expected)
                    inPart += line.start >= begin && line.start < end;
                QCOMPARE(count, static_cast<std::uint64_t>(inPart));
            }
            QCOMPARE(got.size(), expected.size());
            for (std::size_t i = 0; i < got.size(); ++i)
                QCOMPARE(got[i], expected[i].bytes);
        }
        // A line at a time, the same lines.
        std::vector<std::string> single;
        ScanLines(file, 0, static_cast<std::uint64_t>(text.size()), ebcdic,
                  [&](std::string_view line) { single.emplace_back(line); });
        QCOMPARE(single.size(), Reference(text.toStdString(), ebcdic, 4 << 20).size());
    }
};

QTEST_GUILESS_MAIN(TestLineScanning)
#include "test_line_scanning.moc"
