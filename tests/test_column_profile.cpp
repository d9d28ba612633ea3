// The column profile's counts (bytes by runs of equal bytes, pairs of classes sixteen or 32
// positions at a time) against a straightforward count of the same records.
#include "records/guess/ColumnProfile.h"

#include <QtTest>

#include <random>
#include <string>
#include <vector>

using namespace lintavo;

Q_DECLARE_METATYPE(lintavo::ProfileStepWidth)

namespace {

struct Reference {
    std::vector<std::vector<std::uint32_t>> bytes;
    std::vector<std::uint64_t> blankThenUsed, swaps;
};

bool IsLetter(unsigned char b, const ByteClasses& classes) {
    if (!classes.ebcdicLetters)
        return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0x80;
    const int high = b >> 4, low = b & 15;
    return ((high == 0x8 || high == 0x9 || high == 0xC || high == 0xD) && low >= 1 && low <= 9) ||
           ((high == 0xA || high == 0xE) && low >= 2 && low <= 9);
}

Reference Count(const std::vector<std::string>& records, int width, const ByteClasses& classes) {
    Reference r;
    r.bytes.assign(static_cast<std::size_t>(width), std::vector<std::uint32_t>(256));
    r.blankThenUsed.assign(static_cast<std::size_t>(width), 0);
    r.swaps.assign(static_cast<std::size_t>(width), 0);
    const auto digit = [&](unsigned char b) { return b >= classes.zero && b < classes.zero + 10; };
    for (const std::string& record : records) {
        const std::size_t n = std::min(record.size(), static_cast<std::size_t>(width));
        for (std::size_t p = 0; p < n; ++p) {
            const auto at = static_cast<unsigned char>(record[p]);
            ++r.bytes[p][at];
            if (p == 0)
                continue;
            const auto before = static_cast<unsigned char>(record[p - 1]);
            r.blankThenUsed[p] += before == classes.blank && at != classes.blank;
            r.swaps[p] += (digit(before) && IsLetter(at, classes)) ||
                          (IsLetter(before, classes) && digit(at));
        }
    }
    return r;
}

// Records whose bytes repeat the record before them more often than not (long runs, as in
// real columns), in blocks of 400 where they change in most records instead (the profile then
// counts each byte there, and goes back to runs after), of lengths that grow and shrink around
// the profile's width (a record too short for a position leaves the run there to go on).
std::vector<std::string> Records(std::uint32_t seed, int count, int width, bool ebcdic) {
    std::mt19937 random(seed);
    const std::string alphabet =
        ebcdic ? std::string("\x40\x40\xF0\xF5\xF9\xC1\xD9\x81\xA9\x4B\x00\xFF", 12)
               : std::string("  0159AZaz.-\x80\xFF\t", 15);
    std::vector<std::string> records;
    std::string last;
    for (int i = 0; i < count; ++i) {
        const int length = 1 + static_cast<int>(random() % static_cast<std::uint32_t>(width + 20));
        std::string record(static_cast<std::size_t>(length), ' ');
        for (int p = 0; p < length; ++p) {
            // The first byte never changes: a run longer than a byte counter holds.
            const bool busy = (i / 400) % 2 == 1 && p % 3 != 0;
            const bool keep = p < static_cast<int>(last.size()) &&
                              (p == 0 || (busy ? random() % 4 == 0 : random() % 4 != 0));
            record[static_cast<std::size_t>(p)] =
                keep ? last[static_cast<std::size_t>(p)] : alphabet[random() % alphabet.size()];
        }
        records.push_back(record);
        last = record;
    }
    return records;
}

} // namespace

class TestColumnProfile : public QObject {
    Q_OBJECT
private slots:
    void countsAsStraightforwardCounting_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("ebcdic");
        QTest::addColumn<ProfileStepWidth>("steps");
        // Widths around the steps' edges: 16, 32 and 48 are whole steps of either width, 17
        // and 33 leave one byte, 47 a step of 16 and a part (a part of 15 after one of 32 in
        // steps of 32), 63 a part of 31 (two steps of 16 in steps of 16); the records' lengths
        // vary, so every part up to the width's comes too.
        struct Case {
            const char* name;
            int width, count;
            bool ebcdic;
        };
        const Case cases[] = {{"short records, many runs", 5, 3000, false},
                              {"exactly sixteen", 16, 1000, false},
                              {"seventeen", 17, 1000, false},
                              {"exactly 32", 32, 1000, false},
                              {"33", 33, 1000, false},
                              {"47", 47, 1000, false},
                              {"48", 48, 1000, false},
                              {"63", 63, 1000, false},
                              {"lines", 81, 2000, false},
                              {"EBCDIC", 70, 1000, true},
                              {"no width", 0, 10, false}};
        for (const ProfileStepWidth steps : {ProfileStepWidth::Narrow, ProfileStepWidth::Widest})
            for (const Case& c : cases)
                QTest::addRow("%s, %s steps", c.name,
                              steps == ProfileStepWidth::Narrow ? "narrow" : "widest")
                    << c.width << c.count << c.ebcdic << steps;
    }
    void countsAsStraightforwardCounting() {
        QFETCH(int, width);
        QFETCH(int, count);
        QFETCH(bool, ebcdic);
        QFETCH(ProfileStepWidth, steps);
        const ByteClasses classes = ClassesOfCodePage(ebcdic ? 37 : 0);
        QCOMPARE(classes.ebcdicLetters, ebcdic);
        const std::vector<std::string> records = Records(11u + width, count, width, ebcdic);
        // Two halves merged (as two threads profile a file), checked once midway too.
        ColumnProfile first(width, steps), second(width, steps);
        const std::size_t half = records.size() / 2;
        for (std::size_t i = 0; i < half; ++i)
            first.Add(records[i], classes);
        const Reference firstHalf = Count(
            {records.begin(), records.begin() + static_cast<std::ptrdiff_t>(half)}, width, classes);
        for (int p = 0; p < width; ++p)
            for (int b = 0; b < 256; ++b)
                QCOMPARE(first.ByteCount(p, static_cast<unsigned char>(b)),
                         firstHalf.bytes[static_cast<std::size_t>(p)][static_cast<std::size_t>(b)]);
        for (std::size_t i = half; i < records.size(); ++i)
            (i % 2 ? first : second).Add(records[i], classes);
        first.Merge(second);
        // Counted in place, each record between bytes that must not count (a letter before a
        // leading digit, blanks before used bytes, digits after the end), in blocks of records
        // that end before, at and past the byte counters' limit of 255 records.
        ColumnProfile inPlace(width, steps);
        const std::string before = ebcdic ? "\x40" : " ", after(ColumnProfile::InPlaceSlack, ebcdic ? '\xF1' : '1');
        std::vector<std::string> arounds;
        for (const std::string& record : records)
            arounds.push_back((record.empty() || record[0] == ' ' ? "A" : before) + record + after);
        std::vector<std::string_view> views;
        for (std::size_t i = 0; i < records.size(); ++i)
            views.push_back(std::string_view(arounds[i]).substr(1, records[i].size()));
        const std::size_t blocks[] = {1, 253, 1, 300, 255, 7};
        for (std::size_t at = 0, b = 0; at < views.size(); ++b) {
            const std::size_t take = std::min(blocks[b % std::size(blocks)], views.size() - at);
            if (take == 1)
                inPlace.AddInPlace(views[at], classes);
            else
                inPlace.AddInPlace(std::span<const std::string_view>(views).subspan(at, take),
                                   classes);
            at += take;
        }
        const Reference all = Count(records, width, classes);
        for (const ColumnProfile* profile : {&first, &inPlace}) {
            QCOMPARE(profile->Records(), static_cast<std::uint64_t>(records.size()));
            QCOMPARE(profile->Lengths(), first.Lengths());
            for (int p = 0; p < width; ++p) {
                const auto at = static_cast<std::size_t>(p);
                std::uint64_t covering = 0;
                for (int b = 0; b < 256; ++b) {
                    QCOMPARE(profile->ByteCount(p, static_cast<unsigned char>(b)),
                             all.bytes[at][static_cast<std::size_t>(b)]);
                    covering += all.bytes[at][static_cast<std::size_t>(b)];
                }
                QCOMPARE(profile->Covering(p), covering);
                QCOMPARE(profile->BlankThenUsed(p), all.blankThenUsed[at]);
                QCOMPARE(profile->DigitLetterSwaps(p), all.swaps[at]);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestColumnProfile)
#include "test_column_profile.moc"
