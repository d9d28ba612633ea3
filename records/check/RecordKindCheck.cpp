#include "records/check/RecordKindCheck.h"

#include "records/cutting/RecordCutting.h"
#include "records/framing/FileChange.h"
#include "records/values/ElementDecoding.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <optional>

namespace lintavo {

namespace {

// A trailer's value kept for the check: at most this many records of a checking kind.
constexpr std::size_t MaxTrailerValues = 100;

// An exact decimal: the digits as an integer, and how many of them are decimals.
struct Exact {
    __int128 units = 0;
    int scale = 0;
};

std::optional<Exact> ExactOf(std::string_view canonical) {
    Exact exact;
    bool negative = false;
    if (!canonical.empty() && canonical.front() == '-') {
        negative = true;
        canonical.remove_prefix(1);
    }
    const std::size_t point = canonical.find('.');
    if (point != std::string_view::npos)
        exact.scale = static_cast<int>(canonical.size() - point - 1);
    if (canonical.empty())
        return std::nullopt;
    for (const char c : canonical) {
        if (c == '.')
            continue;
        if (c < '0' || c > '9')
            return std::nullopt;
        if (__builtin_mul_overflow(exact.units, 10, &exact.units) ||
            __builtin_add_overflow(exact.units, c - '0', &exact.units))
            return std::nullopt;
    }
    if (negative)
        exact.units = -exact.units;
    return exact;
}

// Brings `value` to `scale` decimals (at least its own); nothing on overflow.
std::optional<__int128> AtScale(Exact value, int scale) {
    for (int s = value.scale; s < scale; ++s)
        if (__builtin_mul_overflow(value.units, 10, &value.units))
            return std::nullopt;
    return value.units;
}

std::string Text(__int128 units, int scale) {
    const bool negative = units < 0;
    unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(units) : units;
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude > 0);
    if (scale > 0) {
        if (digits.size() <= static_cast<std::size_t>(scale))
            digits.insert(0, static_cast<std::size_t>(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(scale), 1, '.');
    }
    return negative ? "-" + digits : digits;
}

// The value of one element of a trailer record as decoded, or why it has none.
struct TrailerValue {
    long long record = 0;
    bool valid = false;
    std::string text;
};

// A sum of an element over the records of a kind.
struct Sum {
    __int128 units = 0;
    int scale = 0;
    std::uint64_t invalid = 0;
    long long firstInvalid = -1;
    bool overflow = false;
};

struct HalfState {
    std::vector<KindTally> kinds;
    KindTally unknown;
    std::vector<UnknownKey> unknownKeys;
    std::vector<std::vector<TrailerValue>> counts; // at the checking kind's index
    std::vector<std::vector<TrailerValue>> sumValues;
    std::vector<Sum> sums; // at the checking kind's index
    DecodedValue scratch;
};

void Tally(KindTally& tally, std::size_t row, long long length, std::size_t recordLength) {
    if (tally.records++ == 0)
        tally.first = static_cast<long long>(row);
    if (length > 0 && static_cast<long long>(recordLength) != length && tally.otherLength++ == 0)
        tally.firstOtherLength = static_cast<long long>(row);
}

void JoinTally(KindTally& earlier, const KindTally& later) {
    earlier.records += later.records;
    earlier.otherLength += later.otherLength;
    if (earlier.first < 0)
        earlier.first = later.first;
    if (earlier.firstOtherLength < 0)
        earlier.firstOtherLength = later.firstOtherLength;
}

QString Number(long long n) {
    return QLocale(QLocale::English).toString(n);
}

// `one` for a count of 1, `many` otherwise.
QString OneOrMany(std::uint64_t count, const char* one, const char* many) {
    return QString::fromLatin1(count == 1 ? one : many);
}

QString ShownKey(const std::string& bytes) {
    QString hex;
    bool printable = !bytes.empty();
    for (const char c : bytes) {
        hex += QStringLiteral("%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0')).toUpper();
        printable = printable && c >= 0x20 && c < 0x7F;
    }
    return printable ? QStringLiteral("'%1' (X'%2')").arg(QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())), hex)
                     : QStringLiteral("X'%1'").arg(hex);
}

class KindChecker {
public:
    KindChecker(const LoadedText& text, const Layout& layout)
        : text_(text), layout_(layout), kinds_(layout.kinds), matcher_(layout) {
        const std::size_t n = kinds_.kinds.size();
        sumsOfKind_.resize(n);
        for (std::size_t t = 0; t < n; ++t) {
            const RecordKind& kind = kinds_.kinds[t];
            if (kind.sumElement > 0) {
                const int of = kinds_.Find(kind.sumKind);
                if (of >= 0)
                    sumsOfKind_[static_cast<std::size_t>(of)].push_back(t);
            }
        }
        for (HalfState& half : halves_) {
            half.kinds.resize(n);
            half.counts.resize(n);
            half.sumValues.resize(n);
            half.sums.resize(n);
            for (std::size_t t = 0; t < n; ++t)
                if (kinds_.kinds[t].sumOf > 0)
                    half.sums[t].scale = ScaleOf(kinds_.kinds[t].sumOf);
        }
    }

    KindCheck Run(const KindProgress& progress, const KindPassOptions& options) {
        KindCheck check;
        check.records = text_.LineCount();
        const KindVisit visit = [this](int half, std::size_t row, std::string_view record, int kind) {
            Visit(halves_[static_cast<std::size_t>(half)], row, record, kind);
        };
        check.cancelled = !VisitRecordKinds(text_, matcher_, visit, progress, options);
        Join();
        check.kinds = halves_[0].kinds;
        check.unknown = halves_[0].unknown;
        check.unknownKeys = halves_[0].unknownKeys;
        if (!check.cancelled)
            Judge(check);
        return check;
    }

private:
    int ScaleOf(int element) const {
        const ElementType& type = layout_.types[static_cast<std::size_t>(element - 1)];
        return type.IsNumber() ? std::max(type.scale, 0) : 0;
    }

    std::string_view Bytes(std::string_view record, int element) const {
        const ElementSpan& span = layout_.elements[static_cast<std::size_t>(element - 1)];
        return ExtractElement(record, span.start, span.width);
    }

    // Whether the element lies wholly past the record's end (absent).
    bool PastEnd(std::string_view record, int element) const {
        const auto k = static_cast<std::size_t>(element - 1);
        return HeldOf(layout_.types[k], Bytes(record, element).size(),
                      layout_.elements[k].width) == ElementHeld::None;
    }

    // A trailer's count or sum, or a value summed: one the record holds in part does not
    // decode; a trailer's own count or sum past its record's end cannot be checked either.
    TrailerValue ValueOf(HalfState& half, std::size_t row, std::string_view record, int element) {
        const auto k = static_cast<std::size_t>(element - 1);
        DecodeCutElement(Bytes(record, element), layout_.elements[k].width, layout_.types[k],
                         layout_.codePage, half.scratch);
        TrailerValue value{static_cast<long long>(row), half.scratch.status != ValueStatus::Invalid,
                           half.scratch.status != ValueStatus::Invalid ? half.scratch.text
                                                                       : half.scratch.reason};
        return value;
    }

    void Visit(HalfState& half, std::size_t row, std::string_view record, int kind) {
        if (kind < 0) {
            Tally(half.unknown, row, 0, record.size());
            std::string key = matcher_.KeyBytes(record);
            auto known = std::find_if(half.unknownKeys.begin(), half.unknownKeys.end(),
                                      [&](const UnknownKey& k) { return k.bytes == key; });
            if (known != half.unknownKeys.end())
                ++known->records;
            else if (half.unknownKeys.size() < MaxUnknownKeys)
                half.unknownKeys.push_back({std::move(key), 1, static_cast<long long>(row)});
            return;
        }
        const auto k = static_cast<std::size_t>(kind);
        const RecordKind& own = kinds_.kinds[k];
        Tally(half.kinds[k], row, own.length, record.size());
        if (own.countElement > 0 && half.counts[k].size() < MaxTrailerValues)
            half.counts[k].push_back(ValueOf(half, row, record, own.countElement));
        if (own.sumElement > 0 && half.sumValues[k].size() < MaxTrailerValues)
            half.sumValues[k].push_back(ValueOf(half, row, record, own.sumElement));
        for (const std::size_t t : sumsOfKind_[k]) {
            // A value absent from a record (past its end) adds nothing, as it shows nothing.
            if (PastEnd(record, kinds_.kinds[t].sumOf))
                continue;
            Sum& sum = half.sums[t];
            const TrailerValue value = ValueOf(half, row, record, kinds_.kinds[t].sumOf);
            std::optional<Exact> exact = value.valid ? ExactOf(value.text) : std::nullopt;
            std::optional<__int128> units = exact ? AtScale(*exact, sum.scale) : std::nullopt;
            if (!value.valid) {
                if (sum.invalid++ == 0)
                    sum.firstInvalid = static_cast<long long>(row);
            } else if (!units || __builtin_add_overflow(sum.units, *units, &sum.units)) {
                sum.overflow = true;
            }
        }
    }

    // Puts the helper's half after the caller's, in halves_[0].
    void Join() {
        HalfState& first = halves_[0];
        const HalfState& second = halves_[1];
        for (std::size_t k = 0; k < first.kinds.size(); ++k) {
            JoinTally(first.kinds[k], second.kinds[k]);
            for (const TrailerValue& v : second.counts[k])
                if (first.counts[k].size() < MaxTrailerValues)
                    first.counts[k].push_back(v);
            for (const TrailerValue& v : second.sumValues[k])
                if (first.sumValues[k].size() < MaxTrailerValues)
                    first.sumValues[k].push_back(v);
            Sum& sum = first.sums[k];
            const Sum& later = second.sums[k];
            sum.overflow = sum.overflow || later.overflow ||
                           __builtin_add_overflow(sum.units, later.units, &sum.units);
            sum.invalid += later.invalid;
            if (sum.firstInvalid < 0)
                sum.firstInvalid = later.firstInvalid;
        }
        JoinTally(first.unknown, second.unknown);
        for (const UnknownKey& key : second.unknownKeys) {
            auto known = std::find_if(first.unknownKeys.begin(), first.unknownKeys.end(),
                                      [&](const UnknownKey& k) { return k.bytes == key.bytes; });
            if (known != first.unknownKeys.end())
                known->records += key.records;
            else if (first.unknownKeys.size() < MaxUnknownKeys)
                first.unknownKeys.push_back(key);
        }
    }

    void Judge(KindCheck& check) {
        const HalfState& all = halves_[0];
        auto fail = [&](const QString& text) { check.failures << text; };
        if (check.unknown.records > 0)
            fail(OneOrMany(check.unknown.records, "%1 record is of no kind: record %2.",
                           "%1 records are of no kind; the first is record %2.")
                     .arg(Number(static_cast<long long>(check.unknown.records)),
                          Number(check.unknown.first + 1)));
        for (std::size_t k = 0; k < check.kinds.size(); ++k) {
            const RecordKind& kind = kinds_.kinds[k];
            const KindTally& tally = check.kinds[k];
            if (kind.length > 0) {
                check.checks << QStringLiteral("%1 records are %2 bytes long.").arg(kind.name, Number(kind.length));
                if (tally.otherLength > 0)
                    fail(OneOrMany(tally.otherLength, "%1 %2 record is not %3 bytes long: record %4.",
                                   "%1 %2 records are not %3 bytes long; the first is record %4.")
                             .arg(Number(static_cast<long long>(tally.otherLength)), kind.name,
                                  Number(kind.length), Number(tally.firstOtherLength + 1)));
            }
        }
        JudgeOrder(check, kinds_.first, true);
        JudgeOrder(check, kinds_.last, false);
        for (std::size_t t = 0; t < kinds_.kinds.size(); ++t) {
            const RecordKind& kind = kinds_.kinds[t];
            if (kind.countElement > 0) {
                const int of = kinds_.Find(kind.countKind);
                const std::uint64_t records = check.kinds[static_cast<std::size_t>(of)].records;
                check.checks << QStringLiteral("%1 element %2 counts the %3 records.")
                                    .arg(kind.name, Caption(kind.countElement), kinds_.kinds[static_cast<std::size_t>(of)].name);
                for (const TrailerValue& value : all.counts[t]) {
                    const std::optional<Exact> exact = value.valid ? ExactOf(value.text) : std::nullopt;
                    const std::optional<__int128> wanted = exact ? AtScale({static_cast<__int128>(records), 0}, exact->scale) : std::nullopt;
                    if (!value.valid)
                        fail(QStringLiteral("%1 record %2: %3 does not decode (%4).")
                                 .arg(kind.name, Number(value.record + 1), Caption(kind.countElement),
                                      QString::fromStdString(value.text)));
                    else if (!exact || !wanted || exact->units != *wanted)
                        fail(OneOrMany(records, "%1 record %2: %3 says %4, but there is %5 %6 record.",
                                       "%1 record %2: %3 says %4, but there are %5 %6 records.")
                                 .arg(kind.name, Number(value.record + 1), Caption(kind.countElement),
                                      QString::fromStdString(value.text),
                                      Number(static_cast<long long>(records)),
                                      kinds_.kinds[static_cast<std::size_t>(of)].name));
                }
            }
            if (kind.sumElement > 0) {
                const Sum& sum = all.sums[t];
                const QString ofName = kinds_.kinds[static_cast<std::size_t>(kinds_.Find(kind.sumKind))].name;
                check.checks << QStringLiteral("%1 element %2 sums %3 over the %4 records.")
                                    .arg(kind.name, Caption(kind.sumElement), Caption(kind.sumOf), ofName);
                if (sum.invalid > 0)
                    fail(OneOrMany(sum.invalid, "%1 %2 value of %3 does not decode: record %4.",
                                   "%1 %2 values of %3 do not decode; the first is in record %4.")
                             .arg(Number(static_cast<long long>(sum.invalid)), ofName, Caption(kind.sumOf),
                                  Number(sum.firstInvalid + 1)));
                if (sum.overflow) {
                    fail(QStringLiteral("The sum of %1 over the %2 records is too large to check.")
                             .arg(Caption(kind.sumOf), ofName));
                    continue;
                }
                for (const TrailerValue& value : all.sumValues[t]) {
                    const std::optional<Exact> exact = value.valid ? ExactOf(value.text) : std::nullopt;
                    const int scale = exact ? std::max(exact->scale, sum.scale) : 0;
                    const std::optional<__int128> said = exact ? AtScale(*exact, scale) : std::nullopt;
                    const std::optional<__int128> made = AtScale({sum.units, sum.scale}, scale);
                    if (!value.valid)
                        fail(QStringLiteral("%1 record %2: %3 does not decode (%4).")
                                 .arg(kind.name, Number(value.record + 1), Caption(kind.sumElement),
                                      QString::fromStdString(value.text)));
                    else if (!said || !made || *said != *made)
                        fail(QStringLiteral("%1 record %2: %3 says %4, but the sum of %5 over the %6 records is %7.")
                                 .arg(kind.name, Number(value.record + 1), Caption(kind.sumElement),
                                      QString::fromStdString(value.text), Caption(kind.sumOf), ofName,
                                      QString::fromStdString(Text(sum.units, sum.scale))));
                }
            }
        }
    }

    void JudgeOrder(KindCheck& check, const QString& name, bool first) {
        const int k = kinds_.Find(name);
        if (k < 0)
            return;
        const QString& shown = kinds_.kinds[static_cast<std::size_t>(k)].name;
        check.checks << (first ? QStringLiteral("One %1 record comes first.")
                               : QStringLiteral("One %1 record comes last."))
                            .arg(shown);
        const KindTally& tally = check.kinds[static_cast<std::size_t>(k)];
        if (check.records == 0) {
            // A file without records has neither its first nor its last record: the rule fails
            // (once, for the first and the last alike being the same missing record).
            if (first || kinds_.Find(kinds_.first) != k)
                check.failures << QStringLiteral("The file holds no records; a %1 record is expected %2.")
                                      .arg(shown, first ? QStringLiteral("first") : QStringLiteral("last"));
            return;
        }
        const std::size_t row = first ? 0 : check.records - 1;
        const int at = matcher_.KindOf(text_.Line(row));
        if (tally.records != 1)
            check.failures << QStringLiteral("There are %1 %2 records; one is expected.")
                                  .arg(Number(static_cast<long long>(tally.records)), shown);
        if (at != k)
            check.failures << QStringLiteral("The %1 record (%2) is %3, not %4.")
                                  .arg(first ? QStringLiteral("first") : QStringLiteral("last"),
                                       Number(static_cast<long long>(row) + 1),
                                       at < 0 ? QStringLiteral("of no kind")
                                              : kinds_.kinds[static_cast<std::size_t>(at)].name,
                                       shown);
    }

    QString Caption(int element) const {
        const QString caption = layout_.captions.value(element - 1).trimmed();
        return caption.isEmpty() || caption == QLatin1String("?")
                   ? QStringLiteral("element %1").arg(element)
                   : caption;
    }

    const LoadedText& text_;
    const Layout& layout_;
    const RecordKinds& kinds_;
    KindMatcher matcher_;
    std::vector<std::vector<std::size_t>> sumsOfKind_; // per kind, the kinds that sum its records
    std::array<HalfState, 2> halves_;
};

} // namespace

KindCheck CheckRecordKinds(const LoadedText& text, const Layout& layout,
                           const KindProgress& progress, const KindPassOptions& options) {
    KindCheck check = KindChecker(text, layout).Run(progress, options);
    if (!check.cancelled)
        RaiseIfFileChanged(text); // its lost records were counted as zeros
    return check;
}

QString FormatKindCheck(const KindCheck& check, const Layout& layout) {
    QString out;
    out += OneOrMany(check.records, "%1 record\n", "%1 records\n").arg(Number(static_cast<long long>(check.records)));
    for (std::size_t k = 0; k < check.kinds.size(); ++k)
        out += QStringLiteral("  %1: %2\n")
                   .arg(layout.kinds.kinds[k].name, Number(static_cast<long long>(check.kinds[k].records)));
    out += QStringLiteral("  of no kind: %1\n").arg(Number(static_cast<long long>(check.unknown.records)));
    for (const UnknownKey& key : check.unknownKeys)
        out += OneOrMany(key.records, "    key %1: %2 record, record %3\n",
                         "    key %1: %2 records, the first record %3\n")
                   .arg(ShownKey(key.bytes), Number(static_cast<long long>(key.records)),
                        Number(key.first + 1));
    for (const QString& line : check.checks)
        out += QStringLiteral("Checked: %1\n").arg(line);
    if (check.cancelled)
        out += QStringLiteral("Cancelled: the counts are partial.\n");
    for (const QString& line : check.failures)
        out += QStringLiteral("Failed: %1\n").arg(line);
    if (check.Passed())
        out += QStringLiteral("Passed.\n");
    return out;
}

} // namespace lintavo
