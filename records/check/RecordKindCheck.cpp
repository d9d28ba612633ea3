/*
 * Checks the records against the kinds a layout declares, in one pass over the file followed by a
 * judgement. The KindChecker constructor turns the layout's count, sum and hash declarations into
 * a list of checks; Run then has each record handed to Visit, which tallies it, keeps trailer
 * values and adds to sums. The pass may run in two halves, each writing only its own HalfState,
 * and Join folds the second into the first. Judge comes last because a trailer can be compared
 * only with totals of the whole file, and it is left out after a cancel. Amounts are whole numbers
 * of the smallest decimal unit, so comparisons are exact.
 */
#include "records/check/RecordKindCheck.h"

#include "records/check/CheckWords.h"
#include "records/check/ExactDecimal.h"
#include "records/cutting/RecordCutting.h"
#include "records/framing/FileChange.h"
#include "records/values/ElementDecoding.h"

#include <algorithm>
#include <array>
#include <optional>

namespace lintavo {

int KindCheck::Count(KindCheckOutcome outcome) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const KindCheckLine& l) { return l.outcome == outcome; }));
}

namespace {

// A trailer's value kept for the check: at most this many records of a checking kind.
constexpr std::size_t MaxTrailerValues = 100;

// A hash total's sum is kept modulo 10^36 while it is made (any hash total of at most that
// many digits, decimals aside, is the same modulo its own digits), so it never overflows.
const __int128 HashKept = *PowerOfTen(36);
// A modulus of 10^30 still leaves room in an __int128, which ends near 1.7 * 10^38, for JudgeTotal
// to scale it up by several decimals. It must also stay at or below the 36 digits of HashKept, or
// reducing the running sum would lose digits that are compared.
constexpr int MaxHashDigits = 30;

// A trailer's check as the pass makes it.
struct TrailerCheck {
    enum class Type { Count, Sum, Hash } type = Type::Count;
    std::size_t kind = 0;      // the trailer's kind
    // Counted from 1, as are all element numbers here, so 1 is subtracted before indexing the
    // layout's types, elements or captions.
    int element = 0;           // the trailer's element that holds the value
    int of = 0;                // Sum, Hash: the element summed ...
    // Stays -1 for a Count. AddTotal never stores a Sum or Hash with a negative kind, so those can
    // use it as an index unchecked.
    int ofKind = -1;           // ... over the records of this kind
    int scale = 0;             // Sum, Hash: the summed element's decimals
    __int128 modulus = 0;      // Hash: 10^digits of the trailer's element; 0 when too many
};

// The value of one element of a trailer record as decoded, or why it has none.
struct TrailerValue {
    long long record = 0;
    bool valid = false;
    // The decoded text when valid is true, otherwise the decoder's reason, which goes into the
    // failure message.
    std::string text;
};

// A sum of an element over the records of a kind.
struct Sum {
    // In units of the last decimal: with a scale of 2, 12.34 is held as 1234. For a hash total it
    // is reduced modulo HashKept after each addition.
    __int128 units = 0;
    // Includes the values that do not decode, but not those absent because the record ends before
    // them.
    std::uint64_t values = 0;
    std::uint64_t invalid = 0;
    long long firstInvalid = -1;
    // Once set it stays set, through Join as well, and units no longer holds the true sum.
    bool overflow = false;
};

// What one half of the pass gathers. Each half has its own, so the two threads need no lock while
// they count.
struct HalfState {
    std::vector<KindTally> kinds;
    KindTally unknown;
    std::vector<UnknownKey> unknownKeys;
    std::vector<std::vector<TrailerValue>> values; // at the trailer check's index
    std::vector<Sum> sums;                         // at the trailer check's index
    std::uint64_t blocks = 0;
    // The decoding result reused from value to value; it is per half because both threads decode
    // at the same time.
    DecodedValue scratch;
};

// Rows must arrive in ascending order within a half, since the first one seen is kept as the
// first. A length of 0 means none is declared, and then no record counts as having another length.
void Tally(KindTally& tally, std::size_t row, long long length, std::size_t recordLength) {
    if (tally.records++ == 0)
        tally.first = static_cast<long long>(row);
    if (length > 0 && static_cast<long long>(recordLength) != length && tally.otherLength++ == 0)
        tally.firstOtherLength = static_cast<long long>(row);
}

// The rows of `later` must all come after those of `earlier`: its first rows are taken only where
// `earlier` has none, which a negative number marks.
void JoinTally(KindTally& earlier, const KindTally& later) {
    earlier.records += later.records;
    earlier.otherLength += later.otherLength;
    if (earlier.first < 0)
        earlier.first = later.first;
    if (earlier.firstOtherLength < 0)
        earlier.firstOtherLength = later.firstOtherLength;
}

// Serves a single Run: the halves are sized in the constructor, filled by the pass and never
// cleared, so a second Run would add to the first one's counts.
class KindChecker {
public:
    KindChecker(const LoadedText& text, const Layout& layout)
        : text_(text), layout_(layout), kinds_(layout.kinds), matcher_(layout) {
        const std::size_t n = kinds_.kinds.size();
        sumsOfKind_.resize(n);
        // The order in which checks are added here, by kind and then count, sum, hash, is the
        // order in which Judge reports them.
        for (std::size_t t = 0; t < n; ++t) {
            const RecordKind& kind = kinds_.kinds[t];
            if (kind.countElement > 0) {
                checks_.push_back({TrailerCheck::Type::Count, t, kind.countElement});
                // Blocks are looked for only when some count needs them and the format has block
                // descriptor words; otherwise Visit skips that test for every record.
                blocks_ = blocks_ || (kind.countScope == CountScope::Blocks &&
                                      layout.records.kind == RecordFormatKind::Bdw);
            }
            if (kind.sumElement > 0)
                AddTotal(TrailerCheck::Type::Sum, t, kind.sumElement, kind.sumOf, kind.sumKind);
            if (kind.hashElement > 0)
                AddTotal(TrailerCheck::Type::Hash, t, kind.hashElement, kind.hashOf, kind.hashKind);
        }
        checksOfKind_.resize(n);
        // Groups the checks by the kind that holds the value, so Visit goes straight to those of
        // the record's kind. AddTotal has already grouped the sums by the kind they are made over.
        for (std::size_t c = 0; c < checks_.size(); ++c)
            checksOfKind_[checks_[c].kind].push_back(c);
        // Both halves get their full size before the pass, because Visit indexes these vectors by
        // kind and by check without growing them.
        for (HalfState& half : halves_) {
            half.kinds.resize(n);
            half.values.resize(checks_.size());
            half.sums.resize(checks_.size());
        }
    }

    KindCheck Run(const KindProgress& progress, const KindPassOptions& options) {
        KindCheck check;
        check.records = text_.LineCount();
        // The half number picks the state to write to, which keeps the two threads apart. The kind
        // is an index into the layout's kinds, or negative when the record matches none.
        const KindVisit visit = [this](int half, std::size_t row, std::string_view record, int kind) {
            Visit(halves_[static_cast<std::size_t>(half)], row, record, kind);
        };
        check.cancelled = !VisitRecordKinds(text_, matcher_, visit, progress, options);
        // Joined even after a cancel, so that the partial counts cover what both halves had read.
        // Judging them would give false failures, so then the lines stay empty.
        Join();
        check.kinds = halves_[0].kinds;
        check.unknown = halves_[0].unknown;
        check.unknownKeys = halves_[0].unknownKeys;
        check.blocks = halves_[0].blocks;
        if (!check.cancelled)
            Judge(check);
        return check;
    }

private:
    // Adds a sum or hash total over the records of the kind named `ofName`. A name that no kind
    // has adds no check.
    void AddTotal(TrailerCheck::Type type, std::size_t t, int element, int of, const QString& ofName) {
        TrailerCheck check{type, t, element, of, kinds_.Find(ofName)};
        if (check.ofKind < 0)
            return;
        const ElementType& summed = layout_.types[static_cast<std::size_t>(of - 1)];
        // A negative scale is treated as 0, as is an element that is not a number, so sums are
        // then kept in whole units.
        check.scale = summed.IsNumber() ? std::max(summed.scale, 0) : 0;
        if (type == TrailerCheck::Type::Hash) {
            const ElementType& own = layout_.types[static_cast<std::size_t>(element - 1)];
            // The number of digits comes from the trailer element's type or, where the type gives
            // none, from the element's width. Ten digits give a modulus of 10^10, so only the last
            // ten digits of the sum are compared.
            const int digits = own.IsNumber() && own.digits > 0
                                   ? own.digits
                                   : layout_.elements[static_cast<std::size_t>(element - 1)].width;
            check.modulus = digits <= MaxHashDigits ? *PowerOfTen(digits) : 0;
        }
        // The size before the push is the index the new check is about to get, so this line has to
        // stay ahead of the push_back.
        sumsOfKind_[static_cast<std::size_t>(check.ofKind)].push_back(checks_.size());
        checks_.push_back(check);
    }

    // The result can be shorter than the element's width when the record ends early; PastEnd and
    // ValueOf pass the full width along so that this can be told.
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
        // A value that decodes with a warning is used like any other; only an Invalid status rules
        // it out.
        const bool valid = half.scratch.status != ValueStatus::Invalid;
        return {static_cast<long long>(row), valid, valid ? half.scratch.text : half.scratch.reason};
    }

    // Whether record `row` opens a block: its bytes start after a BDW and an RDW.
    bool OpensBlock(std::size_t row) const {
        const char* base = text_.Text().data();
        // The distance from where the record's framing begins to its data: an RDW alone takes 4
        // bytes, a BDW and an RDW take 4 + 4 = 8. This holds only for the bdw format, which is why
        // blocks_ is tested first.
        return text_.Line(row).data() - (base + text_.LineStart(row)) >= 8;
    }

    // Called once per record, possibly on two threads at once, so it may change nothing but
    // `half`; the checks and the index lists are only read here.
    void Visit(HalfState& half, std::size_t row, std::string_view record, int kind) {
        // Stands before the return for records of no kind, so a block that opens with such a
        // record is counted too.
        if (blocks_ && OpensBlock(row))
            ++half.blocks;
        if (kind < 0) {
            Tally(half.unknown, row, 0, record.size());
            std::string key = matcher_.KeyBytes(record);
            // A linear search is enough because the list never grows past MaxUnknownKeys. When it
            // is full, a new key is left out, but its record is already in the tally of unknown
            // records.
            auto known = std::find_if(half.unknownKeys.begin(), half.unknownKeys.end(),
                                      [&](const UnknownKey& k) { return k.bytes == key; });
            if (known != half.unknownKeys.end())
                ++known->records;
            else if (half.unknownKeys.size() < MaxUnknownKeys)
                half.unknownKeys.push_back({std::move(key), 1, static_cast<long long>(row)});
            return;
        }
        const auto k = static_cast<std::size_t>(kind);
        Tally(half.kinds[k], row, kinds_.kinds[k].length, record.size());
        // A kind can hold trailer values and also be summed over, so both loops run for the same
        // record. Trailer values beyond MaxTrailerValues are not kept and therefore not judged.
        for (const std::size_t c : checksOfKind_[k])
            if (half.values[c].size() < MaxTrailerValues)
                half.values[c].push_back(ValueOf(half, row, record, checks_[c].element));
        for (const std::size_t c : sumsOfKind_[k]) {
            const TrailerCheck& total = checks_[c];
            // A value absent from a record (past its end) adds nothing, as it shows nothing.
            if (PastEnd(record, total.of))
                continue;
            Sum& sum = half.sums[c];
            // Counted before decoding, so that the number of values in the report includes those
            // that turn out invalid.
            ++sum.values;
            const TrailerValue value = ValueOf(half, row, record, total.of);
            const std::optional<ExactDecimal> exact = value.valid ? ExactOf(value.text) : std::nullopt;
            const std::optional<__int128> units = exact ? UnitsAtScale(*exact, total.scale) : std::nullopt;
            // An invalid value adds nothing to the sum but is counted, and its first row kept;
            // JudgeTotal then fails the total while still showing what the other values sum to.
            if (!value.valid) {
                if (sum.invalid++ == 0)
                    sum.firstInvalid = static_cast<long long>(row);
            } else if (!units || __builtin_add_overflow(sum.units, *units, &sum.units)) {
                // Reached when the value cannot be expressed at the sum's scale or the addition
                // does not fit in an __int128.
                sum.overflow = true;
            } else if (total.type == TrailerCheck::Type::Hash) {
                // 10^36 is a multiple of every modulus used, at most 10^30, so this reduction
                // leaves the compared digits unchanged while keeping the running sum small.
                sum.units = Modulo(sum.units, HashKept);
            }
        }
    }

    // Puts the helper's half after the caller's, in halves_[0].
    void Join() {
        HalfState& first = halves_[0];
        const HalfState& second = halves_[1];
        for (std::size_t k = 0; k < first.kinds.size(); ++k)
            JoinTally(first.kinds[k], second.kinds[k]);
        for (std::size_t c = 0; c < checks_.size(); ++c) {
            // The caller's values are already in place, so appending the helper's keeps file
            // order, and the cap leaves the first MaxTrailerValues of the whole file.
            for (const TrailerValue& v : second.values[c])
                if (first.values[c].size() < MaxTrailerValues)
                    first.values[c].push_back(v);
            Sum& sum = first.sums[c];
            const Sum& later = second.sums[c];
            // The addition is skipped once either half has overflowed. For hash totals each half
            // lies below 10^36, so their sum fits and is reduced once more.
            sum.overflow = sum.overflow || later.overflow ||
                           __builtin_add_overflow(sum.units, later.units, &sum.units);
            if (!sum.overflow && checks_[c].type == TrailerCheck::Type::Hash)
                sum.units = Modulo(sum.units, HashKept);
            sum.values += later.values;
            sum.invalid += later.invalid;
            if (sum.firstInvalid < 0)
                sum.firstInvalid = later.firstInvalid;
        }
        first.blocks += second.blocks;
        JoinTally(first.unknown, second.unknown);
        // A key found in both halves keeps the first row of the earlier one and adds up the
        // records. A key that is appended was not met in the first half, since that half leaves
        // keys out only when its list is full, and then nothing is appended here either.
        for (const UnknownKey& key : second.unknownKeys) {
            auto known = std::find_if(first.unknownKeys.begin(), first.unknownKeys.end(),
                                      [&](const UnknownKey& k) { return k.bytes == key.bytes; });
            if (known != first.unknownKeys.end())
                known->records += key.records;
            else if (first.unknownKeys.size() < MaxUnknownKeys)
                first.unknownKeys.push_back(key);
        }
    }

    // Every verdict goes through here, which keeps the failures list in step with the Failed
    // lines.
    static void Say(KindCheck& check, KindCheckOutcome outcome, const QString& text) {
        check.lines.push_back({outcome, text});
        if (outcome == KindCheckOutcome::Failed)
            check.failures << text;
    }
    static void Say(KindCheck& check, bool passed, const QString& text) {
        Say(check, passed ? KindCheckOutcome::Passed : KindCheckOutcome::Failed, text);
    }

    // Reads the joined totals, so it must run after Join. Lines on unknown records and record
    // lengths do not add to `declared`, which is how the summary can tell that the layout declares
    // no count, sum, first or last check.
    void Judge(KindCheck& check) {
        if (check.unknown.records > 0)
            Say(check, false,
                OneOrMany(static_cast<long long>(check.unknown.records), "%1 record is of no kind: record %2.",
                          "%1 records are of no kind; the first is record %2.")
                    .arg(GroupedNumber(check.unknown.records), GroupedNumber(check.unknown.first + 1)));
        for (std::size_t k = 0; k < check.kinds.size(); ++k) {
            const RecordKind& kind = kinds_.kinds[k];
            const KindTally& tally = check.kinds[k];
            if (kind.length <= 0)
                continue;
            ++check.lengthChecks;
            // A kind with a declared length but no records passes, with "all 0" in its line.
            if (tally.otherLength > 0)
                Say(check, false,
                    OneOrMany(static_cast<long long>(tally.otherLength), "%1 %2 record is not %3 bytes long: record %4.",
                              "%1 %2 records are not %3 bytes long; the first is record %4.")
                        .arg(GroupedNumber(tally.otherLength), kind.name, GroupedNumber(kind.length),
                             GroupedNumber(tally.firstOtherLength + 1)));
            else
                Say(check, true, QStringLiteral("%1 records are %2 bytes long: all %3.")
                                     .arg(kind.name, GroupedNumber(kind.length), GroupedNumber(tally.records)));
        }
        JudgeOrder(check, kinds_.first, true);
        JudgeOrder(check, kinds_.last, false);
        for (std::size_t c = 0; c < checks_.size(); ++c) {
            const TrailerCheck& trailer = checks_[c];
            ++check.declared;
            const std::vector<TrailerValue>& values = halves_[0].values[c];
            const RecordKind& kind = kinds_.kinds[trailer.kind];
            // With no trailer record there is nothing to compare, so the check is reported as not
            // made and does not count as a failure. It is still counted as declared.
            if (values.empty()) {
                Say(check, KindCheckOutcome::NotChecked,
                    QStringLiteral("%1: there is no %2 record to check it in.")
                        .arg(Caption(trailer.element), kind.name));
                continue;
            }
            if (trailer.type == TrailerCheck::Type::Count)
                JudgeCount(check, kind, trailer, values);
            else
                JudgeTotal(check, kind, trailer, halves_[0].sums[c], values);
        }
    }

    // What the count counts ("DTL-REC records", "blocks") and how many there are; nothing when
    // it cannot be counted (`why` then says why).
    std::optional<std::uint64_t> Counted(const KindCheck& check, const RecordKind& kind,
                                         QString& what, QString& why) const {
        switch (kind.countScope) {
        // Adds up the tallies of the named kinds: 40 records of one and 2 of another are counted
        // as 42.
        case CountScope::Kinds: {
            std::uint64_t records = 0;
            QStringList names;
            for (const QString& name : kind.countKinds) {
                const int of = kinds_.Find(name);
                records += check.kinds[static_cast<std::size_t>(of)].records;
                names << kinds_.kinds[static_cast<std::size_t>(of)].name;
            }
            what = ListedWords(names) + QStringLiteral(" records");
            return records;
        }
        // This is the record count of the file, so records of no kind are included.
        case CountScope::All:
            what = QStringLiteral("all records");
            return check.records;
        // Takes away all records of the first and last kinds, however many there are: 10 records
        // with 1 header and 1 trailer leave 8. Records of no kind stay in the count.
        case CountScope::AllButFirstLast: {
            std::uint64_t records = check.records;
            QStringList names;
            for (const QString& name : {kinds_.first, kinds_.last}) {
                const int k = kinds_.Find(name);
                // The name test also keeps a kind that is declared both first and last from being
                // subtracted twice.
                if (k < 0 || names.contains(kinds_.kinds[static_cast<std::size_t>(k)].name))
                    continue;
                names << kinds_.kinds[static_cast<std::size_t>(k)].name;
                records -= check.kinds[static_cast<std::size_t>(k)].records;
            }
            what = names.isEmpty() ? QStringLiteral("all records (no First or Last kind is declared)")
                                   : QStringLiteral("records other than %1").arg(ListedWords(names));
            return records;
        }
        case CountScope::Blocks:
            if (layout_.records.kind != RecordFormatKind::Bdw) {
                why = QStringLiteral("the records are not in blocks (only records of the bdw "
                                     "format are: a block descriptor word before each block)");
                return std::nullopt;
            }
            what = QStringLiteral("blocks");
            return check.blocks;
        }
        return std::nullopt;
    }

    // The count is made once and every kept trailer record is held against it, so with several
    // trailers each must state the same full count.
    void JudgeCount(KindCheck& check, const RecordKind& kind, const TrailerCheck& trailer,
                    const std::vector<TrailerValue>& values) {
        QString what, why;
        const std::optional<std::uint64_t> counted = Counted(check, kind, what, why);
        if (!counted) {
            Say(check, KindCheckOutcome::NotChecked,
                QStringLiteral("%1 of %2 counts blocks, but %3.").arg(Caption(trailer.element), kind.name, why));
            return;
        }
        for (const TrailerValue& value : values) {
            const QString where = QStringLiteral("%1 record %2: %3")
                                      .arg(kind.name, GroupedNumber(value.record + 1), Caption(trailer.element));
            if (!value.valid) {
                Say(check, false, QStringLiteral("%1 does not decode (%2); %3 counted %4.")
                                      .arg(where, QString::fromStdString(value.text), what, GroupedNumber(*counted)));
                continue;
            }
            const std::optional<ExactDecimal> exact = ExactOf(value.text);
            // The count is raised to the decimals of the trailer's value before comparing: 12
            // against "12.00" becomes 1200 against 1200. A value that is not an exact number, or a
            // count that cannot be scaled, fails the check.
            const std::optional<__int128> wanted =
                exact ? UnitsAtScale({static_cast<__int128>(*counted), 0}, exact->scale) : std::nullopt;
            Say(check, exact && wanted && exact->units == *wanted,
                QStringLiteral("%1 says %2, %3 counted %4.")
                    .arg(where, SaidNumber(value.text), what, GroupedNumber(*counted)));
        }
    }

    // Writes one line per trailer record. The tests go from what prevents a comparison, such as
    // too many digits or values that do not decode, to the comparison itself, and the first that
    // applies decides the line.
    void JudgeTotal(KindCheck& check, const RecordKind& kind, const TrailerCheck& trailer,
                    const Sum& sum, const std::vector<TrailerValue>& values) {
        const bool hash = trailer.type == TrailerCheck::Type::Hash;
        const QString ofName = kinds_.kinds[static_cast<std::size_t>(trailer.ofKind)].name;
        const QString summed = QStringLiteral("the sum of %1 over %2 %3 %4")
                                   .arg(Caption(trailer.of), GroupedNumber(sum.values), ofName,
                                        OneOrMany(static_cast<long long>(sum.values), "record", "records"));
        // The modulus is a 1 followed by zeros, so its text length less one is the number of
        // digits: 10^10 is written with 11 characters and gives 10. For a modulus of 0 this text
        // is never shown, as the loop leaves earlier.
        const QString kept = hash ? QStringLiteral(" kept to %1 digits").arg(DecimalText(trailer.modulus, 0).size() - 1)
                                  : QString();
        for (const TrailerValue& value : values) {
            const QString where = QStringLiteral("%1 record %2: %3")
                                      .arg(kind.name, GroupedNumber(value.record + 1), Caption(trailer.element));
            if (hash && trailer.modulus == 0) {
                Say(check, KindCheckOutcome::NotChecked,
                    QStringLiteral("%1 has more digits than a hash total can be checked to (%2).")
                        .arg(where)
                        .arg(MaxHashDigits));
                continue;
            }
            if (!value.valid) {
                Say(check, false, QStringLiteral("%1 does not decode (%2).")
                                      .arg(where, QString::fromStdString(value.text)));
                continue;
            }
            const QString says = QStringLiteral("%1 says %2").arg(where, QString::fromStdString(value.text));
            if (sum.invalid > 0) {
                Say(check, false,
                    QStringLiteral("%1, but %2 cannot be made: %3 (the other values sum to %4).")
                        .arg(says, summed,
                             OneOrMany(static_cast<long long>(sum.invalid), "%1 value does not decode, in record %2",
                                       "%1 values do not decode, the first in record %2")
                                 .arg(GroupedNumber(sum.invalid), GroupedNumber(sum.firstInvalid + 1)),
                             QString::fromStdString(DecimalText(sum.units, trailer.scale))));
                continue;
            }
            if (sum.overflow) {
                Say(check, false, QStringLiteral("%1, but %2 is too large to check.").arg(says, summed));
                continue;
            }
            const std::optional<ExactDecimal> exact = ExactOf(value.text);
            // The larger of the two scales is used so that neither side loses decimals: a trailer
            // of 12.5 and a sum of 12.50 are both compared as 1250.
            const int scale = exact ? std::max(exact->scale, trailer.scale) : trailer.scale;
            // Starts as the sum at its own scale, so the message can still show it when the
            // comparison cannot be made. madeScale changes only after both sides have been
            // rescaled, because it must match the units in `made`.
            __int128 said = 0, made = sum.units;
            int madeScale = trailer.scale;
            bool compared = exact && Rescale(*exact, scale, said) &&
                            Rescale({sum.units, trailer.scale}, scale, made);
            if (compared)
                madeScale = scale;
            if (compared && hash) {
                // The digits are kept, whatever the point: the modulus at the common scale.
                __int128 modulus = 0;
                // The modulus counts digits at the trailer's own scale, so it is scaled up with
                // the trailer's value. A trailer of 4 digits and no decimals, against a sum of
                // 123456.00, gives 10^4 * 100 = 10^6; 12345600 modulo that is 345600, which equals
                // a trailer of 3456 scaled by 100.
                compared = Rescale({trailer.modulus, 0}, scale - exact->scale, modulus);
                if (compared) {
                    said = Modulo(said, modulus);
                    made = Modulo(made, modulus);
                }
            }
            Say(check, compared && said == made,
                QStringLiteral("%1, %2%3 is %4.")
                    .arg(says, summed, kept,
                         QString::fromStdString(DecimalText(made, madeScale))));
        }
    }

    // `value` at `scale` decimals into `units`; false on overflow.
    static bool Rescale(ExactDecimal value, int scale, __int128& units) {
        const std::optional<__int128> at = UnitsAtScale(value, scale);
        // On failure `units` keeps its value; JudgeTotal relies on this to go on showing the
        // unscaled sum.
        if (at)
            units = *at;
        return at.has_value();
    }

    // Judges two things, that the kind has exactly one record and that this record stands at the
    // given end. Each can fail with its own line, and the passing line is written only when both
    // hold. A name that no kind has means that no such rule is declared.
    void JudgeOrder(KindCheck& check, const QString& name, bool first) {
        const int k = kinds_.Find(name);
        if (k < 0)
            return;
        ++check.declared;
        const QString& shown = kinds_.kinds[static_cast<std::size_t>(k)].name;
        const QString place = first ? QStringLiteral("first") : QStringLiteral("last");
        const KindTally& tally = check.kinds[static_cast<std::size_t>(k)];
        if (check.records == 0) {
            // A file without records has neither its first nor its last record: the rule fails
            // (once, for the first and the last alike being the same missing record).
            if (first || kinds_.Find(kinds_.first) != k)
                Say(check, false, QStringLiteral("The file holds no records; a %1 record is expected %2.")
                                      .arg(shown, place));
            return;
        }
        // A file without records has returned above, so subtracting 1 cannot wrap. The record at
        // that end is matched again here to learn its kind.
        const std::size_t row = first ? 0 : check.records - 1;
        const int at = matcher_.KindOf(text_.Line(row));
        if (tally.records != 1)
            Say(check, false, QStringLiteral("There are %1 %2 records; one is expected.")
                                  .arg(GroupedNumber(tally.records), shown));
        if (at != k)
            Say(check, false, QStringLiteral("The %1 record (%2) is %3, not %4.")
                                  .arg(place, GroupedNumber(static_cast<long long>(row) + 1),
                                       at < 0 ? QStringLiteral("of no kind")
                                              : kinds_.kinds[static_cast<std::size_t>(at)].name,
                                       shown));
        if (tally.records == 1 && at == k)
            Say(check, true, QStringLiteral("The %1 record (%2) is %3, the only one.")
                                 .arg(place, GroupedNumber(static_cast<long long>(row) + 1), shown));
    }

    // An element without a caption, or with "?" for one, is called by its number, so element 3
    // reads "element 3".
    QString Caption(int element) const {
        const QString caption = layout_.captions.value(element - 1).trimmed();
        return caption.isEmpty() || caption == QLatin1String("?")
                   ? QStringLiteral("element %1").arg(element)
                   : caption;
    }

    // These are references, so the text and the layout must outlive the checker.
    const LoadedText& text_;
    const Layout& layout_;
    const RecordKinds& kinds_;
    // Used by both threads during the pass, since Visit asks it for the key bytes of unknown
    // records.
    KindMatcher matcher_;
    // Complete once the constructor ends. A check's index here is also its index in the values and
    // sums of each half, so the list must not be reordered afterwards.
    std::vector<TrailerCheck> checks_;
    std::vector<std::vector<std::size_t>> checksOfKind_; // per kind, the checks its records hold
    std::vector<std::vector<std::size_t>> sumsOfKind_;   // per kind, the sums over its records
    bool blocks_ = false;                                // whether blocks are counted
    // The first is the caller's half and the second the helper's; after Join the first holds the
    // totals of both.
    std::array<HalfState, 2> halves_;
};

} // namespace

// The checker lives only for this call, and the returned check holds the counts, lines and
// failures.
KindCheck CheckRecordKinds(const LoadedText& text, const Layout& layout,
                           const KindProgress& progress, const KindPassOptions& options) {
    KindCheck check = KindChecker(text, layout).Run(progress, options);
    if (!check.cancelled)
        RaiseIfFileChanged(text); // its lost records were counted as zeros
    return check;
}

} // namespace lintavo
