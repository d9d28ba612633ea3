/*
 * Turns the items parsed from a copybook into a byte layout: elements, list rows, DEPENDING ON
 * tables and, when asked for, record kinds. The reading functions at the end get tokens from a
 * file or a text, make items of them and pass both paths into the same builder. The builder picks
 * the record or records, has one CopybookPlacer measure them all before it places any, then
 * filters, captions and moves the placed elements into the result. Problems from every stage
 * gather in the caller's one vector. A stop before placing still returns a layout, with the record
 * names filled but no rows or elements.
 */
#include "store/copybook/CopybookLayout.h"

#include "platform/CodePage.h"
#include "store/copybook/CopybookKindChecks.h"
#include "store/copybook/CopybookKinds.h"
#include "store/copybook/CopybookPlacer.h"

#include <QHash>

#include <algorithm>

namespace lintavo {

namespace {

// What a record of the format is, for the problem of one too long.
QString RecordHolds(RecordFormatKind format) {
    // Each text completes "past the N bytes ..." in Measured, so it has to agree with the number
    // MaxRecordLengthOf gives for the same format.
    switch (format) {
    case RecordFormatKind::Rdw:
    case RecordFormatKind::Bdw:
        return QStringLiteral("a record holds after its RDW (32760 with it)");
    case RecordFormatKind::Lines:
        return QStringLiteral("a line holds");
    default:
        return QStringLiteral("a fixed-length record holds");
    }
}

using PendingElement = CopybookPlacer::PendingElement;

// Occurrences 2 and 3 give "(2,3)"; an item outside any table has no subscripts and gets no
// parentheses.
QString Subscripts(const std::vector<int>& subscripts) {
    if (subscripts.empty())
        return {};
    QStringList parts;
    for (int s : subscripts)
        parts << QString::number(s);
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Each element's caption: its name and occurrence, with as many enclosing names before it,
// joined by '.', as make it unique. FILLER stays FILLER.
void MakeCaptions(std::vector<PendingElement>& pending) {
    // How many names of the chain each caption shows, counted from the innermost; 1 is the item's
    // own name.
    std::vector<int> depth(pending.size(), 1);
    std::vector<QString> subscripts(pending.size());
    for (std::size_t i = 0; i < pending.size(); ++i)
        subscripts[i] = Subscripts(pending[i].subscripts);
    const auto caption = [&](std::size_t i) {
        const QStringList& chain = pending[i].chain;
        const int d = std::min<int>(depth[i], static_cast<int>(chain.size()));
        return chain.mid(chain.size() - d).join(QLatin1Char('.')) + subscripts[i];
    };
    // Each pass makes every caption once; the names repeated get one more enclosing name.
    std::vector<QString> captions(pending.size());
    // Two AMOUNT items under groups A and B both count 2 in the first pass, go to depth 2 and
    // become A.AMOUNT and B.AMOUNT in the next. Subscripts are part of the counted caption, so
    // AMOUNT(1) and AMOUNT(2) do not clash. The loop ends because a depth only grows and stops at
    // its chain's length; captions still equal there stay equal.
    for (bool changed = true; changed;) {
        changed = false;
        QHash<QString, int> counts;
        counts.reserve(static_cast<qsizetype>(pending.size()));
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].filler)
                continue;
            captions[i] = caption(i);
            ++counts[captions[i]];
        }
        // Depths change only after every caption is counted, so all the elements sharing a caption
        // are deepened in the same pass.
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].filler || counts.value(captions[i]) < 2 ||
                depth[i] >= static_cast<int>(pending[i].chain.size()))
                continue;
            ++depth[i];
            changed = true;
        }
    }
    for (std::size_t i = 0; i < pending.size(); ++i)
        pending[i].element.caption =
            pending[i].filler ? QStringLiteral("FILLER") : std::move(captions[i]);
}

// Measures the records to read before any element is made: true when each fits a record of
// `format` and all together make at most MaxCopybookElements elements; else the item that passes
// a limit is said.
bool Measured(CopybookPlacer& builder, const CopybookItems& items,
              const std::vector<std::size_t>& read, RecordFormatKind format,
              std::vector<CopybookProblem>& problems) {
    // Runs over all the records read: two of 60,000 elements each pass alone, but the second
    // brings the sum to 120,000 and is refused.
    long long elements = 0;
    for (std::size_t r : read) {
        const CopybookPlacer::Measure measure = builder.MeasureRecord(r);
        if (measure.tooLong) {
            const CopybookItem& item = items.items[*measure.tooLong];
            problems.push_back(
                {item.file, item.line,
                 QStringLiteral("%1 ends at byte %2, past the %3 bytes %4; nothing is placed")
                     .arg(item.name, QString::number(measure.tooLongEnd),
                          QString::number(MaxRecordLengthOf(format)), RecordHolds(format))});
            return false;
        }
        elements += measure.elements;
        if (measure.tooMany || elements > MaxCopybookElements) {
            // The item named is the one the placer stopped at, or the record's 01 level when only
            // the sum over the records passed the limit.
            const CopybookItem& item = items.items[measure.tooMany.value_or(r)];
            problems.push_back(
                {item.file, item.line,
                 QStringLiteral("%1 makes %2 elements, more than the %3 a layout "
                                "is made with; nothing is placed")
                     .arg(item.name,
                          elements >= CopybookPlacer::Bound ? QStringLiteral("too many")
                                                            : QString::number(elements),
                          QString::number(MaxCopybookElements))});
            return false;
        }
    }
    return true;
}

} // namespace

// DBCS code pages count as big-endian too, along with the EBCDIC ones.
ByteOrder Comp5OrderOf(int codePage) {
    return IsEbcdic(codePage) || IsDbcsCodePage(codePage) ? ByteOrder::Big : ByteOrder::Little;
}

long long MaxRecordLengthOf(RecordFormatKind format) {
    // The larger limit is also the greatest 32-bit int, which matters because the layout keeps
    // record lengths as int.
    return format == RecordFormatKind::Rdw || format == RecordFormatKind::Bdw ? 32'756
                                                                              : 2'147'483'647;
}

CopybookLayout BuildCopybookLayout(const CopybookItems& items, const CopybookOptions& options,
                                   std::vector<CopybookProblem>& problems) {
    CopybookLayout layout;
    // Kept in the order of items.roots, so that a position found in the names below is also a
    // position in the roots.
    for (std::size_t root : items.roots)
        layout.recordNames << items.items[root].name;
    if (items.roots.empty()) {
        problems.push_back({QString(), 0, QStringLiteral("the copybook describes no record (no "
                                                         "01 level)")});
        return layout;
    }
    std::size_t root = items.roots.front();
    if (!options.record.isEmpty()) {
        // Only the option is upper-cased; the item names are compared as they stand. Where a name
        // is repeated, the first 01 level bearing it is taken.
        const qsizetype at = layout.recordNames.indexOf(options.record.toUpper());
        if (at < 0) {
            problems.push_back({items.items[root].file, 0,
                                QStringLiteral("no 01 level is named %1 (the records: %2)")
                                    .arg(options.record.toUpper(),
                                         layout.recordNames.join(QStringLiteral(", ")))});
            return layout;
        }
        root = items.roots[static_cast<std::size_t>(at)];
    } else if (items.roots.size() > 1 && !options.everyRecord) {
        // Reading goes on after this message, with the first record. Asking for every record or
        // naming one avoids it.
        const CopybookItem& first = items.items[root];
        problems.push_back({first.file, first.line,
                            QStringLiteral("%1 records (01 levels): %2; the first, %3, is read (%4)")
                                .arg(items.roots.size())
                                .arg(layout.recordNames.join(QStringLiteral(", ")), first.name,
                                     options.choicesInWindow
                                         ? QStringLiteral("the Record box reads another, or "
                                                          "every one as record kinds")
                                         : QStringLiteral("--record NAME reads another, "
                                                          "--kinds every one")),
                            true});
    }
    // With everyRecord this is still the first or the named record, though all of them are read.
    layout.recordName = items.items[root].name;
    CopybookPlacer builder(items, options, problems);
    const std::vector<std::size_t> read =
        options.everyRecord ? items.roots : std::vector<std::size_t>{root};
    // Has to come before any PlaceRecord call, so that a record too long or with too many elements
    // is refused before its elements are made.
    if (!Measured(builder, items, read, options.format, problems))
        return layout;
    for (std::size_t r : read) {
        const int length = builder.PlaceRecord(r);
        layout.recordLengths.emplace_back(r, length);
        // The records share one area, so the longest sets the length: records of 80 and 120 bytes
        // give 120.
        layout.recordLength = std::max(layout.recordLength, length);
    }
    layout.rows = std::move(builder.rows);
    // The shown elements, then the hidden ones of the alternatives picked as kinds; the
    // OCCURS ... DEPENDING ON tables, counted over every placed item, renumbered to match.
    const std::vector<std::size_t> kept = KeptAlternativeItems(items, options, problems);
    std::vector<PendingElement> elements;
    elements.reserve(builder.pending.size());
    // Maps a placed element's index to its number in the result, from 1; 0 means it was left out.
    std::vector<int> number(builder.pending.size(), 0);
    // With A shown, B hidden but kept and C shown, the passes give A, C, B, and `number` becomes
    // 1, 3, 2. The shown elements thus keep the numbers they would have without any kinds.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < builder.pending.size(); ++i) {
            PendingElement& p = builder.pending[i];
            if (!p.hidden ? pass == 0 : pass == 1 && KeptHidden(items, p.items, kept)) {
                elements.push_back(std::move(p));
                number[i] = static_cast<int>(elements.size());
            }
        }
    // Done after the filtering, so a name repeated only in a dropped alternative does not lengthen
    // a caption, and before the loop below moves the elements out.
    MakeCaptions(elements);
    layout.elements.reserve(elements.size());
    layout.rows.reserve(layout.rows.size() + items.asides.size());
    for (PendingElement& p : elements) {
        // Both vectors grow together: elementItems[i] belongs to elements[i].
        layout.elements.push_back(std::move(p.element));
        layout.elementItems.push_back(std::move(p.items));
    }
    // Shown elements keep their order, so a table's shown elements stay one run.
    for (OdoTable table : builder.odoTables) {
        // The placer's numbers count from 1 over all placed elements, hence the subtraction. Each
        // is replaced by its new number, and a table whose count, first or last element was left
        // out is dropped.
        table.countElement = number[static_cast<std::size_t>(table.countElement) - 1];
        table.firstElement = number[static_cast<std::size_t>(table.firstElement) - 1];
        table.lastElement = number[static_cast<std::size_t>(table.lastElement) - 1];
        if (table.countElement > 0 && table.firstElement > 0 && table.lastElement > 0)
            layout.odoTables.push_back(table);
    }
    layout.odoAtMax = options.odoAtMax;
    if (options.everyRecord || !options.kindFrom.isEmpty()) {
        // Needs the elements, their items and the record lengths already in the layout; the checks
        // then run on a layout that has its kinds.
        layout.kinds = BuildCopybookKinds(items, options, layout, problems);
        ProposeKindChecks(layout, problems);
    }
    for (std::size_t i = 0; i < items.asides.size(); ++i) {
        const CopybookItem& aside = items.asides[i];
        // The values follow the field order of CopybookRow: start and length are 0 because these
        // entries take no storage, and the last one marks the row hidden.
        CopybookRow row{aside.level, aside.name, 0, 0, {}, {}, {}, {}, true};
        // Owner and value go into one arg call, so a "%1" inside a VALUE literal is not taken for
        // a placeholder.
        row.notes = aside.level == 88
                        ? QStringLiteral("condition of %1: VALUE %2")
                              .arg(items.asideOwners[i], aside.value)
                        : QStringLiteral("RENAMES %1").arg(aside.renames);
        layout.rows.push_back(std::move(row));
    }
    return layout;
}

} // namespace lintavo

namespace lintavo {

CopybookLayout ReadCopybook(const QString& path, const QStringList& includeDirs,
                            const CopybookOptions& options, std::vector<CopybookProblem>& problems) {
    const std::vector<CopybookToken> tokens = ReadCopybookTokens(path, includeDirs, problems);
    // The items last only until this call returns, so the indexes in elementItems cannot be looked
    // up by the caller. Code that needs them keeps its own CopybookItems and calls
    // BuildCopybookLayout itself.
    return BuildCopybookLayout(ReadCopybookItems(tokens, problems), options, problems);
}

CopybookLayout ReadCopybookText(const QString& text, const QString& fileName,
                                const QStringList& includeDirs, const CopybookOptions& options,
                                std::vector<CopybookProblem>& problems) {
    // Only the source of the tokens differs from ReadCopybook; the items are likewise gone on
    // return.
    const std::vector<CopybookToken> tokens =
        ExpandCopybookText(text, fileName, includeDirs, problems);
    return BuildCopybookLayout(ReadCopybookItems(tokens, problems), options, problems);
}

} // namespace lintavo
