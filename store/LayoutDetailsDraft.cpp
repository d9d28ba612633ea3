/*
 * Turns a layout that was read into a draft for editing, judges the draft, and writes it back to
 * the layout file. The two checks only read the draft and return the first problem they meet.
 * SaveLayoutDetails runs the blocking check itself before it writes, but not the record-end check,
 * so a caller that wants to ask about that must call it separately. The element check and the save
 * both reduce a type with WithoutUnusedFields, so what is judged is what gets stored.
 */
#include "store/LayoutDetailsDraft.h"

#include "platform/Text.h"
#include "resources/Messages.h"
#include "store/ElementTypeText.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutKeys.h"

#include <QLocale>
#include <climits>

namespace lintavo {

namespace {

QString Format(const char* text) {
    return QString::fromLatin1(text);
}

QString Count(long long value) {
    return QLocale(QLocale::English).toString(value); // "2,048", as the program writes counts
}

bool HoldsLineBreak(const QString& caption) {
    return caption.contains(QLatin1Char('\r')) || caption.contains(QLatin1Char('\n')) ||
           caption.contains(QChar(0));
}

// What is wrong with element k, or nothing.
std::optional<DetailsProblem> ElementProblem(const ElementDetails& element, int k) {
    const QString number = QString::number(k);
    // Trimmed as SaveLayoutDetails trims it, so the checks judge the text that would be stored.
    const QString caption = Trim(element.caption);
    const auto problem = [k](DetailsField field, QString text) {
        return DetailsProblem{k, field, std::move(text)};
    };
    if (caption.isEmpty())
        return problem(DetailsField::Caption, Format(msg::DetailsNoCaption).arg(number));
    if (HoldsLineBreak(caption))
        return problem(DetailsField::Caption, Format(msg::CaptionHasLineBreak).arg(number));
    // One arg() call: a caption holding "%1" stays as it is.
    if (element.start < 1)
        return problem(DetailsField::Start, Format(msg::DetailsBadStart).arg(number, caption));
    if (element.length < 1)
        return problem(DetailsField::Length, Format(msg::DetailsBadLength).arg(number, caption));
    // The last byte is start + length - 1, summed as long long because two large ints would
    // overflow. Start 2147483647 with length 1 ends exactly at INT_MAX and passes; with length 2
    // it is refused.
    if (static_cast<long long>(element.start) + element.length - 1 > INT_MAX)
        return problem(DetailsField::Length, Format(msg::DetailsTooFar).arg(number, caption));
    // Values left over from another kind are reset first, so they cannot cause a refusal over
    // something the save would drop anyway.
    if (const std::optional<QString> reason =
            ElementTypeProblem(WithoutUnusedFields(element.type), element.length))
        return problem(DetailsField::Type,
                       Format(msg::DetailsTypeProblem).arg(number, caption, *reason));
    return std::nullopt;
}

} // namespace

LayoutDetailsDraft DraftOfLayout(const Layout& layout) {
    LayoutDetailsDraft draft;
    draft.records = layout.records;
    draft.codePage = layout.codePage;
    draft.odoTables = layout.odoTables;
    draft.odoAtMax = layout.odoAtMax;
    draft.kinds = layout.kinds;
    const QStringList captions = layout.CutCaptions();
    // captions, elements and types are indexed unchecked, so each needs at least CutColumns()
    // entries. Only widths may be shorter: a missing one becomes 0, and the save then leaves that
    // key alone.
    for (int k = 1; k <= layout.CutColumns(); ++k) {
        const auto index = static_cast<std::size_t>(k - 1);
        const ElementSpan& span = layout.elements[index];
        const int width = index < layout.widths.size() ? layout.widths[index] : 0;
        draft.elements.push_back(
            ElementDetails{captions[k - 1], span.start, span.width, layout.types[index], width});
    }
    return draft;
}

// Starts with all flags false and sets those the kind uses. There is no default case, so a new
// kind gets no flags until it is added here.
TypeFields FieldsOfKind(ElementKind kind) {
    TypeFields fields;
    switch (kind) {
    case ElementKind::Text:
        fields.codePage = true;
        break;
    case ElementKind::National:
    case ElementKind::Hex:
        break;
    case ElementKind::Zoned:
        fields.digits = fields.scale = fields.sign = fields.codePage = true;
        break;
    case ElementKind::Packed:
        fields.digits = fields.scale = fields.isSigned = true;
        break;
    case ElementKind::Binary:
        fields.digits = fields.scale = fields.isSigned = fields.order = true;
        break;
    case ElementKind::Float:
        fields.order = fields.floatForm = true;
        break;
    case ElementKind::Edited: // the picture (kept as read) gives the rest
        fields.codePage = true;
        break;
    }
    return fields;
}

// Copies into a fresh ElementType instead of clearing the given one, so a field without a copy
// line here falls back to its default. A field added to ElementType is lost on save until it gets
// one.
ElementType WithoutUnusedFields(const ElementType& type) {
    const TypeFields fields = FieldsOfKind(type.kind);
    ElementType kept;
    kept.kind = type.kind;
    if (fields.digits)
        kept.digits = type.digits;
    if (fields.scale)
        kept.scale = type.scale;
    if (fields.sign) {
        kept.sign = type.sign;
        kept.overpunch = type.overpunch;
        kept.overpunchCodePage = type.overpunchCodePage;
    }
    if (fields.isSigned)
        kept.isSigned = type.isSigned;
    if (fields.order)
        kept.order = type.order;
    // TypeFields has no flag for fullRange, so the kind is tested directly.
    if (type.kind == ElementKind::Binary)
        kept.fullRange = type.fullRange;
    if (fields.floatForm)
        kept.floatForm = type.floatForm;
    if (fields.codePage)
        kept.codePage = type.codePage;
    // FieldsOfKind leaves digits and scale unset for Edited, so the values that go with the
    // picture are carried over here.
    if (type.kind == ElementKind::Edited) {
        kept.picture = type.picture;
        kept.digits = type.digits;
        kept.scale = type.scale;
    }
    return kept;
}

RecordFormat WithoutUnusedValues(const RecordFormat& format) {
    RecordFormat kept;
    kept.kind = format.kind;
    // A length entered for a fixed kind goes back to 0 once the kind is Lines, Rdw or Bdw.
    if (format.IsFixed())
        kept.length = format.length;
    if (format.kind == RecordFormatKind::Rdw || format.kind == RecordFormatKind::Bdw) {
        kept.rdwOrder = format.rdwOrder;
        kept.rdwIncludesItself = format.rdwIncludesItself;
    }
    return kept;
}

std::optional<DetailsProblem> FirstBlockingProblem(const LayoutDetailsDraft& draft) {
    if (draft.records.IsFixed() && draft.records.length < 1)
        return DetailsProblem{0, DetailsField::RecordLength, Format(msg::DetailsNoRecordLength)};
    for (std::size_t i = 0; i < draft.elements.size(); ++i)
        if (std::optional<DetailsProblem> problem =
                ElementProblem(draft.elements[i], static_cast<int>(i) + 1))
            return problem;
    return std::nullopt;
}

std::optional<DetailsProblem> FirstElementPastRecordEnd(const LayoutDetailsDraft& draft) {
    if (!draft.records.IsFixed())
        return std::nullopt;
    for (std::size_t i = 0; i < draft.elements.size(); ++i) {
        const ElementDetails& element = draft.elements[i];
        // With records of 80 bytes, start 76 and length 5 end at 80 and pass, while start 77 ends
        // at 81 and is reported. The long long sum holds even for a draft that has not been
        // through the blocking check.
        const long long end = static_cast<long long>(element.start) + element.length - 1;
        if (end > draft.records.length) {
            const int k = static_cast<int>(i) + 1;
            return DetailsProblem{k, DetailsField::Length,
                                  Format(msg::DetailsPastRecordEnd)
                                      .arg(QString::number(k), Trim(element.caption), Count(end),
                                           Count(draft.records.length))};
        }
    }
    return std::nullopt;
}

std::optional<DetailsProblem> SaveLayoutDetails(IniFile& layoutFile,
                                                const LayoutDetailsDraft& draft) {
    if (std::optional<DetailsProblem> problem = FirstBlockingProblem(draft))
        return problem;
    using namespace layout;
    // A scratch Layout that carries the record format, spans, types, tables and kinds to
    // WriteLayoutFormats; captions and widths are written directly in the loop.
    Layout formats;
    formats.numCols = static_cast<int>(draft.elements.size());
    formats.records = WithoutUnusedValues(draft.records);
    formats.codePage = draft.codePage;
    formats.odoTables = draft.odoTables;
    formats.odoAtMax = draft.odoAtMax;
    // Must precede the loop, which assigns to elements and types by index.
    formats.SetElementCount(static_cast<int>(draft.elements.size()));
    for (std::size_t i = 0; i < draft.elements.size(); ++i) {
        const ElementDetails& element = draft.elements[i];
        const int k = static_cast<int>(i) + 1;
        layoutFile.WriteString(Section(ColNames), CaptionKey(k), Trim(element.caption));
        layoutFile.WriteInteger(Section(ColStartingPoints), StartKey(k), element.start);
        layoutFile.WriteInteger(Section(ColNumChars), NumCharsKey(k), element.length);
        if (element.width > 0)
            layoutFile.WriteInteger(Section(ColWidths), WidthKey(k), element.width);
        formats.elements[i] = ElementSpan{element.start, element.length};
        formats.types[i] = WithoutUnusedFields(element.type);
    }
    formats.kinds = draft.kinds;
    WriteLayoutFormats(layoutFile, formats);
    // Comes last so that the replaced file holds the element keys and the format sections
    // together.
    layoutFile.UpdateFile();
    return std::nullopt;
}

} // namespace lintavo
