/*
 * Guesses a file's record layout in two passes: the head gives the record shape, a possible header
 * line and the first bytes that may tell record kinds apart, then the whole file or a spread
 * sample is counted into column profiles. One or two threads do the counting, each into its own
 * ProfileSet, and the sets are merged after both have ended. GuessElements turns a profile into
 * elements by finding boundaries, typing the span between each pair and decoding a few samples.
 * The head buffer must stay alive and unchanged throughout, since the head records and the header
 * are views into it.
 */
#include "records/guess/LayoutGuess.h"

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/RegularFile.h"
#include "records/framing/FileChange.h"
#include "records/framing/RecordFileLoading.h"
#include "records/guess/BoundaryRules.h"
#include "records/guess/ColumnProfile.h"
#include "records/guess/RecordScanning.h"
#include "records/values/ElementDecoding.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <thread>

namespace lintavo {

namespace {

// Bounds the memory and time spent before the shape is known; a smaller file is read in full.
constexpr std::size_t HeadBytes = std::size_t(4) << 20;
constexpr std::size_t HeadRecordCount = 2000;

bool IsLines(const RecordFormat& format) {
    return format.kind == RecordFormatKind::Lines;
}

// The first records of the head, cut as the whole file will be.
std::vector<std::string_view> HeadRecords(std::string_view head, const RecordShape& shape,
                                          bool wholeFile) {
    std::vector<std::string_view> records;
    const bool ebcdic = IsEbcdic(shape.codePage);
    if (IsLines(shape.format)) {
        std::size_t start = 0;
        for (std::size_t i = 0; i < head.size() && records.size() < HeadRecordCount; ++i) {
            const char c = head[i];
            // EBCDIC text may end its lines with 0x15 (NL) or 0x25 (LF), so '\n' is looked for
            // just in other code pages.
            if (ebcdic ? (c == 0x15 || c == 0x25) : c == '\n') {
                std::size_t length = i - start;
                // A length above 0 means head[i - 1] belongs to this line, so the look back can't
                // leave the buffer or reach into the line before.
                if (length > 0 && head[i - 1] == '\r')
                    --length;
                records.push_back(head.substr(start, length));
                start = i + 1;
            }
        }
        // Text after the last line end is a full record only when the head is the whole file;
        // otherwise it is a line cut off by the head's size and would distort widths and samples.
        if (wholeFile && start < head.size() && records.size() < HeadRecordCount)
            records.push_back(head.substr(start));
        return records;
    }
    if (shape.format.IsFixed()) {
        const auto length = static_cast<std::size_t>(shape.format.length);
        // The last record may be shorter than length, hence the min.
        for (std::size_t at = 0; at < head.size() && records.size() < HeadRecordCount;
             at += length)
            records.push_back(head.substr(at, std::min(length, head.size() - at)));
        return records;
    }
    const auto indexed = IndexRecordBytes(head, shape.format, false);
    // The copy lives in `indexed`: keep the views into `head` instead, by offset.
    for (std::size_t i = 0; i < indexed->LineCount() && records.size() < HeadRecordCount; ++i) {
        const std::string_view line = indexed->Line(i);
        // The offset carries over only while the indexed text and head agree byte for byte. A view
        // into indexed itself would dangle once this function returns.
        const std::size_t at = static_cast<std::size_t>(line.data() - indexed->Text().data());
        records.push_back(head.substr(at, line.size()));
    }
    return records;
}

// Records as characters, for the date and number rules: EBCDIC text translated, any byte that
// is no ASCII character given as 0x01.
std::string AsCharacters(std::string_view record, const char16_t* table) {
    std::string text(record);
    // Without a table the bytes stay as they are. Either way one byte gives one character, so
    // positions in the text still match the column numbers.
    if (table)
        for (char& c : text) {
            const char16_t u = table[static_cast<unsigned char>(c)];
            c = u < 0x80 ? static_cast<char>(u) : '\x01';
        }
    return text;
}

// Record kinds by their first byte: two to six values, each in at least 2 % of the records.
std::vector<unsigned char> KindKeys(const std::vector<std::string_view>& records) {
    // Empty records have no first byte and are left out of both the counts and the total.
    std::array<std::size_t, 256> counts{};
    std::size_t total = 0;
    for (const std::string_view record : records)
        if (!record.empty()) {
            ++counts[static_cast<unsigned char>(record[0])];
            ++total;
        }
    std::vector<unsigned char> keys;
    std::size_t covered = 0;
    // With 2000 records a byte needs 40 of them, as 40 * 50 = 2000. The test for more than 0
    // matters when total is 0, where the first condition would hold for each byte.
    for (int b = 0; b < 256; ++b)
        if (counts[b] * 50 >= total && counts[b] > 0) {
            keys.push_back(static_cast<unsigned char>(b));
            covered += counts[b];
        }
    // The keys must also cover 95 % of the records together, or too many would belong to no kind.
    // An empty result tells the caller to treat the file as one kind. The keys come out in
    // ascending byte order.
    if (keys.size() < 2 || keys.size() > 6 || covered * 100 < total * 95)
        return {};
    return keys;
}

// Whether the first record names the columns: letters where the records after it hold digits.
bool LooksLikeHeader(const std::vector<std::string_view>& records, const ByteClasses& classes) {
    // At least two records after the first are needed to judge its columns by.
    if (records.size() < 3)
        return false;
    const std::string_view first = records[0];
    int digitColumns = 0, lettersThere = 0, letters = 0, used = 0;
    for (std::size_t p = 0; p < first.size(); ++p) {
        const CharClass mine = classes.of[static_cast<unsigned char>(first[p])];
        letters += mine == CharClass::Letter;
        used += mine != CharClass::Blank;
        std::size_t digits = 0, covering = 0;
        for (std::size_t r = 1; r < records.size(); ++r) {
            // Shorter records don't count against a column they never reach.
            if (records[r].size() <= p)
                continue;
            ++covering;
            digits += classes.of[static_cast<unsigned char>(records[r][p])] == CharClass::Digit;
        }
        if (covering > 0 && digits * 100 >= covering * 95) {
            ++digitColumns;
            lettersThere += mine == CharClass::Letter;
        }
    }
    // "ID AMOUNT" above records like "12 000450" gives 8 digit columns with a letter over each,
    // and 8 letters among 8 used characters, so it passes. At least two such letters are needed,
    // over half of the digit columns, and 60 % of the non-blank characters must be letters, which
    // keeps out data rows with a few letters in them.
    return digitColumns > 0 && lettersThere >= 2 && lettersThere * 2 >= digitColumns &&
           letters * 10 >= used * 6;
}

// The profiles of one thread: one a kind, and one for records of no kind.
struct ProfileSet {
    ProfileSet(int width, const std::array<int, 256>& kindOf, std::size_t kinds,
               const ByteClasses& classes)
        : kindOf(kindOf), classes(classes) {
        // Runs to kinds inclusive, which adds the spare profile at the end. Both the fill value of
        // kindOf and the branch for empty records in Of point to that index, so the three must
        // change together.
        for (std::size_t k = 0; k <= kinds; ++k)
            profiles.emplace_back(width);
    }
    ColumnProfile& Of(std::string_view record) {
        const int kind = record.empty() ? static_cast<int>(profiles.size()) - 1
                                        : kindOf[static_cast<unsigned char>(record[0])];
        return profiles[static_cast<std::size_t>(kind)];
    }
    void Add(std::string_view record) { Of(record).Add(record, classes); }
    // Records with the slack around them that ColumnProfile::AddInPlace needs.
    void AddInPlace(std::span<const std::string_view> records) {
        // With no kinds to tell apart, the block goes to the single profile in one call instead of
        // being sorted record by record.
        if (profiles.size() == 1)
            profiles[0].AddInPlace(records, classes);
        else
            for (const std::string_view record : records)
                Of(record).AddInPlace(record, classes);
    }
    std::array<int, 256> kindOf;
    // Held by reference, so the caller's classes must outlive the set.
    const ByteClasses& classes;
    std::vector<ColumnProfile> profiles;
};

struct Part {
    // Half-open: end is the first unit not read.
    std::uint64_t begin, end; // bytes (lines) or records (fixed and descriptor formats)
};

// The parts each thread reads: the file in two halves, or a sample in 1,000 places.
std::vector<std::vector<Part>> PartsOf(std::uint64_t units, std::uint64_t unitsPerRecord,
                                       const GuessOptions& options, bool whole,
                                       bool twoThreads) {
    std::vector<std::vector<Part>> parts(twoThreads ? 2 : 1);
    if (whole) {
        if (!twoThreads) {
            parts[0].push_back({0, units});
        } else {
            // For lines the units are bytes, so the halving point can fall inside a line; finding
            // line starts is left to the scan.
            parts[0].push_back({0, units / 2});
            parts[1].push_back({units / 2, units});
        }
        return parts;
    }
    constexpr std::uint64_t Places = 1000;
    // The wanted records are shared out over the places and turned into units: 200,000 records of
    // 80 bytes give 200 * 80 = 16,000 bytes a place. The lower limit of 1 keeps a small sample
    // from giving empty parts.
    const std::uint64_t span = std::max<std::uint64_t>(
        1, options.sampleRecords / Places * std::max<std::uint64_t>(1, unitsPerRecord));
    for (std::uint64_t i = 0; i < Places; ++i) {
        const std::uint64_t begin = units / Places * i;
        // Places go to the threads in turn, so each thread samples the whole length of the file.
        // The min keeps a place from running past the end.
        parts[i % parts.size()].push_back({begin, std::min(units, begin + span)});
    }
    return parts;
}

// Builds the elements of one record kind, or of all records together. An empty header means the
// captions are numbered; a profile that covers no column gives no elements.
std::vector<GuessedElement> GuessElements(const ColumnProfile& profile, const ByteClasses& classes,
                                          int codePage, bool mainframe,
                                          const std::vector<std::string_view>& samples,
                                          std::string_view header) {
    const bool ebcdic = IsEbcdic(codePage);
    const std::vector<ColumnStats> stats = ColumnStatsOf(profile, classes);
    // Becomes one more than the last column that some record reached, which can be less than the
    // profile's width.
    int width = 0;
    for (int p = 0; p < profile.Width(); ++p)
        if (stats[static_cast<std::size_t>(p)].covering > 0)
            width = p + 1;
    std::vector<GuessedElement> elements;
    if (width == 0)
        return elements;
    const char16_t* table = ebcdic ? CodePageTable(codePage) : nullptr;
    std::vector<std::string> characters;
    characters.reserve(samples.size());
    for (const std::string_view record : samples)
        characters.push_back(AsCharacters(record, table));
    std::vector<Boundary> boundaries = FindBoundaries(profile, stats, mainframe, &characters);
    KeepDatesWhole(boundaries, characters, width);
    // The end boundary is appended at width below, so one at or past it would leave an element of
    // zero or negative length.
    std::erase_if(boundaries, [width](const Boundary& b) { return b.position >= width; });
    // The outer edges are certain and get full support, so an element at the edge is rated by its
    // inner boundary.
    boundaries.insert(boundaries.begin(), Boundary{0, 1.0});
    boundaries.push_back({width, 1.0});
    for (std::size_t i = 0; i + 1 < boundaries.size(); ++i) {
        GuessedElement element;
        // Positions count from 0 and the reported start from 1: boundaries 0, 8 and 20 give start
        // 1 with length 8, then start 9 with length 12.
        const int first = boundaries[i].position, end = boundaries[i + 1].position;
        element.start = first + 1;
        element.length = end - first;
        // An element is only as sure as the weaker of its two edges.
        element.confidence = std::min(boundaries[i].support, boundaries[i + 1].support);
        element.startSupport = boundaries[i].support;
        // The mainframe flag goes in as the ebcdic parameter, so packed, zoned and binary are also
        // tried for fixed and descriptor records in other code pages.
        element.type = GuessElementType(stats, first, end, characters, mainframe);
        for (const std::string_view record : samples) {
            // Collects up to three different values, so a column that hardly varies may go through
            // all the samples.
            if (element.samples.size() >= 3)
                break;
            // One byte of the element is enough here; substr then returns whatever the record
            // still has, and the decoder gets the full length beside it.
            if (record.size() < static_cast<std::size_t>(first + 1))
                continue;
            const std::string_view bytes = record.substr(static_cast<std::size_t>(first),
                                                         static_cast<std::size_t>(end - first));
            DecodedValue value;
            DecodeCutElement(bytes, end - first, element.type.type, codePage, value);
            const QString shown = value.status == ValueStatus::Invalid
                                      ? QStringLiteral("✗ ") + QString::fromStdString(value.reason)
                                      : QString::fromStdString(value.text);
            if (!element.samples.contains(shown))
                element.samples << shown;
        }
        // A caption is the header text over the same columns, so it depends on the boundaries
        // found in the data.
        const QString fromHeader =
            header.size() > static_cast<std::size_t>(first)
                ? DecodeCodePage(header.substr(static_cast<std::size_t>(first),
                                               static_cast<std::size_t>(end - first)),
                                 codePage)
                      .trimmed()
                : QString();
        element.caption = fromHeader.isEmpty() ? QStringLiteral("Field%1").arg(i + 1) : fromHeader;
        elements.push_back(std::move(element));
    }
    return elements;
}

// Compares positions only: kinds cut alike but differing in types or captions still count as the
// same.
bool SameBoundaries(const std::vector<GuessedElement>& a, const std::vector<GuessedElement>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].start != b[i].start || a[i].length != b[i].length)
            return false;
    return true;
}

// Marks the end of each phase into GuessPhases, when asked for.
class PhaseClock {
public:
    explicit PhaseClock(GuessPhases* phases) : phases_(phases) {}
    void Mark(const char* name) {
        if (!phases_)
            return;
        // Each mark measures from the one before, so the phases follow on without gaps; Span
        // leaves last_ alone and can overlap them.
        const auto now = std::chrono::steady_clock::now();
        phases_->milliseconds.emplace_back(name, Between(last_, now));
        last_ = now;
    }
    // A span inside the phases, from the start of the guess.
    void Span(const std::string& name, std::chrono::steady_clock::time_point from,
              std::chrono::steady_clock::time_point to) {
        if (phases_)
            phases_->milliseconds.emplace_back(
                name + " from " + std::to_string(Between(start_, from)) + " ms", Between(from, to));
    }

private:
    static double Between(std::chrono::steady_clock::time_point a,
                          std::chrono::steady_clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    }
    GuessPhases* phases_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    // Relies on start_ being declared above, since members are initialised in order of
    // declaration.
    std::chrono::steady_clock::time_point last_ = start_;
};

} // namespace

LayoutGuessResult GuessLayout(const QString& path, const GuessOptions& options) {
    PhaseClock clock(options.phases);
    RegularFile file(path);
    LayoutGuessResult result;
    result.fileSize = file.Size();
    std::string head(std::min<std::uint64_t>(result.fileSize, HeadBytes), '\0');
    std::size_t got = 0;
    // A read may return fewer bytes than asked for, so it repeats until the buffer is full or
    // nothing more comes. The resize below then drops the zeros that were never overwritten.
    while (got < head.size()) {
        const std::size_t n = file.ReadAt(head.data() + got, head.size() - got, got);
        if (n == 0)
            break;
        got += n;
    }
    head.resize(got);
    clock.Mark("open and head");
    if (options.afterHead)
        options.afterHead();
    const bool wholeHead = got >= result.fileSize;
    result.shape = GuessRecordShape(head, result.fileSize);
    const RecordShape& shape = result.shape;
    const ByteClasses classes = ClassesOfCodePage(shape.codePage);
    const bool ebcdic = IsEbcdic(shape.codePage);
    // Packed, zoned and binary numbers are looked for in EBCDIC files and in records that are
    // not lines.
    const bool mainframe = ebcdic || !IsLines(shape.format);

    std::vector<std::string_view> headRecords = HeadRecords(head, shape, wholeHead);
    result.header = IsLines(shape.format) && LooksLikeHeader(headRecords, classes);
    // Views head, not the vector, so it stays valid when the record is erased below.
    const std::string_view header = result.header ? headRecords.front() : std::string_view();
    result.headerLine = std::string(header);
    // The header must not take part in the record kinds, widths or samples that follow.
    if (result.header)
        headRecords.erase(headRecords.begin());

    std::size_t widest = 1;
    for (const std::string_view record : headRecords)
        widest = std::max(widest, record.size());
    // The format's length replaces the measured one, as the head may hold only a shortened record.
    // For lines, a longer one beyond the head doesn't widen the profile.
    if (shape.format.IsFixed())
        widest = static_cast<std::size_t>(shape.format.length);
    const int width = static_cast<int>(std::min<std::size_t>(widest, ColumnProfile::MaxWidth));

    clock.Mark("shape, head records, header");
    const std::vector<unsigned char> keys = KindKeys(headRecords);
    std::array<int, 256> kindOf;
    // Bytes that are no key lead to the spare profile. Without keys that is index 0, the only
    // profile there is.
    kindOf.fill(static_cast<int>(keys.size()));
    for (std::size_t k = 0; k < keys.size(); ++k)
        kindOf[keys[k]] = static_cast<int>(k);

    // Profile the records, each thread its parts.
    const bool whole = result.fileSize <= options.wholeFileBytes;
    result.sampled = !whole;
    const bool twoThreads = result.fileSize >= options.twoThreadBytes;
    std::shared_ptr<const LoadedText> described; // descriptor formats: indexed once, mapped
    std::uint64_t units = result.fileSize, unitsPerRecord = std::max<std::size_t>(1, widest);
    if (shape.format.IsFixed()) {
        const auto length = static_cast<std::uint64_t>(shape.format.length);
        // Rounds up so a short last record counts: 1001 bytes at length 100 are 11 records. The
        // length must not be 0.
        units = (result.fileSize + length - 1) / length;
        unitsPerRecord = 1;
    } else if (!IsLines(shape.format)) {
        // Descriptor records can't be found from an arbitrary offset, so the file is indexed first
        // and parts are then given as record numbers, even for a sample.
        described = LoadRecordFile(path, shape.format, false);
        units = described->LineCount();
        unitsPerRecord = 1;
    }
    const auto parts = PartsOf(units, unitsPerRecord, options, whole, twoThreads);
    std::vector<ProfileSet> sets;
    // All sets get the same width and kinds, which lets them be merged profile by profile later.
    for (std::size_t t = 0; t < parts.size(); ++t)
        sets.emplace_back(width, kindOf, keys.size(), classes);
    GuessControl* const control = options.control;
    if (control) {
        std::uint64_t total = 0;
        for (const std::vector<Part>& threadParts : parts)
            for (const Part& part : threadParts)
                total += part.end - part.begin;
        // Set before a thread starts, so progress has its total and a zeroed count from the first
        // report on.
        control->total = total;
        control->done = 0;
    }
    // Two entries match the most parts PartsOf returns; each thread writes only its own.
    std::array<std::chrono::steady_clock::time_point, 2> began, ended;
    clock.Mark("parts and profiles");
    const auto work = [&](std::size_t t) {
        began[t] = std::chrono::steady_clock::now();
        ProfileSet& set = sets[t];
        // Progress in units (bytes of lines, else records), told and checked now and then.
        std::uint64_t unreported = 0;
        // About a million bytes of lines or 4096 records between reports, which keeps the shared
        // counter out of the inner loop. A stop request is noticed at the same steps, and the rest
        // below one step is not reported.
        const std::uint64_t reportEvery = IsLines(shape.format) ? 1 << 20 : 1 << 12;
        const auto counted = [&](std::uint64_t units) {
            if (!control)
                return;
            unreported += units;
            if (unreported < reportEvery)
                return;
            control->done += unreported;
            unreported = 0;
            if (control->stop)
                throw GuessCancelled{};
        };
        const RecordVisitor visit = [&](std::string_view record) {
            set.Add(record);
            counted(1);
        };
        for (const Part& part : parts[t]) {
            if (IsLines(shape.format)) {
                // Lines cut at the chunk's size still count as the longest length.
                static_assert(LineSlack >= ColumnProfile::InPlaceSlack &&
                              LineChunkBytes > ColumnProfile::MaxCountedLength);
                // Only the part that starts at byte 0 contains the header, and only its first
                // block; the flag is cleared there so later blocks keep their first line.
                bool skipHeader = result.header && part.begin == 0;
                ScanLineBlocks(file, part.begin, part.end, ebcdic,
                               [&](std::span<const std::string_view> lines) {
                                   // Starts with one byte a line for the line ends, which the
                                   // views leave out. The header is counted too, as it is part of
                                   // the total.
                                   std::uint64_t bytes = lines.size();
                                   for (const std::string_view record : lines)
                                       bytes += record.size();
                                   if (skipHeader) {
                                       skipHeader = false;
                                       lines = lines.subspan(1);
                                   }
                                   set.AddInPlace(lines);
                                   counted(bytes);
                               });
            } else if (shape.format.IsFixed()) {
                ScanFixedRecords(file, part.begin, part.end,
                                 static_cast<std::uint64_t>(shape.format.length), visit);
            } else {
                for (std::uint64_t i = part.begin; i < part.end; ++i)
                    visit(described->Line(static_cast<std::size_t>(i)));
            }
        }
        ended[t] = std::chrono::steady_clock::now();
    };
    std::exception_ptr failed;
    std::thread helper;
    if (sets.size() > 1)
        helper = std::thread([&] {
            // An exception that left the thread's function would end the program, so it is kept
            // and thrown again after the join.
            try {
                work(1);
            } catch (...) {
                failed = std::current_exception();
            }
        });
    try {
        work(0);
    } catch (...) {
        // The helper works on this function's locals and a joinable std::thread may not be
        // destroyed, so it has to finish before the exception leaves. If both threads fail, the
        // error of this one is reported.
        if (helper.joinable())
            helper.join();
        throw;
    }
    // The join must come before failed, sets and the times are read, as the helper may write to
    // them until then.
    if (helper.joinable())
        helper.join();
    if (failed)
        std::rethrow_exception(failed);
    // Records lost to a cut while they were read were profiled as zeros, or not at all.
    if (const std::uint64_t shorter = file.ShorterNowThan(result.fileSize); shorter > 0)
        throw Error(FileChangedText(path, shorter));
    // Descriptor records were read through the loaded index, so that is checked for changes as
    // well.
    if (described)
        RaiseIfFileChanged(*described);
    clock.Mark("profiling (both threads)");
    for (std::size_t t = 0; t < sets.size(); ++t)
        clock.Span("thread " + std::to_string(t), began[t], ended[t]);
    // Folds the helper's counts into the first set; index k means the same kind in each set.
    for (std::size_t t = 1; t < sets.size(); ++t)
        for (std::size_t k = 0; k < sets[0].profiles.size(); ++k)
            sets[0].profiles[k].Merge(sets[t].profiles[k]);
    std::vector<ColumnProfile>& profiles = sets[0].profiles;
    // Includes the spare profile, so records of no kind count here although no kind lists them.
    // For a sampled file this is the number profiled, not the number in the file.
    for (const ColumnProfile& profile : profiles)
        result.records += profile.Records();
    clock.Mark("merge");

    // One kind a first byte when their columns differ; one kind when they do not.
    const auto samplesOf = [&](int kind) {
        std::vector<std::string_view> samples;
        // A negative kind selects all head records, empty ones too; otherwise a record is matched
        // by the same table that chose its profile.
        for (const std::string_view record : headRecords)
            if (kind < 0 || (!record.empty() &&
                             kindOf[static_cast<unsigned char>(record[0])] == kind))
                samples.push_back(record);
        return samples;
    };
    // The kinds are tried while the profiles are still separate, as merging them can't be undone.
    if (!keys.empty()) {
        std::vector<GuessedRecordKind> kinds;
        for (std::size_t k = 0; k < keys.size(); ++k) {
            GuessedRecordKind kind;
            kind.key = DecodeCodePage(std::string_view(reinterpret_cast<const char*>(&keys[k]), 1),
                                      shape.codePage);
            kind.records = profiles[k].Records();
            kind.elements = GuessElements(profiles[k], classes, shape.codePage, mainframe,
                                          samplesOf(static_cast<int>(k)), header);
            kinds.push_back(std::move(kind));
        }
        const bool alike = std::all_of(kinds.begin(), kinds.end(), [&](const auto& kind) {
            return SameBoundaries(kind.elements, kinds.front().elements);
        });
        if (!alike) {
            for (GuessedRecordKind& kind : kinds) {
                // The last column of the furthest element: start 9 with length 12 gives 20.
                for (const GuessedElement& element : kind.elements)
                    kind.width = std::max(kind.width, element.start + element.length - 1);
            }
            result.kinds = std::move(kinds);
            clock.Mark("kinds, boundaries, types");
            return result;
        }
    }
    // Reached without keys or when the kinds were cut alike. The spare profile is merged in too,
    // so the single kind covers each profiled record.
    for (std::size_t k = 1; k < profiles.size(); ++k)
        profiles[0].Merge(profiles[k]);
    GuessedRecordKind only;
    only.records = profiles[0].Records();
    only.elements = GuessElements(profiles[0], classes, shape.codePage, mainframe, samplesOf(-1),
                                  header);
    for (const GuessedElement& element : only.elements)
        only.width = std::max(only.width, element.start + element.length - 1);
    result.kinds.push_back(std::move(only));
    clock.Mark("kinds, boundaries, types");
    return result;
}

} // namespace lintavo
