/*
 * Walks a record's item tree and gives each item its bytes. Place passes an item to PlaceAll,
 * which repeats PlaceOne for a table; PlaceOne either calls Place again for the children of a
 * group or ends in PlaceElementary. The same walk serves for measuring and for placing, so both
 * find the same lengths: dry_ keeps elements from being made, and `first` lets rows and messages
 * out once rather than for each occurrence. Offsets are 64-bit and count from 0, while rows and
 * elements hold ints that count from 1, so a record should be measured and found within the limits
 * before it is placed. Rows, pending elements and tables pile up over all records placed.
 */
#include "store/copybook/CopybookPlacer.h"

#include "store/ElementTypeText.h"

#include <algorithm>
#include <map>

namespace lintavo {

// Items, options and problems are held by reference and have to outlive the placer. The reserve is
// a starting capacity; rows of slack bytes can take the list past it.
CopybookPlacer::CopybookPlacer(const CopybookItems& items, const CopybookOptions& options,
                               std::vector<CopybookProblem>& problems)
    : items_(items), options_(options), problems_(problems),
      maxLength_(MaxRecordLengthOf(options.format)) {
    rows.reserve(items.items.size() + items.asides.size());
}

// Starts from a fresh measure and a weight of 1, so that nothing carries over from an earlier
// record. dry_ is cleared again at the end because PlaceRecord relies on it being off.
CopybookPlacer::Measure CopybookPlacer::MeasureRecord(std::size_t root) {
    measure_ = Measure{};
    dry_ = true;
    weight_ = 1;
    itemChain_.clear();
    // The last argument, `first`, is false, so the walk adds no rows and reports no problems; they
    // come when the record is placed.
    measure_.length = Place(root, 0, {}, {}, {}, false, false).end;
    dry_ = false;
    return measure_;
}

// Each record starts again at offset 0, but its elements are appended after those of earlier
// records.
int CopybookPlacer::PlaceRecord(std::size_t root) {
    itemChain_.clear();
    // Marks where this record's elements begin, so that a DEPENDING ON name is not matched to an
    // item of an earlier record.
    recordFirstPending_ = pending.size();
    return static_cast<int>(Place(root, 0, {}, {}, {}, false, true).end);
}

void CopybookPlacer::Problem(const CopybookItem& item, const QString& text, bool note) {
    problems_.push_back({item.file, item.line, text, note});
}

// An item with no USAGE of its own or from a group above it is read as DISPLAY.
CopybookElementary CopybookPlacer::Describe(const CopybookItem& item,
                                            const Inherited& inherited) const {
    const CopybookUsage usage = inherited.usage.value_or(CopybookUsage::Display);
    return DescribeElementary(item, usage, inherited.sign, options_.comp5Order);
}

// Follows USAGE down the tree as Place does, because an item's boundary depends on the usage it
// inherits. Elementary items with SYNC count; a group takes the largest boundary found below it.
int CopybookPlacer::MaxAlign(std::size_t index, Inherited inherited) const {
    const CopybookItem& item = items_.items[index];
    if (item.usage)
        inherited.usage = item.usage;
    if (item.children.empty())
        return item.sync ? Describe(item, inherited).align : 1;
    int align = 1;
    for (std::size_t child : item.children)
        align = std::max(align, MaxAlign(child, inherited));
    return align;
}

// The inherited clauses, names and subscripts are copies, so what an item adds reaches its
// descendants and not its siblings. itemChain_ is shared instead and has to be pushed and popped
// in step with the names.
CopybookPlacer::Placed CopybookPlacer::Place(std::size_t index, long long offset,
                                             Inherited inherited, QStringList chain,
                                             std::vector<int> subscripts, bool hidden, bool first) {
    const CopybookItem& item = items_.items[index];
    // An item's own USAGE or SIGN replaces the one from the group above, for itself and everything
    // below it.
    if (item.usage)
        inherited.usage = item.usage;
    if (item.sign)
        inherited.sign = item.sign;
    chain << item.name;
    itemChain_.push_back(index);
    Placed placed = PlaceAll(index, offset, inherited, chain, subscripts, hidden, first);
    itemChain_.pop_back();
    // Children return before their group, so the item recorded is the first to finish past the
    // limit, not the record that contains it. The shortened end is still one past the limit, so
    // that the groups above are found too long as well.
    if (dry_ && placed.end > maxLength_) {
        if (!measure_.tooLong) {
            measure_.tooLong = index;
            measure_.tooLongEnd = placed.end;
        }
        // Refused already: the ends kept small enough to multiply by a count.
        placed.end = maxLength_ + 1;
        placed.start = std::min(placed.start, placed.end);
    }
    return placed;
}

CopybookPlacer::Placed CopybookPlacer::PlaceAll(std::size_t index, long long offset,
                                                const Inherited& inherited,
                                                const QStringList& chain,
                                                std::vector<int> subscripts, bool hidden,
                                                bool first) {
    const CopybookItem& item = items_.items[index];
    // An occurs of 0 means no OCCURS clause; such an item adds no subscript.
    if (item.occurs == 0)
        return PlaceOne(index, offset, inherited, chain, subscripts, hidden, first);
    // The element holding the count of an OCCURS ... DEPENDING ON table, earlier in the
    // record; none inside another table (its place is not one).
    std::optional<int> countElement;
    const std::size_t firstPending = pending.size();
    if (first && !item.dependingOn.isEmpty() && subscripts.empty() && !hidden)
        for (std::size_t i = firstPending; i-- > recordFirstPending_;)
            if (!pending[i].hidden &&
                pending[i].chain.back().compare(item.dependingOn, Qt::CaseInsensitive) == 0 &&
                pending[i].subscripts.empty()) {
                // Element numbers count from 1, indexes in `pending` from 0.
                countElement = static_cast<int>(i) + 1;
                break;
            }
    if (first && !item.dependingOn.isEmpty())
        SayOdo(item, countElement.has_value());
    subscripts.push_back(1);
    // Measured, the first occurrence stands for all: its elements count `occurs` times.
    const long long outerWeight = weight_;
    // Tables multiply: OCCURS 10 inside OCCURS 5 gives a weight of 50. The division tests for
    // passing Bound before the product is made, so the weight stops there instead of overflowing.
    weight_ = weight_ > Bound / item.occurs ? Bound : weight_ * item.occurs;
    const Placed one = PlaceOne(index, offset, inherited, chain, subscripts, hidden, first);
    weight_ = outerWeight;
    // Measured from where the occurrence starts, not from `offset`, because slack bytes before the
    // first occurrence are not repeated.
    long long entry = one.end - one.start;
    const int align = MaxAlign(index, inherited);
    // The distance between occurrences has to be a multiple of the largest boundary inside, or
    // later ones would need different slack from the first. With a boundary of 4 and an entry of 6
    // bytes, 2 slack bytes make it 8.
    if (align > 1 && entry % align != 0) {
        const long long slack = align - entry % align;
        if (first)
            rows.push_back(SlackRow(one.end, slack,
                                    QStringLiteral("after each occurrence of %1").arg(item.name)));
        entry += slack;
    }
    // The first occurrence is already placed and listed; these add elements alone. Starting at 10
    // with an entry of 8, the third begins at 10 + 2 * 8 = 26.
    for (int k = 2; !dry_ && k <= item.occurs; ++k) {
        subscripts.back() = k;
        PlaceOne(index, one.start + (k - 1) * entry, inherited, chain, subscripts, hidden, false);
    }
    // The table's shown elements (a REDEFINES inside it adds hidden ones, which are
    // numbered after every shown element).
    std::optional<std::size_t> firstShown, lastShown;
    // Looks from the first element this table added, so the range covers all its occurrences and
    // any tables nested in it.
    for (std::size_t i = firstPending; i < pending.size(); ++i)
        if (!pending[i].hidden) {
            if (!firstShown)
                firstShown = i;
            lastShown = i;
        }
    // Recorded when a count element was found and the table shows at least one element; with
    // everyRecord the tables stay fixed at their maximum and none is recorded.
    if (countElement && firstShown && !options_.everyRecord)
        odoTables.push_back(OdoTable{*countElement, static_cast<int>(*firstShown) + 1,
                                     static_cast<int>(*lastShown) + 1, static_cast<int>(entry),
                                     item.occursMin, item.occurs});
    // The end takes in the slack after the last occurrence too: 3 entries of 8 bytes from 0 end at
    // 24.
    return {one.start, one.start + item.occurs * entry};
}

// The options are tested in order, everyRecord before odoAtMax, and whether the count was found
// matters when neither is set. The last case is reported as a problem, the others as notes.
void CopybookPlacer::SayOdo(const CopybookItem& item, bool countFound) {
    const QString table = QStringLiteral("%1 OCCURS %2 TO %3 DEPENDING ON %4")
                              .arg(item.name, QString::number(item.occursMin),
                                   QString::number(item.occurs), item.dependingOn);
    if (options_.everyRecord)
        Problem(item,
                QStringLiteral("%1: taken %2 times, later items where %2 put them; "
                               "%3 each record's count is not applied")
                    .arg(table, QString::number(item.occurs),
                         options_.choicesInWindow ? QStringLiteral("read as record kinds,")
                                                  : QStringLiteral("with --kinds")),
                true);
    else if (options_.odoAtMax)
        Problem(item,
                QStringLiteral("%1: taken %2 times, later items where %2 put them; "
                               "occurrences past each record's count are absent")
                    .arg(table, QString::number(item.occurs)),
                true);
    else if (countFound)
        Problem(item,
                QStringLiteral("%1: each record's count is read from %2, later items "
                               "move with it (records vary in length)")
                    .arg(table, item.dependingOn),
                true);
    else
        Problem(item, QStringLiteral("%1: %2 is no earlier elementary item outside a "
                                     "table; --odo=max takes %3 occurrences")
                          .arg(table, item.dependingOn, QString::number(item.occurs)));
}

// Places a single occurrence. The row is built every time but listed for the first; for a group
// its start and length are known after the children are placed.
CopybookPlacer::Placed CopybookPlacer::PlaceOne(std::size_t index, long long offset,
                                                const Inherited& inherited,
                                                const QStringList& chain,
                                                const std::vector<int>& subscripts, bool hidden,
                                                bool first) {
    const CopybookItem& item = items_.items[index];
    CopybookRow row{item.level, item.name, 0, 0, QStringLiteral("group"), {}, {}, {}, hidden};
    if (item.occurs > 0)
        row.notes = item.dependingOn.isEmpty()
                        ? QStringLiteral("OCCURS %1").arg(item.occurs)
                        : QStringLiteral("OCCURS %1 TO %2 DEPENDING ON %3")
                              .arg(QString::number(item.occursMin), QString::number(item.occurs),
                                   item.dependingOn);
    // The item with the REDEFINES clause names its target; items below it are marked hidden alone,
    // since they inherit the flag.
    if (!item.redefines.isEmpty())
        AddNote(row, QStringLiteral("REDEFINES %1: hidden, not an element").arg(item.redefines));
    else if (hidden)
        AddNote(row, QStringLiteral("hidden"));
    if (item.children.empty())
        return PlaceElementary(item, offset, inherited, chain, subscripts, hidden, first, row);
    if (first && item.sync)
        Problem(item, QStringLiteral("SYNCHRONIZED on a group item is not read"));
    if (first && item.picture)
        Problem(item, QStringLiteral("%1 has items below it and a PICTURE").arg(item.name));
    // An index and not a reference, because the children's rows are appended to the same vector
    // and may move it. The group's row goes in first so that it stands above them.
    const std::size_t rowIndex = rows.size();
    if (first)
        rows.push_back(row);
    long long cur = offset;
    // Finds REDEFINES targets by name among the items already placed in this group. A repeated
    // name keeps the latest place, and redefining items are not entered, so they cannot be targets
    // themselves.
    std::map<QString, Placed> siblings;
    for (std::size_t child : item.children) {
        const CopybookItem& c = items_.items[child];
        if (!c.redefines.isEmpty()) {
            const auto target = siblings.find(c.redefines);
            // An item whose target is not found is left out with everything below it and takes no
            // bytes.
            if (target == siblings.end()) {
                if (first)
                    Problem(c, QStringLiteral("%1 REDEFINES %2, which is not an earlier item "
                                              "of the same level in this group")
                                   .arg(c.name, c.redefines));
                continue;
            }
            const std::size_t childRow = rows.size();
            // Overlays the target from its start, after any slack bytes before it, and hides the
            // whole subtree.
            const long long end =
                Place(child, target->second.start, inherited, chain, subscripts, true, first).end;
            if (first && end > target->second.end)
                SayLongerRedefines(c, childRow, end - target->second.start,
                                   target->second.end - target->second.start);
            // The next item follows the longest alternative: if 6 bytes redefine 4 at offset 0, it
            // starts at 6, and a shorter redefinition leaves it where it was.
            cur = std::max(cur, end);
            continue;
        }
        const Placed placed = Place(child, cur, inherited, chain, subscripts, hidden, first);
        cur = placed.end;
        siblings[c.name] = placed;
    }
    if (first) {
        // From 0-based to 1-based: offset 8 is shown as start 9. The length includes slack bytes
        // between the children.
        rows[rowIndex].start = static_cast<int>(offset + 1);
        rows[rowIndex].length = static_cast<int>(cur - offset);
    }
    return {offset, cur};
}

void CopybookPlacer::SayLongerRedefines(const CopybookItem& item, std::size_t fromRow,
                                        long long length, long long redefinedLength) {
    const QString text =
        QStringLiteral("longer than %1 (%2 bytes): the area takes %3 bytes, "
                       "later items move accordingly")
            .arg(item.redefines, QString::number(redefinedLength), QString::number(length));
    Problem(item,
            QStringLiteral("%1 (%2 bytes) is %3").arg(item.name, QString::number(length), text),
            true);
    // Starts at the first row the item added and compares level and name, since a row of slack
    // bytes may stand before the item's own.
    for (std::size_t r = fromRow; r < rows.size(); ++r)
        if (rows[r].level == item.level && rows[r].name == item.name) {
            AddNote(rows[r], text);
            break;
        }
}

CopybookRow CopybookPlacer::SlackRow(long long offset, long long length, const QString& notes) {
    CopybookRow row;
    row.name = QStringLiteral("(slack bytes)");
    row.start = static_cast<int>(offset + 1);
    row.length = static_cast<int>(length);
    row.notes = notes;
    return row;
}

void CopybookPlacer::AddNote(CopybookRow& row, const QString& note) {
    row.notes += (row.notes.isEmpty() ? QString() : QStringLiteral("; ")) + note;
}

// Searches from the item outwards, the item itself included, so a table that is an elementary item
// is its own answer.
std::size_t CopybookPlacer::InnermostTable(std::size_t index) const {
    for (std::size_t k = itemChain_.size(); k-- > 0;)
        if (items_.items[itemChain_[k]].occurs > 0)
            return itemChain_[k];
    return index;
}

// Completes the row begun by PlaceOne. Slack is added before the measuring exit, so that the
// measured length and the placed one agree.
CopybookPlacer::Placed CopybookPlacer::PlaceElementary(const CopybookItem& item, long long offset,
                                                       const Inherited& inherited,
                                                       const QStringList& chain,
                                                       const std::vector<int>& subscripts,
                                                       bool hidden, bool first, CopybookRow row) {
    const CopybookElementary e = Describe(item, inherited);
    if (first && !e.problem.isEmpty())
        Problem(item, e.problem);
    if (first && !e.note.isEmpty())
        Problem(item, e.note, true);
    // Looks at the item's own SIGN clause, so one inherited from a group is not reported for each
    // unsigned item below it.
    if (first && item.sign &&
        !(item.picture && item.picture->isSigned && e.type.kind == ElementKind::Zoned))
        Problem(item, QStringLiteral("SIGN is for signed DISPLAY numbers (PIC S9...)"));
    if (first && e.type.fullRange && !comp5Said_) {
        SayComp5Order(item);
        comp5Said_ = true;
    }
    // Moves the item up to its boundary: offset 5 with a boundary of 4 gets 3 slack bytes and
    // starts at 8.
    if (item.sync && e.align > 1 && offset % e.align != 0) {
        const long long slack = e.align - offset % e.align;
        if (first)
            rows.push_back(SlackRow(offset, slack,
                                    QStringLiteral("SYNC %1 on a %2-byte boundary")
                                        .arg(item.name, QString::number(e.align))));
        offset += slack;
    }
    if (dry_) {
        // Adds the weight, one element for each occurrence the tables around it make; an item of
        // no bytes adds none.
        if (e.size > 0)
            measure_.elements = std::min(measure_.elements + weight_, Bound);
        // The first item to pass the limit settles which table is named. Place has just pushed
        // this item, so it is the last in the chain.
        if (measure_.elements > MaxCopybookElements && !measure_.tooMany)
            measure_.tooMany = InnermostTable(itemChain_.back());
        // Returns before the offsets are narrowed to int below, which an unchecked record might
        // not fit.
        return {offset, offset + e.size};
    }
    row.start = static_cast<int>(offset + 1);
    row.length = e.size;
    row.type = ElementKindWord(e.type.kind);
    if (e.type.IsNumber()) {
        row.type += QLatin1Char(' ') + TypeDetail(e.type);
        // A float has no decimal digits or scale to list, so its cells stay blank.
        if (e.type.kind != ElementKind::Float) {
            row.digits = e.type.digits;
            row.scale = e.type.scale;
        }
        if (e.type.fullRange)
            AddNote(row, QStringLiteral("COMP-5: %1, full binary range")
                             .arg(QLatin1String(e.type.order == ByteOrder::Big ? "big-endian"
                                                                               : "little-endian")));
    } else if (item.picture && item.picture->category == PictureCategory::NumericEdited) {
        // An edited number is stored as characters, so its type carries no digits; they are taken
        // from the picture for the list.
        row.digits = item.picture->digits;
        row.scale = item.picture->scale;
        AddNote(row, QStringLiteral("edited ") + item.pictureText);
    }
    if (first)
        rows.push_back(std::move(row));
    // Unlike the row, made for every occurrence, with that occurrence's subscripts. The empty
    // string is the caption, filled in later. An item of no bytes has a row but no element.
    if (e.size > 0)
        pending.push_back({chain,
                           itemChain_,
                           hidden,
                           subscripts,
                           item.filler,
                           {QString(), static_cast<int>(offset + 1), e.size, e.type}});
    return {offset, offset + e.size};
}

// A chosen order is confirmed by its option; a default one is explained, with the option that
// would reverse it.
void CopybookPlacer::SayComp5Order(const CopybookItem& item) {
    const bool big = options_.comp5Order == ByteOrder::Big;
    QString text = QStringLiteral("COMP-5 is read %1, holding the whole binary range of its "
                                  "bytes")
                       .arg(QLatin1String(big ? "big-endian" : "little-endian"));
    if (options_.comp5OrderChosen)
        text += QStringLiteral(" (--comp5-order %1)").arg(QLatin1String(big ? "big" : "little"));
    else if (big)
        text += QStringLiteral(", as z/OS writes it for an EBCDIC code page (--comp5-order "
                               "little reads it little-endian)");
    else
        text += QStringLiteral(", as the machines that write ASCII records write it "
                               "(--comp5-order big reads it big-endian)");
    Problem(item, text, true);
}

// The words after the kind in the TYPE column; kinds that are not numbers give an empty string.
QString CopybookPlacer::TypeDetail(const ElementType& t) {
    switch (t.kind) {
    case ElementKind::Zoned:
        return ZonedSignWord(t.sign);
    case ElementKind::Packed:
        return t.isSigned ? QStringLiteral("signed") : QStringLiteral("unsigned");
    case ElementKind::Binary:
        return QLatin1String(t.order == ByteOrder::Big ? "big " : "little ") +
               QLatin1String(t.isSigned ? "signed" : "unsigned");
    case ElementKind::Float:
        return t.floatForm == FloatForm::Ibm ? QStringLiteral("ibm") : QStringLiteral("ieee");
    default:
        return {};
    }
}

} // namespace lintavo
