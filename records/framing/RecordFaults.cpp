/*
 * Collects the faults found while records are cut and turns them into English sentences. Each kind
 * has a full count, but only its first KeptPerKind faults are stored, so a file with millions of
 * faults costs little memory. Append joins the lists of two stretches under the same limit, and
 * FaultReport writes the stored faults followed by totals for the kinds that ran over it.
 */
#include "records/framing/RecordFaults.h"

#include <QLocale>

#include <algorithm>
#include <numeric>

namespace lintavo {

namespace {

// The English locale groups digits the same way on every system: 1234567 becomes "1,234,567".
QString Count(std::uint64_t count) {
    return QLocale(QLocale::English).toString(static_cast<qulonglong>(count));
}

QString Bytes(std::uint64_t count) {
    return Count(count) + (count == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

// "reading stopped here, 4 records are shown."
QString Stopped(const RecordFault& fault) {
    // Fault records are numbered from 1 and the faulty one is not shown, so a fault at record 5
    // leaves 4. Number 0 would wrap around.
    const std::uint64_t shown = fault.record - 1;
    return QStringLiteral("; reading stopped here, %1 %2 shown.")
        .arg(Count(shown), shown == 1 ? QStringLiteral("record is") : QStringLiteral("records are"));
}

// The part of each kind's count line after the number.
QString KindInAll(RecordFaultKind kind) {
    switch (kind) {
    case RecordFaultKind::MissingBreak:
        return QStringLiteral("records in all have no line break after them.");
    case RecordFaultKind::SpannedSegment:
        return QStringLiteral("records in all are spanned segments.");
    default:
        return QStringLiteral("faults of this kind in all.");
    }
}

} // namespace

// Keep this list in step with FaultText, where exactly these kinds end with Stopped.
bool RecordFault::StopsReading() const {
    return kind == RecordFaultKind::BadRdw || kind == RecordFaultKind::RecordPastEnd ||
           kind == RecordFaultKind::BadBdw || kind == RecordFaultKind::BlockPastEnd ||
           kind == RecordFaultKind::RecordCrossesBlock;
}

void RecordFaults::Add(const RecordFault& fault) {
    // The old count is compared, so the count grows even when the fault itself is no longer
    // stored.
    if (counts_[Index(fault.kind)]++ < KeptPerKind)
        kept_.push_back(fault);
}

// `later` must cover what comes after this list: its faults go to the end, with record numbers and
// offsets copied unchanged.
void RecordFaults::Append(const RecordFaults& later) {
    std::array<std::uint64_t, RecordFaultKinds> kept{};
    // The number already stored per kind follows from its count, so kept_ need not be scanned.
    for (std::size_t k = 0; k < counts_.size(); ++k)
        kept[k] = std::min<std::uint64_t>(counts_[k], KeptPerKind);
    for (const RecordFault& fault : later.kept_) {
        if (kept[Index(fault.kind)] < KeptPerKind) {
            kept_.push_back(fault);
            ++kept[Index(fault.kind)];
        }
    }
    // Counts are added in full, including faults that were not stored. This comes last because
    // `kept` is worked out from the counts before the merge.
    for (std::size_t k = 0; k < counts_.size(); ++k)
        counts_[k] += later.counts_[k];
}

std::uint64_t RecordFaults::Total() const {
    // The 64-bit start value makes the sum 64-bit too; a plain 0 would add up in int.
    return std::accumulate(counts_.begin(), counts_.end(), std::uint64_t{0});
}

QString FaultText(const RecordFault& fault) {
    const QString where =
        QStringLiteral("Record %1 at byte %2: ").arg(Count(fault.record), Count(fault.offset));
    switch (fault.kind) {
    case RecordFaultKind::ShortLastRecord:
        return where + QStringLiteral("the last record is %1, not %2.")
                           .arg(Bytes(fault.found), Count(fault.expected));
    case RecordFaultKind::MissingBreak:
        return where + QStringLiteral("no line break after the record.");
    case RecordFaultKind::SpannedSegment:
        // The value is padded to four hex digits, so 256 reads 0x0100. The prefix is joined after
        // toUpper, which keeps its x small.
        return where + QStringLiteral("the record descriptor word marks a spanned segment "
                                      "(bytes 3-4 are %1, not 0); it is shown as a record.")
                           .arg(QStringLiteral("0x") + QString::number(fault.found, 16)
                                                             .toUpper()
                                                             .rightJustified(4, QLatin1Char('0')));
    case RecordFaultKind::BadRdw:
        return where +
               QStringLiteral("the record descriptor word gives length %1").arg(Count(fault.found)) +
               Stopped(fault);
    case RecordFaultKind::RecordPastEnd:
        return where + QStringLiteral("the record needs %1 but the file has only %2 left")
                           .arg(Bytes(fault.found), Count(fault.expected)) +
               Stopped(fault);
    case RecordFaultKind::BadBdw:
        // For this kind `expected` only selects the wording: any value but 0 means bytes 3-4 are
        // at fault, and 0 means the length in `found` is.
        return where +
               (fault.expected != 0
                    ? QStringLiteral("the block descriptor word's bytes 3-4 are not 0")
                    : QStringLiteral("the block descriptor word gives length %1")
                          .arg(Count(fault.found))) +
               Stopped(fault);
    case RecordFaultKind::BlockPastEnd:
        return where + QStringLiteral("the block needs %1 but the file has only %2 left")
                           .arg(Bytes(fault.found), Count(fault.expected)) +
               Stopped(fault);
    case RecordFaultKind::RecordCrossesBlock:
        return where + QStringLiteral("the record needs %1 but its block has only %2 left")
                           .arg(Bytes(fault.found), Count(fault.expected)) +
               Stopped(fault);
    }
    return where;
}

QStringList FaultReport(const RecordFaults& faults) {
    QStringList lines;
    for (const RecordFault& fault : faults.Kept())
        lines << FaultText(fault);
    // The cast needs the kinds to be numbered from 0 without gaps. A kind at or under the limit
    // gets no total, since its faults are all listed above.
    for (int k = 0; k < RecordFaultKinds; ++k) {
        const auto kind = static_cast<RecordFaultKind>(k);
        if (faults.Count(kind) > RecordFaults::KeptPerKind)
            lines << Count(faults.Count(kind)) + QLatin1Char(' ') + KindInAll(kind);
    }
    return lines;
}

} // namespace lintavo
