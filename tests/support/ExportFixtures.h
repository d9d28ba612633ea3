// Fixtures of the export tests of typed elements: layouts of fixed-length EBCDIC records with
// one typed element, and the exports of their records on one thread and on two.
#pragma once

#include "ElementTypes.h"
#include "records/framing/LoadedText.h"
#include "records/framing/RecordFileLoading.h"
#include "records/output/RecordExport.h"
#include "records/output/StreamedExport.h"

#include <QBuffer>

namespace lintavo::test {


// Fixed-length records in code page 037: E, EBCDIC text of 2 bytes, then V, `width` bytes of
// `type`.
inline Layout TypedLayout(const ElementType& type, int width) {
    ElementLayout elements(StandardElements);
    elements[0] = {1, 2};
    elements[1] = {3, width};
    Layout layout = Layout::Of(elements, 2, {"E", "V"});
    layout.records.kind = RecordFormatKind::Fixed;
    layout.records.length = 2 + width;
    layout.codePage = 37;
    layout.types[1] = type;
    return layout;
}

inline ExportOptions Options(ExportFormat format, InvalidValues invalid, bool trim = false) {
    ExportOptions options;
    options.format = format;
    options.invalid = invalid;
    options.trim = trim;
    return options;
}

// Every record written by WriteRecords on one thread.
inline QByteArray WrittenOnOneThread(const LoadedText& text, const Layout& layout,
                              const ExportOptions& options, ExportTally* tally = nullptr) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteRecords(buffer, {text, layout}, options, {}, tally);
    return buffer.data();
}

// The file's records written by the command line's export (two threads over the mapped file),
// `chunk` bytes of records at a time.
inline QByteArray Streamed(const QString& path, const Layout& layout, const ExportOptions& options,
                    std::size_t chunk = std::size_t{8} << 20, ExportTally* tally = nullptr) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    StreamSource source{path, layout};
    source.chunkSize = chunk;
    source.format = layout.records;
    StreamRecords(buffer, source, options, {}, tally);
    return buffer.data();
}

inline std::shared_ptr<const LoadedText> Indexed(const QByteArray& bytes, const RecordFormat& format) {
    return IndexRecordBytes({bytes.constData(), static_cast<std::size_t>(bytes.size())}, format,
                            false);
}

// What a whole export of two records "AB" + the value holds, the value written as `field`.
inline QByteArray TwoRecords(ExportFormat format, const QByteArray& field) {
    switch (format) {
    case ExportFormat::Csv:
        return "E,V\r\nAB," + field + "\r\nAB," + field + "\r\n";
    case ExportFormat::Tsv:
        return "E\tV\nAB\t" + field + "\nAB\t" + field + "\n";
    case ExportFormat::JsonLines:
        break;
    }
    const QByteArray record = "{\"E\": \"AB\", \"V\": " + field + "}\n";
    return record + record;
}

inline ElementType TextIn(int codePage) {
    return OfKind(ElementKind::Text, codePage);
}

inline ElementType ZonedOf(ZonedSign sign, int digits, int scale) {
    ElementType type = Zoned(sign, scale);
    type.digits = digits;
    return type;
}

} // namespace lintavo::test
