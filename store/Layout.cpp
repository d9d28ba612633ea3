/*
 * Builds a Layout from an IniFile and writes its format sections back. ReadLayout takes the column
 * count first, then captions, widths and element spans, and last the format sections, whose type
 * and table entries are checked against those elements. An entry that does not fit is left out
 * with a sentence in problems, and reading goes on. WriteLayoutFormats replaces the format
 * sections in the IniFile's memory and leaves captions, widths and spans alone; the disk is
 * reached through the IniFile's own UpdateFile or release. elements and types must stay equally
 * long, as both are indexed by element number less one.
 */
#include "store/Layout.h"

#include "platform/CodePage.h"
#include "store/ElementTypeText.h"
#include "store/IniFile.h"
#include "store/LayoutKeys.h"
#include "store/RecordKindsSection.h"

#include <algorithm>

namespace lintavo {

int Layout::GridColumns() const {
    return std::clamp(numCols, 1, MaxColumns);
}

int Layout::CutColumns() const {
    // The upper bound keeps index k - 1 inside elements: NumCols 40 with just the standard
    // elements gives 27.
    return std::clamp(numCols, 0, static_cast<int>(elements.size()));
}

// Resizes both vectors together, because code that reaches elements by number uses the same index
// in types. A negative count empties them.
void Layout::SetElementCount(int count) {
    const auto size = static_cast<std::size_t>(std::max(count, 0));
    elements.resize(size);
    types.resize(size);
}

QStringList Layout::CutCaptions() const {
    QStringList cut = captions.mid(0, CutColumns());
    while (cut.size() < CutColumns())
        cut.append(QString::fromLatin1(layout::DefaultCaption));
    return cut;
}

Layout Layout::Of(const ElementLayout& elements, int columns, const QStringList& captions) {
    Layout made;
    made.numCols = columns;
    made.elements = elements;
    made.types.assign(elements.size(), ElementType{});
    made.captions = captions;
    // GridColumns is at least 1, so even with columns 0 there is one caption and one width.
    // Missing captions are empty here, not the default caption that ReadLayout gives.
    while (made.captions.size() < made.GridColumns())
        made.captions.append(QString());
    made.widths.assign(static_cast<std::size_t>(made.GridColumns()), layout::DefaultWidth);
    return made;
}

namespace {

// "Example.ini, [Records] Format: unknown value "fixd"; ..."
QString Problem(const IniFile& file, const char* section, const QString& key, const QString& what) {
    return QStringLiteral("%1, [%2] %3: %4").arg(file.FileName(), QString::fromLatin1(section), key, what);
}

QString UnknownValue(const QString& value) {
    return QStringLiteral("unknown value \"%1\"; left out").arg(value);
}

// Fills a local RecordFormat and stores it at the end, so an early return leaves read.records at
// its default, lines. The code page is taken first and stands even when the format is missing or
// refused.
void ReadRecordsSection(IniFile& file, Layout& read) {
    using namespace layout;
    const QString section = Section(Records);
    auto find = [&](const char* key) { return file.FindString(section, QString::fromLatin1(key)); };
    auto problem = [&](const char* key, const QString& what) {
        read.problems << Problem(file, Records, QString::fromLatin1(key), what);
    };
    if (const std::optional<QString> page = find(CodePageKey)) {
        const int parsed = ParseCodePage(page->trimmed().toStdString());
        if (parsed < 0)
            problem(CodePageKey, UnknownValue(*page));
        else
            read.codePage = parsed;
    }
    const std::optional<QString> format = find(RecordFormatKey);
    if (!format)
        return;
    const std::optional<RecordFormatKind> kind = ParseRecordFormatWord(format->trimmed());
    if (!kind) {
        problem(RecordFormatKey, UnknownValue(*format) + QStringLiteral(": the file is read as lines"));
        return;
    }
    RecordFormat records;
    records.kind = *kind;
    if (records.IsFixed()) {
        const std::optional<QString> length = find(RecordLengthKey);
        bool ok = false;
        // ok stays false when the key is missing, so the one test below catches missing,
        // non-numeric and zero or negative lengths alike.
        const long long bytes = length ? length->trimmed().toLongLong(&ok) : 0;
        if (!ok || bytes < 1) {
            problem(RecordLengthKey, (length ? UnknownValue(*length) : QStringLiteral("missing")) +
                                         QStringLiteral(": a fixed length needs a length of at least 1 "
                                                        "byte; the file is read as lines"));
            return;
        }
        records.length = bytes;
    }
    // Unlike a bad length, an unknown word here costs just this setting: the RecordFormat default
    // stays and the format is still used. "big" is a known word that assigns nothing, so it also
    // leaves the default.
    if (const std::optional<QString> order = find(RdwByteOrderKey)) {
        if (order->trimmed().compare(QLatin1String("little"), Qt::CaseInsensitive) == 0)
            records.rdwOrder = ByteOrder::Little;
        else if (order->trimmed().compare(QLatin1String("big"), Qt::CaseInsensitive) != 0)
            problem(RdwByteOrderKey, UnknownValue(*order));
    }
    if (const std::optional<QString> length = find(RdwLengthKey)) {
        if (length->trimmed().compare(QLatin1String("excludes"), Qt::CaseInsensitive) == 0)
            records.rdwIncludesItself = false;
        else if (length->trimmed().compare(QLatin1String("includes"), Qt::CaseInsensitive) != 0)
            problem(RdwLengthKey, UnknownValue(*length));
    }
    read.records = records;
}

void ReadElementTypesSection(IniFile& file, Layout& read) {
    using namespace layout;
    const QString section = Section(ElementTypes);
    // CutColumns is already final here, since the spans were read before; entries for elements
    // past it are passed over without a problem.
    for (int k = 1; k <= read.CutColumns(); ++k) {
        const QString key = ElementTypeKey(k);
        const std::optional<QString> value = file.FindString(section, key);
        if (!value)
            continue;
        const ParsedElementType parsed = ParseElementTypeEntry(*value);
        if (!parsed.entry) {
            read.problems << Problem(file, ElementTypes, key,
                                     parsed.problem + QStringLiteral("; shown as text"));
            continue;
        }
        const ElementSpan& span = read.elements[static_cast<std::size_t>(k - 1)];
        // An entry records the bytes it was written for, so a moved element does not get a type
        // meant for other data. An entry with start 11 and length 4 is for bytes 11 to 14; if the
        // element now starts at 12, the entry is left out.
        if (parsed.entry->start != span.start || parsed.entry->length != span.width) {
            read.problems << Problem(
                file, ElementTypes, key,
                QStringLiteral("written for bytes %1 to %2, but element %3 now covers bytes %4 to "
                               "%5; left out, shown as text")
                    .arg(parsed.entry->start)
                    .arg(parsed.entry->start + parsed.entry->length - 1)
                    .arg(k)
                    .arg(span.start)
                    .arg(span.start + span.width - 1));
            continue;
        }
        read.types[static_cast<std::size_t>(k - 1)] = parsed.entry->type;
    }
}

QString OdoTableKey(int n) {
    return QStringLiteral("Table%1").arg(n);
}

void ReadOdoSection(IniFile& file, Layout& read) {
    using namespace layout;
    const QString section = Section(OccursDependingOn);
    if (const std::optional<QString> mode = file.FindString(section, QString::fromLatin1(OdoModeKey))) {
        if (mode->trimmed().compare(QLatin1String("max"), Qt::CaseInsensitive) == 0)
            read.odoAtMax = true;
        else if (mode->trimmed().compare(QLatin1String("shift"), Qt::CaseInsensitive) != 0)
            read.problems << Problem(file, OccursDependingOn, QString::fromLatin1(OdoModeKey),
                                     UnknownValue(*mode));
    }
    // Last element of the table before; 0 lets the first table have its count in element 1. After
    // a table ending at element 6, the next count element must be 7 or higher.
    int lastElement = 0;
    // Numbers must run without a gap: with Table1 and Table3 present, reading stops after Table1.
    for (int n = 1;; ++n) {
        const QString key = OdoTableKey(n);
        const std::optional<QString> value = file.FindString(section, key);
        if (!value)
            break;
        const ParsedOdoTable parsed = ParseOdoTable(*value);
        QString problem = parsed.problem;
        if (parsed.table && parsed.table->lastElement > read.CutColumns())
            problem = QStringLiteral("the table ends at element %1, past the %2 cut")
                          .arg(parsed.table->lastElement)
                          .arg(read.CutColumns());
        else if (parsed.table && parsed.table->countElement <= lastElement)
            problem = QStringLiteral("the tables overlap or are out of order");
        if (!problem.isEmpty()) {
            // The tables after a bad one cannot be placed either: every element stays.
            read.problems << Problem(file, OccursDependingOn, key,
                                     problem + QStringLiteral("; the tables are left out"));
            // Also drops tables already accepted, so a bad Table2 takes Table1 with it; odoAtMax
            // keeps what was read.
            read.odoTables.clear();
            return;
        }
        // Relies on ParseOdoTable giving a table whenever its problem text is empty.
        read.odoTables.push_back(*parsed.table);
        lastElement = parsed.table->lastElement;
    }
}

void ReadLayoutFormats(IniFile& file, Layout& read) {
    ReadRecordsSection(file, read);
    ReadElementTypesSection(file, read);
    ReadOdoSection(file, read);
    ReadRecordKindsSection(file, read);
}

} // namespace

Layout ReadLayout(IniFile& layoutFile) {
    using namespace layout;
    Layout read;
    read.numCols = layoutFile.ReadInteger(Section(General), NumCols, DefaultNumCols);
    const QString defaultCaption = QString::fromLatin1(DefaultCaption);
    for (int c = 1; c <= read.GridColumns(); ++c) {
        read.captions.append(layoutFile.ReadString(Section(ColNames), CaptionKey(c), defaultCaption));
        read.widths.push_back(layoutFile.ReadInteger(Section(ColWidths), WidthKey(c), DefaultWidth));
    }
    for (int k = 1; k <= lintavo::StandardElements; ++k) {
        ElementSpan& span = read.elements[static_cast<std::size_t>(k - 1)];
        span.width = layoutFile.ReadInteger(Section(ColNumChars), NumCharsKey(k), DefaultNumChars);
        span.start = layoutFile.ReadInteger(Section(ColStartingPoints), StartKey(k),
                                            DefaultStartFactor * k);
    }
    // Past 27 the standard readers cut nothing: an element is cut only when the file gives both
    // of its keys, so that a layout whose NumCols is larger than its keys reads as it always did.
    for (int k = lintavo::StandardElements + 1; k <= read.GridColumns(); ++k) {
        const QString startKey = StartKey(k);
        const QString numCharsKey = NumCharsKey(k);
        if (!layoutFile.FindString(Section(ColStartingPoints), startKey) ||
            !layoutFile.FindString(Section(ColNumChars), numCharsKey))
            continue;
        // Grows by as many as needed: if 28 and 29 lack keys and 30 has both, 28 and 29 come in
        // with start and width 0.
        read.SetElementCount(k);
        // Taken after the resize, which may move the elements.
        ElementSpan& span = read.elements[static_cast<std::size_t>(k - 1)];
        span.width = layoutFile.ReadInteger(Section(ColNumChars), numCharsKey, DefaultNumChars);
        span.start =
            layoutFile.ReadInteger(Section(ColStartingPoints), startKey, DefaultStartFactor * k);
    }
    ReadLayoutFormats(layoutFile, read);
    return read;
}

void WriteLayoutFormats(IniFile& layoutFile, const Layout& layout) {
    using namespace layout;
    // Erased first so that old entries do not outlive the change: going from three tables to one
    // would otherwise leave Table2 and Table3 to be read again.
    layoutFile.EraseSection(Section(Records));
    layoutFile.EraseSection(Section(ElementTypes));
    layoutFile.EraseSection(Section(OccursDependingOn));
    const RecordFormat& records = layout.records;
    // With nothing but defaults no [Records] section is written, and reading its absence gives the
    // same defaults back.
    const bool plain = records == RecordFormat{} && layout.codePage == DefaultCodePage;
    if (!plain) {
        const QString section = Section(Records);
        layoutFile.WriteString(section, QString::fromLatin1(RecordFormatKey),
                               RecordFormatWord(records.kind));
        if (records.IsFixed())
            layoutFile.WriteString(section, QString::fromLatin1(RecordLengthKey),
                                   QString::number(records.length));
        if (records.kind == RecordFormatKind::Rdw || records.kind == RecordFormatKind::Bdw) {
            layoutFile.WriteString(section, QString::fromLatin1(RdwByteOrderKey),
                                   records.rdwOrder == ByteOrder::Big ? QStringLiteral("big")
                                                                      : QStringLiteral("little"));
            layoutFile.WriteString(section, QString::fromLatin1(RdwLengthKey),
                                   records.rdwIncludesItself ? QStringLiteral("includes")
                                                             : QStringLiteral("excludes"));
        }
        layoutFile.WriteString(section, QString::fromLatin1(CodePageKey),
                               CodePageName(layout.codePage));
    }
    for (int k = 1; k <= layout.CutColumns(); ++k) {
        const ElementType& type = layout.types[static_cast<std::size_t>(k - 1)];
        // An absent entry reads back as ElementType{}, so it needs no line.
        if (type == ElementType{})
            continue;
        // The current span goes into the entry for the comparison in ReadElementTypesSection, so
        // after a change of start or width the entries have to be written anew to keep the type.
        const ElementSpan& span = layout.elements[static_cast<std::size_t>(k - 1)];
        layoutFile.WriteString(Section(ElementTypes), ElementTypeKey(k),
                               FormatElementTypeEntry({type, span.start, span.width}));
    }
    if (!layout.odoTables.empty()) {
        layoutFile.WriteString(Section(OccursDependingOn), QString::fromLatin1(OdoModeKey),
                               layout.odoAtMax ? QStringLiteral("max") : QStringLiteral("shift"));
        // Numbered from 1 without gaps, because ReadOdoSection stops at the first missing number.
        for (std::size_t n = 0; n < layout.odoTables.size(); ++n)
            layoutFile.WriteString(Section(OccursDependingOn), OdoTableKey(static_cast<int>(n) + 1),
                                   FormatOdoTable(layout.odoTables[n]));
    }
    WriteRecordKindsSection(layoutFile, layout);
}

} // namespace lintavo
