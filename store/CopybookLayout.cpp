/*
 * Works out where each item of a parsed copybook lies in its record, along with its length, type
 * and caption, and builds rows for display. Builder walks the item tree depth first, carrying the
 * current offset and the USAGE and SIGN inherited from groups, and collects rows, pending elements
 * and OCCURS DEPENDING ON tables; Describe gives the size and type of one elementary item.
 * BuildCopybookLayout then drops unwanted hidden elements, renumbers the tables to match, makes
 * captions from what remains and adds the kinds. Placement has to come first, since element
 * numbers exist only once the records are placed.
 */
#include "CopybookLayout.h"

#include "CopybookKinds.h"
#include "EditedPicture.h"
#include "ElementTypeText.h"

#include <QHash>

#include <algorithm>
#include <map>

namespace lintavo {

namespace {

// An elementary item's bytes and how they are stored.
struct Elementary {
    // Stays 0 for a refused item. PlaceElementary then makes no element for it, and the items
    // after it are placed as if it took no bytes.
    int size = 0;
    ElementType type;
    int align = 1; // the boundary SYNCHRONIZED puts it on
    // A problem does not always mean size 0: a Comp1 item with a PICTURE is reported and still
    // takes its 4 bytes.
    QString problem;
    // Reported as a note instead of a problem; the item is laid out all the same.
    QString note;
};

// 4 digits take 2 bytes, 5 take 4 and 10 take 8. Describe refuses more than 18 digits before
// calling this, so the last case covers 10 to 18.
int BinarySize(int digits) {
    return digits <= 4 ? 2 : digits <= 9 ? 4 : 8;
}

// Needs no offset, so MaxAlign can call it just to learn the boundary. `usage` is the effective
// one, with inheritance and the DISPLAY default already applied; `sign` may be empty.
Elementary Describe(const CopybookItem& item, CopybookUsage usage,
                    const std::optional<CopybookSign>& sign) {
    Elementary e;
    const QString usageWord = CopybookUsageWord(usage);
    // Floating-point usages fix the size themselves, so they are settled before the test for a
    // missing PICTURE, which would otherwise reject every valid one.
    if (usage == CopybookUsage::Comp1 || usage == CopybookUsage::Comp2 ||
        usage == CopybookUsage::IeeeShort || usage == CopybookUsage::IeeeLong) {
        if (item.picture)
            e.problem = QStringLiteral("%1 takes no PICTURE").arg(usageWord);
        const bool shortForm = usage == CopybookUsage::Comp1 || usage == CopybookUsage::IeeeShort;
        e.size = shortForm ? 4 : 8;
        // A long float asks for an 8-byte boundary, unlike an 8-byte binary, which asks for 4.
        e.align = e.size;
        e.type.kind = ElementKind::Float;
        e.type.floatForm = (usage == CopybookUsage::Comp1 || usage == CopybookUsage::Comp2)
                               ? FloatForm::Ibm
                               : FloatForm::Ieee;
        return e;
    }
    // Past this test the PICTURE can be dereferenced. An item meant as a group but with nothing
    // below it ends here too, with size 0.
    if (!item.picture) {
        e.problem = QStringLiteral("%1 has no PICTURE and no items below it").arg(item.name);
        return e;
    }
    const Picture& pic = *item.picture;
    // Returns `e` as filled so far. Each use below comes before a size is set, so a refused item
    // stays at 0 bytes.
    const auto refuse = [&](const QString& text) {
        e.problem = text;
        return e;
    };
    switch (pic.category) {
    case PictureCategory::National:
        if (usage != CopybookUsage::Display && usage != CopybookUsage::National)
            return refuse(QStringLiteral("PICTURE N does not go with USAGE %1").arg(usageWord));
        // Two bytes a character: N(10) takes 20.
        e.size = 2 * pic.positions;
        e.type.kind = ElementKind::National;
        break;
    case PictureCategory::Dbcs:
        if (usage != CopybookUsage::Display && usage != CopybookUsage::Display1)
            return refuse(QStringLiteral("PICTURE G does not go with USAGE %1").arg(usageWord));
        e.size = 2 * pic.positions;
        e.type.kind = ElementKind::Hex;
        e.note = QStringLiteral("%1: DBCS characters (PIC G) are shown as hex").arg(item.name);
        break;
    case PictureCategory::Alphanumeric:
    case PictureCategory::Alphabetic:
    case PictureCategory::AlphanumericEdited:
    case PictureCategory::NumericEdited:
        if (usage != CopybookUsage::Display)
            return refuse(QStringLiteral("PICTURE %1 does not go with USAGE %2")
                              .arg(item.pictureText, usageWord));
        e.size = pic.positions;
        if (pic.category == PictureCategory::NumericEdited) {
            const ParsedEditedPicture edited = ParseEditedPicture(item.pictureText.toStdString());
            // Both have to hold: the parse succeeds and its byte count equals the positions in
            // item.picture. Otherwise the type keeps its default kind, without digits, scale or
            // picture text.
            if (edited.problem.empty() && edited.picture.bytes == e.size) {
                e.type.kind = ElementKind::Edited;
                e.type.picture = edited.picture.text;
                e.type.digits = edited.picture.digits;
                e.type.scale = edited.picture.scale;
            } else {
                e.note = QStringLiteral("%1: the edited picture %2 is read as text (%3)")
                             .arg(item.name, item.pictureText,
                                  QString::fromStdString(edited.problem));
            }
        }
        break;
    case PictureCategory::Numeric:
        e.type.digits = pic.digits;
        e.type.scale = pic.scale;
        switch (usage) {
        case CopybookUsage::Display: {
            e.type.kind = ElementKind::Zoned;
            // SEPARATE counts only when the PICTURE is signed. S9(5) takes 5 bytes with the sign
            // over a digit and 6 with a separate one.
            const bool separate = pic.isSigned && sign && sign->separate;
            e.size = pic.digits + (separate ? 1 : 0);
            // A signed number with no SIGN clause, its own or inherited, has its sign over the
            // last digit.
            if (!pic.isSigned)
                e.type.sign = ZonedSign::Unsigned;
            else if (!sign)
                e.type.sign = ZonedSign::TrailingOverpunch;
            else if (sign->leading)
                e.type.sign = separate ? ZonedSign::LeadingSeparate : ZonedSign::LeadingOverpunch;
            else
                e.type.sign =
                    separate ? ZonedSign::TrailingSeparate : ZonedSign::TrailingOverpunch;
            break;
        }
        case CopybookUsage::Packed:
            e.type.kind = ElementKind::Packed;
            e.type.isSigned = pic.isSigned;
            // Two digits a byte plus a half byte for the sign, rounded up: 5 digits take 5 / 2 + 1
            // = 3 bytes, and 4 digits take 3 as well, with one half byte left over.
            e.size = pic.digits / 2 + 1;
            break;
        case CopybookUsage::Binary:
        case CopybookUsage::Comp5:
            // Tested before BinarySize, which would give 8 bytes to any larger count.
            if (pic.digits > 18)
                return refuse(QStringLiteral("a binary number holds at most 18 digits, not %1")
                                  .arg(pic.digits));
            e.type.kind = ElementKind::Binary;
            e.type.isSigned = pic.isSigned;
            e.type.order = usage == CopybookUsage::Comp5 ? ByteOrder::Little : ByteOrder::Big;
            e.size = BinarySize(pic.digits);
            // An 8-byte binary aligns on 4, not on 8.
            e.align = e.size == 2 ? 2 : 4;
            break;
        default:
            return refuse(QStringLiteral("a numeric PICTURE with USAGE %1 is not read")
                              .arg(usageWord));
        }
        break;
    }
    // Checks the finished type against the size. The size is kept even when this finds a problem,
    // so the items after this one keep their places.
    if (const std::optional<QString> problem = ElementTypeProblem(e.type, e.size))
        e.problem = *problem;
    return e;
}

// The bytes an item takes, with `end` one past the last, so the length is end - start and the next
// item can start at `end`. For a table the range spans all its occurrences.
struct Placed {
    int start = 0; // from 0
    int end = 0;
};

// The nearest USAGE and SIGN at or above an item. Each level works on its own copy, so a clause on
// one group does not reach that group's siblings.
struct Inherited {
    std::optional<CopybookUsage> usage;
    std::optional<CopybookSign> sign;
};

// An element before its caption is made: the names from the 01 level down and the subscripts.
struct PendingElement {
    QStringList chain;
    std::vector<std::size_t> items; // the items of `chain`
    // Set for everything placed at or below a REDEFINES inside the record; such an element
    // survives only if KeptHidden picks it.
    bool hidden = false;
    // One for each enclosing OCCURS, outermost first, counted from 1.
    std::vector<int> subscripts;
    bool filler = false;
    // Its caption stays empty until MakeCaptions, which has to see all the kept elements to judge
    // what is unique.
    CopybookElement element;
};

// Mutual recursion does the walk: Place applies inheritance, PlaceAll repeats a table, PlaceOne
// lays out a group's children or hands an elementary item to PlaceElementary. Offsets inside the
// walk count from 0, while rows and elements get positions from 1. `first` holds only in the first
// occurrence of each enclosing table; rows and problems are added only then, so a table of 100
// entries does not report one problem 100 times. Items, options and problems are held by reference
// and have to outlive the builder.
class Builder {
public:
    Builder(const CopybookItems& items, const CopybookOptions& options,
            std::vector<CopybookProblem>& problems)
        : items_(items), options_(options), problems_(problems) {
        rows.reserve(items.items.size() + items.asides.size());
    }

    // Every record starts at offset 0 and adds to the same vectors, so elements of different
    // records can cover the same bytes. As the start is 0, the end returned is also the record's
    // length.
    int PlaceRecord(std::size_t root) {
        itemChain_.clear();
        // Keeps the DEPENDING ON search in PlaceAll from finding a count in a record placed
        // earlier.
        recordFirstPending_ = pending.size();
        return Place(root, 0, {}, {}, {}, false, true).end;
    }

    std::vector<CopybookRow> rows;
    std::vector<PendingElement> pending;
    std::vector<OdoTable> odoTables;

private:
    void Problem(const CopybookItem& item, const QString& text, bool note = false) {
        problems_.push_back({item.file, item.line, text, note});
    }

    // The largest boundary a SYNCHRONIZED item at or below the item asks for (1: none).
    int MaxAlign(std::size_t index, Inherited inherited) const {
        const CopybookItem& item = items_.items[index];
        // Only USAGE is followed on the way down, as the boundary Describe gives does not depend
        // on the sign.
        if (item.usage)
            inherited.usage = item.usage;
        if (item.children.empty()) {
            if (!item.sync)
                return 1;
            return Describe(item, inherited.usage.value_or(CopybookUsage::Display),
                            inherited.sign).align;
        }
        int align = 1;
        for (std::size_t child : item.children)
            align = std::max(align, MaxAlign(child, inherited));
        return align;
    }

    // Places every occurrence of the item from `offset`; returns where the first starts (after
    // any slack bytes) and where the last ends.
    Placed Place(std::size_t index, int offset, Inherited inherited, QStringList chain,
              std::vector<int> subscripts, bool hidden, bool first) {
        const CopybookItem& item = items_.items[index];
        if (item.usage)
            inherited.usage = item.usage;
        if (item.sign)
            inherited.sign = item.sign;
        chain << item.name;
        // The same path as `chain`, as item indexes, which PlaceElementary copies into the
        // element. Each push needs its pop below, or later elements would carry a wrong path.
        itemChain_.push_back(index);
        const Placed placed = PlaceAll(index, offset, inherited, chain, subscripts, hidden, first);
        itemChain_.pop_back();
        return placed;
    }

    Placed PlaceAll(std::size_t index, int offset, const Inherited& inherited,
                    const QStringList& chain, std::vector<int> subscripts, bool hidden,
                    bool first) {
        const CopybookItem& item = items_.items[index];
        // 0 means no OCCURS clause. OCCURS 1 goes on as a table and gets the subscript (1).
        if (item.occurs == 0)
            return PlaceOne(index, offset, inherited, chain, subscripts, hidden, first);
        // The element holding the count of an OCCURS ... DEPENDING ON table, earlier in the
        // record; none inside another table (its place is not one).
        std::optional<int> countElement;
        // Taken before anything of this table is placed: it ends the range searched for the count
        // and marks where the table's own elements begin.
        const std::size_t firstPending = pending.size();
        // The search runs backwards, so the nearest earlier match wins; `i--` inside the
        // comparison keeps the index from wrapping below 0. A table inside another table or under
        // a REDEFINES gets no count element.
        if (first && !item.dependingOn.isEmpty() && subscripts.empty() && !hidden)
            for (std::size_t i = firstPending; i-- > recordFirstPending_;)
                if (!pending[i].hidden &&
                    pending[i].chain.back().compare(item.dependingOn, Qt::CaseInsensitive) == 0 &&
                    pending[i].subscripts.empty()) {
                    // Numbered from 1 over all pending elements; BuildCopybookLayout translates it
                    // once some have been dropped.
                    countElement = static_cast<int>(i) + 1;
                    break;
                }
        if (first && !item.dependingOn.isEmpty()) {
            const QString table = QStringLiteral("%1 OCCURS %2 TO %3 DEPENDING ON %4")
                                      .arg(item.name, QString::number(item.occursMin),
                                           QString::number(item.occurs), item.dependingOn);
            // The order of the cases matters: when every record is read or the maximum is asked
            // for, a count item that was not found goes unreported. Only the last case is more
            // than a note.
            if (options_.everyRecord)
                Problem(item,
                        QStringLiteral("%1: taken %2 times, later items where %2 put them; "
                                       "with --kinds each record's count is not applied")
                            .arg(table, QString::number(item.occurs)),
                        true);
            else if (options_.odoAtMax)
                Problem(item,
                        QStringLiteral("%1: taken %2 times, later items where %2 put them; "
                                       "occurrences past each record's count are absent")
                            .arg(table, QString::number(item.occurs)),
                        true);
            else if (countElement)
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
        // `subscripts` is this call's own copy, so the added level does not reach the caller.
        subscripts.push_back(1);
        const Placed one = PlaceOne(index, offset, inherited, chain, subscripts, hidden, first);
        // Measured from the start after any leading slack, so bytes skipped before the first
        // occurrence are not repeated in each one.
        int entry = one.end - one.start;
        const int align = MaxAlign(index, inherited);
        // Pads the entry to a multiple of the largest boundary inside it. A 4-byte synchronized
        // binary followed by one character makes 5 bytes; 5 % 4 = 1 adds 3, so entries lie 8
        // apart. Spaced at 5, the second entry would need slack inside it that the first does not
        // have, and the occurrences would differ in shape.
        if (align > 1 && entry % align != 0) {
            const int slack = align - entry % align;
            if (first)
                rows.push_back({0, QStringLiteral("(slack bytes)"), one.end + 1, slack, {}, {},
                                {}, QStringLiteral("after each occurrence of %1").arg(item.name)});
            entry += slack;
        }
        // Calls PlaceOne directly, as going through Place would start the whole table again for
        // each occurrence.
        for (int k = 2; k <= item.occurs; ++k) {
            subscripts.back() = k;
            PlaceOne(index, one.start + (k - 1) * entry, inherited, chain, subscripts, hidden,
                     false);
        }
        // The table's shown elements (a REDEFINES inside it adds hidden ones, which are
        // numbered after every shown element).
        std::optional<std::size_t> firstShown, lastShown;
        for (std::size_t i = firstPending; i < pending.size(); ++i)
            if (!pending[i].hidden) {
                if (!firstShown)
                    firstShown = i;
                lastShown = i;
            }
        // Recorded under odoAtMax too, as the layout carries that option beside the tables.
        // Without a count element the table simply stays at its maximum.
        if (countElement && firstShown && !options_.everyRecord)
            odoTables.push_back(OdoTable{*countElement, static_cast<int>(*firstShown) + 1,
                                         static_cast<int>(*lastShown) + 1, entry,
                                         item.occursMin, item.occurs});
        // Takes in the maximum count and the slack after the last entry: 10 entries of 8 bytes
        // give 80.
        return {one.start, one.start + item.occurs * entry};
    }

    Placed PlaceOne(std::size_t index, int offset, const Inherited& inherited,
                    const QStringList& chain, const std::vector<int>& subscripts, bool hidden,
                    bool first) {
        const CopybookItem& item = items_.items[index];
        // Start and length stay 0 until the children are placed or the elementary size is known.
        CopybookRow row{item.level, item.name, 0, 0, QStringLiteral("group"), {}, {}, {}, hidden};
        if (item.occurs > 0)
            row.notes = item.dependingOn.isEmpty()
                            ? QStringLiteral("OCCURS %1").arg(item.occurs)
                            : QStringLiteral("OCCURS %1 TO %2 DEPENDING ON %3")
                                  .arg(QString::number(item.occursMin),
                                       QString::number(item.occurs), item.dependingOn);
        if (!item.redefines.isEmpty())
            row.notes += (row.notes.isEmpty() ? QString() : QStringLiteral("; ")) +
                         QStringLiteral("REDEFINES %1: hidden, not an element").arg(item.redefines);
        else if (hidden)
            row.notes += (row.notes.isEmpty() ? QString() : QStringLiteral("; ")) +
                         QStringLiteral("hidden");
        if (item.children.empty())
            return PlaceElementary(item, offset, inherited, chain, subscripts, hidden, first, row);
        if (first && item.sync)
            Problem(item, QStringLiteral("SYNCHRONIZED on a group item is not read"));
        if (first && item.picture)
            Problem(item, QStringLiteral("%1 has items below it and a PICTURE").arg(item.name));
        // The group's row goes in before those of its children and is completed after them. An
        // index is kept because a reference could dangle when `rows` grows.
        const std::size_t rowIndex = rows.size();
        if (first)
            rows.push_back(row);
        int cur = offset;
        // Holds only children that redefine nothing, so a REDEFINES finds its target among those
        // placed earlier in this group. A repeated name replaces the older range.
        std::map<QString, Placed> siblings;
        for (std::size_t child : item.children) {
            const CopybookItem& c = items_.items[child];
            if (!c.redefines.isEmpty()) {
                const auto target = siblings.find(c.redefines);
                if (target == siblings.end()) {
                    if (first)
                        Problem(c, QStringLiteral("%1 REDEFINES %2, which is not an earlier item "
                                                  "of the same level in this group")
                                       .arg(c.name, c.redefines));
                    // The item and all below it are left out: no rows, no elements, no bytes.
                    continue;
                }
                // Goes back to where the target starts, after any slack before it, and hides the
                // whole subtree.
                const int end = Place(child, target->second.start, inherited, chain, subscripts,
                                      true, first)
                                    .end;
                if (first && end > target->second.end)
                    Problem(c, QStringLiteral("%1 (%2 bytes) is longer than %3 (%4 bytes), which "
                                              "it redefines")
                                   .arg(c.name, QString::number(end - target->second.start),
                                        c.redefines,
                                        QString::number(target->second.end -
                                                        target->second.start)));
                // A longer redefinition pushes the next item on: with a target from 10 to 14 and 6
                // redefining bytes, `end` is 16 and the next item starts there.
                cur = std::max(cur, end);
                continue;
            }
            const Placed placed = Place(child, cur, inherited, chain, subscripts, hidden, first);
            cur = placed.end;
            siblings[c.name] = placed;
        }
        // The group starts at `offset` even when slack moved its first child on, so its length
        // takes in those bytes.
        if (first) {
            rows[rowIndex].start = offset + 1;
            rows[rowIndex].length = cur - offset;
        }
        return {offset, cur};
    }

    Placed PlaceElementary(const CopybookItem& item, int offset, const Inherited& inherited,
                           const QStringList& chain, const std::vector<int>& subscripts,
                           bool hidden, bool first, CopybookRow row) {
        const Elementary e =
            Describe(item, inherited.usage.value_or(CopybookUsage::Display), inherited.sign);
        if (first && !e.problem.isEmpty())
            Problem(item, e.problem);
        if (first && !e.note.isEmpty())
            Problem(item, e.note, true);
        // Tests only the item's own SIGN; one inherited from a group may pass over items it does
        // not fit without a report.
        if (first && item.sign && !(item.picture && item.picture->isSigned &&
                                    e.type.kind == ElementKind::Zoned))
            Problem(item, QStringLiteral("SIGN is for signed DISPLAY numbers (PIC S9...)"));
        // At offset 5 a 4-byte boundary gives 4 - 5 % 4 = 3 slack bytes, so the item starts at 8,
        // shown as 9. The start returned is the one after the slack, so a table's entry length and
        // a REDEFINES of this item both count from the item itself.
        if (item.sync && e.align > 1 && offset % e.align != 0) {
            const int slack = e.align - offset % e.align;
            if (first)
                rows.push_back({0, QStringLiteral("(slack bytes)"), offset + 1, slack, {}, {}, {},
                                QStringLiteral("SYNC %1 on a %2-byte boundary")
                                    .arg(item.name, QString::number(e.align))});
            offset += slack;
        }
        row.start = offset + 1;
        row.length = e.size;
        row.type = ElementKindWord(e.type.kind);
        if (e.type.IsNumber()) {
            row.type += QLatin1Char(' ') + TypeDetail(e.type);
            // A float's size comes from its usage, so there are no PICTURE digits to show.
            if (e.type.kind != ElementKind::Float) {
                row.digits = e.type.digits;
                row.scale = e.type.scale;
            }
        } else if (item.picture && item.picture->category == PictureCategory::NumericEdited) {
            row.digits = item.picture->digits;
            row.scale = item.picture->scale;
            row.notes += (row.notes.isEmpty() ? QString() : QStringLiteral("; ")) +
                         QStringLiteral("edited ") + item.pictureText;
        }
        if (first)
            rows.push_back(std::move(row));
        // An item of size 0 gets no element, though its row stays.
        if (e.size > 0)
            pending.push_back({chain, itemChain_, hidden, subscripts, item.filler,
                               {QString(), offset + 1, e.size, e.type}});
        return {offset, offset + e.size};
    }

    static QString TypeDetail(const ElementType& t) {
        switch (t.kind) {
        case ElementKind::Zoned: return ZonedSignWord(t.sign);
        case ElementKind::Packed: return t.isSigned ? QStringLiteral("signed") : QStringLiteral("unsigned");
        case ElementKind::Binary:
            return QLatin1String(t.order == ByteOrder::Big ? "big " : "little ") +
                   QLatin1String(t.isSigned ? "signed" : "unsigned");
        case ElementKind::Float: return t.floatForm == FloatForm::Ibm ? QStringLiteral("ibm") : QStringLiteral("ieee");
        default: return {};
        }
    }

    const CopybookItems& items_;
    std::vector<std::size_t> itemChain_;
    // The first element of the 01 level being placed (several are with --kinds).
    std::size_t recordFirstPending_ = 0;
    const CopybookOptions& options_;
    std::vector<CopybookProblem>& problems_;
};

// Empty outside tables; {2, 3} gives (2,3).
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
    // How many names each caption uses, counted from the item upwards. It only grows, and no
    // further than the chain, so the loop below ends.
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
    for (bool changed = true; changed;) {
        changed = false;
        // QTY under A and QTY under B count 2 on the first pass and become A.QTY and B.QTY on the
        // second, while a unique name stays short. Subscripts are part of the key, so QTY(1) and
        // QTY(2) do not clash.
        QHash<QString, int> counts;
        counts.reserve(static_cast<qsizetype>(pending.size()));
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (pending[i].filler)
                continue;
            captions[i] = caption(i);
            ++counts[captions[i]];
        }
        // Uses the counts of the finished pass, so the holders of a repeated caption grow
        // together. One with no enclosing name left keeps its caption, repeated or not.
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

} // namespace

// With no 01 level, or none of the requested name, returns early with nothing but the record names
// filled in.
CopybookLayout BuildCopybookLayout(const CopybookItems& items, const CopybookOptions& options,
                                   std::vector<CopybookProblem>& problems) {
    CopybookLayout layout;
    for (std::size_t root : items.roots)
        layout.recordNames << items.items[root].name;
    if (items.roots.empty()) {
        problems.push_back({QString(), 0, QStringLiteral("the copybook describes no record (no "
                                                         "01 level)")});
        return layout;
    }
    std::size_t root = items.roots.front();
    if (!options.record.isEmpty()) {
        // The requested name is put in upper case before the lookup; if two records share it, the
        // first wins.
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
        const CopybookItem& first = items.items[root];
        problems.push_back({first.file, first.line,
                            QStringLiteral("%1 records (01 levels): %2; the first, %3, is read "
                                           "(--record NAME reads another, --kinds every one)")
                                .arg(items.roots.size())
                                .arg(layout.recordNames.join(QStringLiteral(", ")), first.name),
                            true});
    }
    // Names a single record even when all are read: the first, or the one asked for.
    layout.recordName = items.items[root].name;
    Builder builder(items, options, problems);
    const std::vector<std::size_t> read =
        options.everyRecord ? items.roots : std::vector<std::size_t>{root};
    for (std::size_t r : read) {
        const int length = builder.PlaceRecord(r);
        // Pairs the root's item index with its length; recordLength ends up as the longest.
        layout.recordLengths.emplace_back(r, length);
        layout.recordLength = std::max(layout.recordLength, length);
    }
    layout.rows = std::move(builder.rows);
    // The shown elements, then the hidden ones of the alternatives picked as kinds; the
    // OCCURS ... DEPENDING ON tables, counted over every placed item, renumbered to match.
    const std::vector<std::size_t> kept = KeptAlternativeItems(items, options, problems);
    std::vector<PendingElement> elements;
    elements.reserve(builder.pending.size());
    // Maps an old index to the new element number, counted from 1; 0 marks an element left out.
    std::vector<int> number(builder.pending.size(), 0);
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < builder.pending.size(); ++i) {
            PendingElement& p = builder.pending[i];
            // Pass 0 takes the shown elements, pass 1 the kept hidden ones. Pass 1 still reads
            // `hidden` of elements already moved out; a bool keeps its value through the move, so
            // none is taken twice.
            if (!p.hidden ? pass == 0 : pass == 1 && KeptHidden(items, p.items, kept)) {
                elements.push_back(std::move(p));
                number[i] = static_cast<int>(elements.size());
            }
        }
    // Comes after the selection, so a dropped hidden element does not force a longer caption on a
    // kept one.
    MakeCaptions(elements);
    layout.elements.reserve(elements.size());
    layout.rows.reserve(layout.rows.size() + items.asides.size());
    for (PendingElement& p : elements) {
        layout.elements.push_back(std::move(p.element));
        layout.elementItems.push_back(std::move(p.items));
    }
    // Shown elements keep their order, so a table's shown elements stay one run.
    for (OdoTable table : builder.odoTables) {
        // Element numbers count from 1 and `number` is indexed from 0, hence the - 1. With
        // elements 1 and 3 shown and 2 hidden, old number 3 becomes 2.
        table.countElement = number[static_cast<std::size_t>(table.countElement) - 1];
        table.firstElement = number[static_cast<std::size_t>(table.firstElement) - 1];
        table.lastElement = number[static_cast<std::size_t>(table.lastElement) - 1];
        // A 0 would refer to an element that was dropped.
        if (table.countElement > 0 && table.firstElement > 0 && table.lastElement > 0)
            layout.odoTables.push_back(table);
    }
    layout.odoAtMax = options.odoAtMax;
    // Is given the layout with elements and tables in their final order, but before the rows of
    // the asides are added.
    if (options.everyRecord || !options.kindFrom.isEmpty())
        layout.kinds = BuildCopybookKinds(items, options, layout, problems);
    // Conditions and RENAMES get rows with start and length 0 after those of the items, and no
    // elements. asideOwners runs parallel to asides.
    for (std::size_t i = 0; i < items.asides.size(); ++i) {
        const CopybookItem& aside = items.asides[i];
        CopybookRow row{aside.level, aside.name, 0, 0, {}, {}, {}, {}, true};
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

// Tokens, then items, then layout, each step handed the same `problems`. The items are a temporary
// that lives until the layout has been built, long enough for the references the builder holds.
CopybookLayout ReadCopybook(const QString& path, const QStringList& includeDirs,
                            const CopybookOptions& options, std::vector<CopybookProblem>& problems) {
    const std::vector<CopybookToken> tokens = ReadCopybookTokens(path, includeDirs, problems);
    return BuildCopybookLayout(ReadCopybookItems(tokens, problems), options, problems);
}

// Takes the same route from text already in memory, with `fileName` passed along to the expansion.
CopybookLayout ReadCopybookText(const QString& text, const QString& fileName,
                                const QStringList& includeDirs, const CopybookOptions& options,
                                std::vector<CopybookProblem>& problems) {
    const std::vector<CopybookToken> tokens =
        ExpandCopybookText(text, fileName, includeDirs, problems);
    return BuildCopybookLayout(ReadCopybookItems(tokens, problems), options, problems);
}

} // namespace lintavo
