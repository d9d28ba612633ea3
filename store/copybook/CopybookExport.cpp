/*
 * Writes a layout as COBOL source text and collects what the text cannot express. The elements are
 * checked first, and a bad one ends the work before anything is written. Then one order is chosen
 * for COMP-5, the heading comments are made, and each record is written through a shared line
 * writer and a shared set of used names. Losses go to the notes and do not stop the export; a
 * problem found at any point leaves the text empty. Several choices here depend on how the
 * copybook reader will interpret the result, so sizes and usages must stay in step with it.
 */
#include "store/copybook/CopybookExport.h"

#include "platform/CodePage.h"
#include "store/ElementTypeText.h"

#include <QByteArray>

#include <algorithm>
#include <optional>
#include <numeric>

namespace lintavo {

namespace {

constexpr int TextColumns = 65; // columns 8 to 72

// A count of 1 is written without brackets: "X", but "X(5)" for 5. Zero or less gives nothing,
// which lets DigitPicture join parts without checking for empty ones.
QString Repeat(const char* symbol, int n) {
    if (n <= 0)
        return {};
    return n == 1 ? QString(QLatin1String(symbol)) : QStringLiteral("%1(%2)").arg(QLatin1String(symbol)).arg(n);
}

// The digit positions of a number: 9s, V and P as digits and scale ask.
QString DigitPicture(int digits, int scale) {
    // A negative scale puts zeros that are not stored after the digits: 3 digits with scale -2
    // give 9(3)P(2).
    if (scale <= 0)
        return Repeat("9", digits) + Repeat("P", -scale);
    // The point falls inside the digits or just before them: 5 digits with scale 2 give 9(3)V9(2),
    // and with scale 5 give V9(5).
    if (scale <= digits)
        return Repeat("9", digits - scale) + QStringLiteral("V") + Repeat("9", scale);
    // More decimals than digits: the P positions fill the gap after the point, so 3 digits with
    // scale 5 give VP(2)9(3).
    return QStringLiteral("V") + Repeat("P", scale - digits) + Repeat("9", digits);
}

// The most digits COBOL keeps in a binary of this many bytes; any length other than 2 or 4 counts
// as 8 bytes.
int BinaryDigits(int length) {
    return length == 2 ? 4 : length == 4 ? 9 : 18;
}

// Lines of the copybook in fixed form: comments with '*' in column 7, entries from column 8,
// a long entry carried on in area B between words.
class Writer {
public:
    // A comment, carried on over as many lines as it takes, broken after a blank where one
    // stands within the line.
    void Comment(const QString& text) {
        constexpr int width = TextColumns - 2; // after "* "
        QString rest = text;
        do {
            // The search starts at index `width`, one past the last character that fits, because a
            // blank there may end a full line: it is dropped below and takes no room.
            qsizetype cut = rest.size() <= width ? rest.size() : rest.lastIndexOf(QLatin1Char(' '), width);
            // No blank was found, or only one at the very start, so the text is cut at the full
            // width. Without this the loop would not move on. Empty text comes here too and gives
            // one empty comment line.
            if (cut <= 0)
                cut = std::min<qsizetype>(width, rest.size());
            lines_ << QStringLiteral("      * ") + rest.left(cut);
            rest = rest.mid(cut);
            if (rest.startsWith(QLatin1Char(' ')))
                rest = rest.mid(1);
        } while (!rest.isEmpty());
    }
    void Entry(int depth, const QStringList& words) {
        // Depth 1 starts 4 characters in, which is column 12, where COBOL's area B begins; depth 0
        // starts in column 8, as an 01 level must.
        const int indent = depth == 0 ? 0 : 4 * depth;
        QString line = QString(indent, QLatin1Char(' '));
        bool firstWord = true;
        for (const QString& word : words) {
            // A word is moved to the next line whole and never split. The first word on a line is
            // placed whatever its length, so a long one cannot produce an endless run of empty
            // lines.
            if (!firstWord && line.size() + 1 + word.size() > TextColumns) {
                lines_ << QStringLiteral("       ") + line;
                line = QString(indent + 4, QLatin1Char(' '));
                firstWord = true;
            }
            line += (firstWord ? QString() : QStringLiteral(" ")) + word;
            firstWord = false;
        }
        lines_ << QStringLiteral("       ") + line + QLatin1Char('.');
    }
    QString Text() const { return lines_.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    QStringList lines_;
};

// What ClausesOf hands back: the words that follow the item's name, or the name it redefines, and
// a note that stays empty when the type is kept as it is.
struct Clauses {
    QStringList words;
    QString note;
};

// The USAGE of a binary number: COMP-5 only in the order an import for the layout's code page
// reads it in (`comp5Order`), so that the order never flips on the way back; a binary number
// it cannot keep is said.
QString BinaryUsage(const ElementType& t, ByteOrder comp5Order, const QString& word,
                    QString& note) {
    const QString pageKind =
        comp5Order == ByteOrder::Big ? QStringLiteral("an EBCDIC") : QStringLiteral("another");
    // A big-endian number limited to its digits does not match even when `comp5Order` is big: it
    // goes out as COMP, which already means exactly that, and needs no note.
    if (t.order == comp5Order && (t.fullRange || t.order == ByteOrder::Little))
        return QStringLiteral("COMP-5");
    // Here COMP-5 would be read in the wrong order, so COMP keeps the size and the digits, and the
    // note says what changes: the byte order, or the range.
    if (t.order == ByteOrder::Little)
        note = QStringLiteral("%1: a little-endian binary number is written as COMP and reads "
                              "back big-endian (COMP-5 reads big-endian with %2 code page)")
                   .arg(word, pageKind);
    else if (t.fullRange)
        note = QStringLiteral("%1: a big-endian binary number of the full binary range is "
                              "written as COMP and reads back limited to its digits (COMP-5 "
                              "reads little-endian with %2 code page)")
                   .arg(word, pageKind);
    return QStringLiteral("COMP");
}

// The PICTURE and USAGE clauses of an element's type; binary numbers as BinaryUsage says.
Clauses ClausesOf(const CopybookElement& e, const QString& word, ByteOrder comp5Order) {
    const ElementType& t = e.type;
    const int n = e.length;
    Clauses c;
    const auto pic = [&](const QString& p) { c.words << QStringLiteral("PIC") << p; };
    switch (t.kind) {
    case ElementKind::Text:
        pic(Repeat("X", n));
        if (t.codePage != DefaultCodePage)
            c.note = QStringLiteral("%1: text in code page %2, which a copybook cannot say")
                         .arg(word, CodePageName(t.codePage));
        break;
    case ElementKind::National:
        pic(Repeat("N", n / 2));
        c.words << QStringLiteral("USAGE") << QStringLiteral("NATIONAL");
        break;
    case ElementKind::Hex:
        // PIC G is what the reader turns into a hex element, two bytes to a position, so 8 bytes
        // become G(4). An odd length has no such form.
        if (n % 2 == 0) {
            pic(Repeat("G", n / 2));
            c.words << QStringLiteral("USAGE") << QStringLiteral("DISPLAY-1");
        } else {
            pic(Repeat("X", n));
            c.note = QStringLiteral("%1: hex of an odd length (%2 bytes) is written as PIC X and "
                                    "reads back as text")
                         .arg(word)
                         .arg(n);
        }
        break;
    case ElementKind::Zoned: {
        const bool separate =
            t.sign == ZonedSign::LeadingSeparate || t.sign == ZonedSign::TrailingSeparate;
        // A type without digits fills its bytes: 6 bytes with a separate sign give 5 digits, and 6
        // bytes with an overpunch give 6.
        const int digits = t.digits > 0 ? t.digits : n - (separate ? 1 : 0);
        pic((t.sign == ZonedSign::Unsigned ? QString() : QStringLiteral("S")) +
            DigitPicture(digits, t.scale));
        if (t.sign == ZonedSign::LeadingOverpunch || t.sign == ZonedSign::LeadingSeparate)
            c.words << QStringLiteral("SIGN") << QStringLiteral("LEADING");
        else if (t.sign == ZonedSign::TrailingSeparate)
            c.words << QStringLiteral("SIGN") << QStringLiteral("TRAILING");
        if (separate)
            c.words << QStringLiteral("SEPARATE");
        // The note covers three independent settings that the clauses above leave out; one that
        // differs from the default is enough.
        if (t.overpunch == Overpunch::Ascii || t.overpunchCodePage != 37 ||
            t.codePage != DefaultCodePage)
            c.note = QStringLiteral("%1: the overpunch and code page of the zoned number are "
                                    "not kept in a copybook")
                         .arg(word);
        break;
    }
    case ElementKind::Packed: {
        // Each byte holds two digits except the last, which gives half of itself to the sign: 3
        // bytes give 5 digits.
        const int digits = t.digits > 0 ? t.digits : 2 * n - 1;
        pic((t.isSigned ? QStringLiteral("S") : QString()) + DigitPicture(digits, t.scale));
        c.words << QStringLiteral("COMP-3");
        break;
    }
    case ElementKind::Binary: {
        int digits = t.digits > 0 ? t.digits : BinaryDigits(n);
        // The reader derives the size from the digits, so the digits must lead back to `n`. For 3
        // digits in 4 bytes, S9(3) COMP would be read as 2 bytes and shift everything after it; 9
        // digits are written instead and the change is noted. The scale is kept.
        if ((digits <= 4 ? 2 : digits <= 9 ? 4 : 8) != n) {
            c.note = QStringLiteral("%1: %2 digits do not take %3 binary bytes in COBOL; written "
                                    "with %4 digits")
                         .arg(word)
                         .arg(digits)
                         .arg(n)
                         .arg(BinaryDigits(n));
            digits = BinaryDigits(n);
        }
        pic((t.isSigned ? QStringLiteral("S") : QString()) + DigitPicture(digits, t.scale));
        QString usageNote;
        c.words << BinaryUsage(t, comp5Order, word, usageNote);
        // The digits and the usage may each have lost something, so the second note is added to
        // the first and does not replace it.
        if (!usageNote.isEmpty())
            c.note = c.note.isEmpty() ? usageNote : c.note + QStringLiteral("; ") + usageNote;
        break;
    }
    case ElementKind::Edited:
        pic(QString::fromStdString(t.picture));
        if (t.codePage != DefaultCodePage)
            c.note = QStringLiteral("%1: an edited number in code page %2, which a copybook "
                                    "cannot say")
                         .arg(word, CodePageName(t.codePage));
        break;
    case ElementKind::Float:
        // Floating-point items get no PICTURE, which the reader refuses for them; the length alone
        // picks the short or the long form.
        if (t.floatForm == FloatForm::Ibm)
            c.words << (n == 4 ? QStringLiteral("COMP-1") : QStringLiteral("COMP-2"));
        else
            c.words << (n == 4 ? QStringLiteral("FLOAT-BINARY-32")
                               : QStringLiteral("FLOAT-BINARY-64"));
        if (t.order == ByteOrder::Little)
            c.note = QStringLiteral("%1: a little-endian floating-point number reads back as "
                                    "big-endian")
                         .arg(word);
        break;
    }
    return c;
}

// The order the export writes COMP-5 in: the one an import for the layout's code page reads,
// unless the layout's binary numbers need only the other (a layout of little-endian binaries
// with an EBCDIC page, as imports before the order followed the code page made them); then the
// import is told the order (ImportOptions), so that no order flips on the way back.
ByteOrder ExportComp5Order(const FullLayout& layout) {
    const ByteOrder implied = Comp5OrderOf(layout.codePage);
    bool needImplied = false;
    bool needOther = false;
    for (const CopybookElement& e : layout.elements) {
        // Only binaries count here: COMP-5 is written for no other kind, so the order of a float
        // has no say.
        if (e.type.kind != ElementKind::Binary)
            continue;
        // Big-endian binaries that are not of the full range are COMP in either order.
        const bool comp5 = e.type.fullRange || e.type.order == ByteOrder::Little;
        // When the layout needs both orders, the implied one wins and the others fall back to COMP
        // with a note from BinaryUsage. For example, with a big-endian page, two little-endian
        // binaries alone switch the order to little; one full-range big-endian binary among them
        // keeps it big.
        if (comp5 && e.type.order == implied)
            needImplied = true;
        else if (comp5)
            needOther = true;
    }
    return needOther && !needImplied ? (implied == ByteOrder::Big ? ByteOrder::Little
                                                                   : ByteOrder::Big)
                                     : implied;
}

QString ImportOptions(const FullLayout& layout) {
    QString format = RecordFormatWord(layout.records.kind);
    // The code page always: the import's own default is 037.
    const QString codePage = layout.codePage == DefaultCodePage ? QStringLiteral("default")
                                                                : CodePageName(layout.codePage);
    QStringList options{QStringLiteral("--format %1").arg(format),
                        QStringLiteral("--encoding %1").arg(codePage)};
    const ByteOrder comp5 = ExportComp5Order(layout);
    // The option appears only when the order differs from the one the code page implies, so the
    // usual command stays short.
    if (comp5 != Comp5OrderOf(layout.codePage))
        options << QStringLiteral("--comp5-order %1")
                       .arg(comp5 == ByteOrder::Big ? QStringLiteral("big")
                                                    : QStringLiteral("little"));
    return options.join(QLatin1Char(' '));
}

// The 88 levels of a key element: one named IS-<kind> with the kind's values.
struct Condition {
    // Counted from 0 in the layout's elements, unlike the element numbers in kinds and keys, which
    // count from 1.
    std::size_t element = 0; // the element (index) they stand under
    QString name;
    QStringList values;
};

// A value of a one-part key as a COBOL literal: quoted text, X'..' hex, a number bare.
QString Literal(const KeyValueText& value) {
    switch (value.form) {
    case KeyValueForm::Hex:
        // The raw bytes are spelled out as two hex digits each, so a value that cannot be printed
        // still fits in the source.
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(QByteArray::fromStdString(value.text).toHex().toUpper()));
    case KeyValueForm::Quoted:
        // A quote inside the text is doubled, as COBOL asks: O'NEIL becomes 'O''NEIL'.
        return QLatin1Char('\'') + QString::fromStdString(value.text).replace(QLatin1Char('\''), QStringLiteral("''")) +
               QLatin1Char('\'');
    case KeyValueForm::Bare:
        break;
    }
    return QString::fromStdString(value.text);
}

// Writes 01 levels: the elements of each in byte order from byte 1, FILLER between them and to
// the record's length, REDEFINES for an element inside an earlier one.
struct RecordWriter {
    // These are references to what ExportCopybook owns, so the writer must not outlive that call.
    // Sharing `taken` keeps the words of different 01 levels apart: a caption used in two kinds
    // gets a numbered word in the second.
    const FullLayout& layout;
    Writer& w;
    ExportedCopybook& out;
    QSet<QString>& taken;
    ByteOrder comp5Order;
    // Counts over all records written through this object; ExportCopybook reads it once, after the
    // last one.
    int overlaps = 0;

    // A kind as its own 01 level: its elements, the 88 levels of its values under its element
    // at the key's bytes.
    void WriteKind(const RecordKind& kind) {
        std::vector<std::size_t> own;
        for (const int e : kind.elements)
            own.push_back(static_cast<std::size_t>(e - 1));
        // A kind that lists no elements takes all of the layout's.
        if (own.empty()) {
            own.resize(layout.elements.size());
            std::iota(own.begin(), own.end(), std::size_t{0});
        }
        // Made before the record's own word, so the IS- name is the first of the two to be claimed
        // in `taken`.
        const std::optional<Condition> condition = ConditionOf(kind, own);
        // The kind's own length comes first, then that of a fixed record format. Zero means that
        // no length is known, and Write then adds no filler at the end.
        const long long length = kind.length > 0 ? kind.length
                                 : layout.records.IsFixed() ? layout.records.length : 0;
        Write(MakeCobolWord(kind.name, taken), own, length, condition);
    }

    // Finds the element that can carry the kind's values. Each reason for finding none is put in
    // the notes, and the record is still written, only without its 88 level.
    std::optional<Condition> ConditionOf(const RecordKind& kind, const std::vector<std::size_t>& own) {
        const std::vector<KeyPart>& key = layout.kinds.KeyOf(kind);
        const auto said = [&](const QString& why) {
            out.notes << QStringLiteral("%1: %2, so no 88 level is written and an import with "
                                        "--kinds leaves the kind out")
                             .arg(kind.name, why);
            return std::nullopt;
        };
        if (key.size() != 1)
            return said(QStringLiteral("its key has %1 parts").arg(key.size()));
        int start = key.front().start, length = key.front().length;
        // A key part can name an element by number, counted from 1, and its bytes then replace the
        // ones given in the part itself. Zero means that the part's own start and length count.
        if (key.front().element > 0) {
            const CopybookElement& e = layout.elements[static_cast<std::size_t>(key.front().element - 1)];
            start = e.start;
            length = e.length;
        }
        // Both start and length must match: a key at bytes 1 to 2 is not found in an element at
        // bytes 1 to 4, since an 88 level tests the whole item it stands under.
        const auto at = std::find_if(own.begin(), own.end(), [&](std::size_t e) {
            return layout.elements[e].start == start && layout.elements[e].length == length;
        });
        if (at == own.end())
            return said(QStringLiteral("none of its elements lies at the key's bytes"));
        if (kind.values.empty())
            return said(QStringLiteral("it selects only by OTHER"));
        Condition condition{*at, MakeCobolWord(QStringLiteral("IS-") + kind.name, taken), {}};
        // The key has one part, checked above, so the first entry of each value is the whole of
        // it. A value with a high end becomes a range, such as 'A' THRU 'C'.
        for (const KeyValue& value : kind.values)
            condition.values << (value.front().high ? Literal(value.front().low) + QStringLiteral(" THRU ") +
                                                          Literal(*value.front().high)
                                                    : Literal(value.front().low));
        return condition;
    }

    void Write(const QString& recordWord, std::vector<std::size_t> order, long long length,
               const std::optional<Condition>& condition) {
        // Of two elements with the same start, the longer comes first, so bytes 1 to 10 are
        // written before 1 to 4 and the shorter can redefine the longer. Elements at exactly the
        // same bytes keep their given order. The loop below depends on this sorting to tell gaps
        // from overlaps.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const CopybookElement& x = layout.elements[a];
            const CopybookElement& y = layout.elements[b];
            return x.start != y.start ? x.start < y.start : x.length > y.length;
        });
        w.Entry(0, {QStringLiteral("01"), recordWord});
        // An item written in sequence, which later elements may redefine. Redefining items are not
        // added, so a REDEFINES names an item with storage of its own.
        struct Base {
            int start;
            int end; // last byte
            QString word;
        };
        std::vector<Base> bases;
        int next = 1; // the first byte no item covers yet
        const auto filler = [&](int bytes) {
            w.Entry(1, {QStringLiteral("05"), QStringLiteral("FILLER"), QStringLiteral("PIC"),
                        Repeat("X", bytes)});
        };
        for (std::size_t index : order) {
            const CopybookElement& e = layout.elements[index];
            const int last = e.start + e.length - 1;
            // Such a caption skips MakeCobolWord: FILLER may stand any number of times, so it
            // needs no number and no place in `taken`.
            const bool isFiller = e.caption.trimmed().compare(QLatin1String("FILLER"),
                                                              Qt::CaseInsensitive) == 0;
            const QString word = isFiller ? QStringLiteral("FILLER") : MakeCobolWord(e.caption, taken);
            const Clauses clauses = ClausesOf(e, word, comp5Order);
            if (!clauses.note.isEmpty())
                out.notes << clauses.note;
            // The element starts after everything written so far. With `next` at 11 and a start of
            // 15, a filler of 4 bytes covers 11 to 14 first.
            if (e.start >= next) {
                if (e.start > next)
                    filler(e.start - next);
                w.Comment(QStringLiteral("caption: %1").arg(e.caption));
                w.Entry(1, QStringList{QStringLiteral("05"), word} + clauses.words);
                // The 88 level follows its item directly, because COBOL ties a condition name to
                // the item before it. Comparing indexes works after sorting, since `order` holds
                // positions in the layout.
                if (condition && condition->element == index)
                    w.Entry(2, {QStringLiteral("88"), condition->name, QStringLiteral("VALUE"),
                                condition->values.join(QStringLiteral(", "))});
                bases.push_back({e.start, last, word});
                next = last + 1;
                continue;
            }
            // Inside an earlier item: a REDEFINES of it; crossing its end: refused.
            const auto base = std::find_if(bases.rbegin(), bases.rend(),
                                           [&](const Base& b) { return b.start <= e.start; });
            // With a base at bytes 1 to 10, an element at 4 to 6 passes and one at 8 to 12 is
            // refused. A FILLER base is refused as well, because REDEFINES needs a name to refer
            // to.
            if (base == bases.rend() || last > base->end || base->word == QLatin1String("FILLER")) {
                out.problems << QStringLiteral("element %1 (%2, bytes %3 to %4) overlaps part of "
                                               "another: a copybook can redefine only a whole item")
                                    .arg(QString::number(index + 1), e.caption,
                                         QString::number(e.start), QString::number(last));
                // The loop goes on so that one run reports every overlap of this kind, though the
                // text will not be given out.
                continue;
            }
            ++overlaps;
            w.Comment(QStringLiteral("caption: %1").arg(e.caption));
            if (e.start == base->start) {
                w.Entry(1, QStringList{QStringLiteral("05"), word, QStringLiteral("REDEFINES"),
                                       base->word} +
                               clauses.words);
            } else {
                // REDEFINES starts at the base's first byte, so an element further in needs a
                // group with a filler before it. For a base at 11 and an element at 15, the group
                // holds X(4) and then the element. The group's word is made from the element's
                // word plus -R.
                w.Entry(1, {QStringLiteral("05"), MakeCobolWord(word + QStringLiteral("-R"), taken),
                            QStringLiteral("REDEFINES"), base->word});
                w.Entry(2, {QStringLiteral("10"), QStringLiteral("FILLER"), QStringLiteral("PIC"),
                            Repeat("X", e.start - base->start)});
                w.Entry(2, QStringList{QStringLiteral("10"), word} + clauses.words);
            }
        }
        // The record is filled up to its length: with a length of 80 and `next` at 61, the filler
        // has 80 - 61 + 1 = 20 bytes. A length of `next` - 1 fits exactly and adds nothing.
        // Elements that run past the length are kept and noted.
        if (length > 0 && length >= next)
            filler(static_cast<int>(length) - next + 1);
        else if (length > 0 && length < next - 1)
            out.notes << QStringLiteral("%1: the elements end at byte %2, past the record length %3")
                             .arg(recordWord)
                             .arg(next - 1)
                             .arg(length);
    }
};

} // namespace

// Returns the text only when `problems` is empty; notes can come with either result. The names are
// made anew on each call, so the same layout gives the same words.
ExportedCopybook ExportCopybook(const QString& typeName, const FullLayout& layout) {
    ExportedCopybook out;
    QSet<QString> taken;
    // A layout of kinds names its 01 levels by the kinds, not by the type.
    const QString recordWord = layout.kinds.Empty() ? MakeCobolWord(typeName, taken) : QString();
    // Each element is checked before any is written, and each bad one is listed. The record writer
    // depends on this: its byte sums need a start and a length of at least 1, and ClausesOf takes
    // the type as fitting its length.
    for (std::size_t i = 0; i < layout.elements.size(); ++i) {
        const CopybookElement& e = layout.elements[i];
        if (e.start < 1 || e.length < 1)
            out.problems << QStringLiteral("element %1 (%2) starts at %3 with %4 bytes: an item "
                                           "starts at 1 or later and has bytes")
                                .arg(QString::number(i + 1), e.caption, QString::number(e.start),
                                     QString::number(e.length));
        else if (const std::optional<QString> problem = ElementTypeProblem(e.type, e.length))
            out.problems << QStringLiteral("element %1 (%2): %3")
                                .arg(QString::number(i + 1), e.caption, *problem);
    }
    if (!out.problems.isEmpty())
        return out;

    // Chosen once for the whole layout, because the import takes a single COMP-5 order for a file.
    // ImportOptions works it out again from the same layout, so the command in the heading agrees
    // with the clauses.
    const ByteOrder comp5Order = ExportComp5Order(layout);
    if (comp5Order != Comp5OrderOf(layout.codePage))
        out.notes << QStringLiteral("COMP-5 is written for %1 binary numbers, which code page %2 "
                                    "does not read COMP-5 as: read it back with --comp5-order %3")
                         .arg(comp5Order == ByteOrder::Big ? QStringLiteral("big-endian")
                                                           : QStringLiteral("little-endian"),
                              layout.codePage == DefaultCodePage ? QStringLiteral("default")
                                                                 : CodePageName(layout.codePage),
                              comp5Order == ByteOrder::Big ? QStringLiteral("big")
                                                           : QStringLiteral("little"));
    Writer w;
    w.Comment(QStringLiteral("Lintavo file type %1").arg(typeName));
    w.Comment(QStringLiteral("record format: %1").arg(DescribeRecordFormat(layout.records)));
    w.Comment(QStringLiteral("code page: %1").arg(layout.codePage == DefaultCodePage
                                                      ? QStringLiteral("default (UTF-8 or Latin-1)")
                                                      : CodePageName(layout.codePage)));
    const bool kinds = !layout.kinds.Empty();
    w.Comment(kinds ? QStringLiteral("read back with: lintavo import-copybook --kinds FILE.cpy")
                    : QStringLiteral("read back with: lintavo import-copybook FILE.cpy"));
    // The two leading blanks set the options apart as the continuation of the command on the
    // comment line before.
    w.Comment(QStringLiteral("  ") + ImportOptions(layout));
    RecordWriter records{layout, w, out, taken, comp5Order};
    if (!kinds) {
        std::vector<std::size_t> all(layout.elements.size());
        std::iota(all.begin(), all.end(), std::size_t{0});
        // Without kinds there is no key and so no condition: one record holds all the elements,
        // filled up only when the format is fixed.
        records.Write(recordWord, all, layout.records.IsFixed() ? layout.records.length : 0, {});
    }
    // Runs no times for a layout without kinds, so either the single record above or these are
    // written, not both.
    for (const RecordKind& kind : layout.kinds.kinds)
        records.WriteKind(kind);
    if (records.overlaps > 0)
        out.notes << QStringLiteral("%1 element(s) lie inside others and are written as "
                                    "REDEFINES: an import lists them as hidden, not as elements")
                         .arg(records.overlaps);
    // An empty layout comes this far with a bare 01 level written; the problem keeps that text
    // from being returned.
    if (layout.elements.empty())
        out.problems << QStringLiteral("the layout has no elements");
    if (out.problems.isEmpty())
        out.text = w.Text();
    return out;
}

} // namespace lintavo
