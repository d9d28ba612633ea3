/*
 * Writes a range of record lines in UTF-8 as CSV, tab-separated text or one JSON object per line.
 * WriteRecords cuts each line by the layout, FieldWriter converts and escapes each field, and
 * BufferedOutput gathers the bytes and passes them on in large pieces. ExportToFile puts a
 * QSaveFile underneath, so the target is replaced only when everything has been written and
 * committed. A cancel comes back as false; a failed write travels as ExportWriteError and leaves
 * ExportToFile as CannotCreateFileError.
 */
#include "RecordExport.h"

#include "FileErrors.h"
#include "Text.h"

#include <QIODevice>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace lintavo {

namespace {

// Output is gathered in a buffer of this size before it is written.
constexpr std::size_t WriteSize = std::size_t{4} << 20;
// Progress is reported after about this much input.
constexpr std::size_t ProgressStep = std::size_t{16} << 20;

// What a byte asks of each format, one bit per need.
enum ByteNeed : unsigned char {
    HighByte = 1,   // 0x80 and above: UTF-8 or Latin-1
    CsvQuote = 2,   // the field must be quoted
    TsvReplace = 4, // written as a blank
    JsonEscape = 8, // escaped in a JSON string
};

// Built at compile time, so one lookup per byte answers for all formats. Needs add up: a line feed
// gets CsvQuote, TsvReplace and JsonEscape, 2 + 4 + 8 = 14.
constexpr std::array<unsigned char, 256> MakeNeeds() {
    std::array<unsigned char, 256> needs{};
    for (int c = 0; c < 256; ++c) {
        unsigned char need = 0;
        if (c >= 0x80)
            need |= HighByte;
        if (c == ',' || c == '"' || c == '\r' || c == '\n')
            need |= CsvQuote;
        if (c == '\t' || c == '\r' || c == '\n')
            need |= TsvReplace;
        if (c < 0x20 || c == '"' || c == '\\')
            need |= JsonEscape;
        needs[static_cast<std::size_t>(c)] = need;
    }
    return needs;
}
constexpr std::array<unsigned char, 256> Needs = MakeNeeds();

// Joins the needs of all bytes. When the bit of a format is missing from the result, the field can
// be appended in one piece; an empty field gives 0.
unsigned NeedsOf(std::string_view bytes) {
    unsigned needs = 0;
    for (const char c : bytes)
        needs |= Needs[static_cast<unsigned char>(c)];
    return needs;
}

// Cuts only the space character, so trailing tabs stay. A field of nothing but spaces becomes
// empty.
std::string_view WithoutTrailingBlanks(std::string_view field) {
    const std::size_t end = field.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view{} : field.substr(0, end + 1);
}

// Latin-1 values are also the Unicode code points, and those from 0x80 to 0xFF take two bytes in
// UTF-8. 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendLatin1AsUtf8(std::string& out, std::string_view bytes) {
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            out += c;
        } else {
            out += static_cast<char>(0xC0 | (byte >> 6));
            out += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
}

// A quote inside a quoted field is doubled: A"B is written as "A""B".
void AppendCsv(std::string& out, std::string_view field, unsigned needs) {
    if (!(needs & CsvQuote)) {
        out.append(field);
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// A tab or line break inside a field would shift the columns or split the record, so each such
// byte becomes one blank; CR LF becomes two.
void AppendTsv(std::string& out, std::string_view field, unsigned needs) {
    if (!(needs & TsvReplace)) {
        out.append(field);
        return;
    }
    for (const char c : field)
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
}

// Every value is written as a JSON string, numbers included.
void AppendJson(std::string& out, std::string_view field, unsigned needs) {
    out += '"';
    if (!(needs & JsonEscape)) {
        out.append(field);
    } else {
        static constexpr char Hex[] = "0123456789ABCDEF";
        for (const char c : field) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                out += '\\';
                out += c;
            } else if (byte < 0x20) {
                out += "\\u00";
                out += Hex[byte >> 4];
                out += Hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Appends one field in the format, turned into UTF-8 first when it is not.
class FieldWriter {
public:
    explicit FieldWriter(ExportFormat format) : format_(format) {}

    // One pass over the raw bytes serves both the encoding test and the escaping. The encoding is
    // judged field by field, so a record may hold both UTF-8 and Latin-1 fields, and pure ASCII
    // skips the test.
    void Append(std::string& out, std::string_view field) {
        const unsigned needs = NeedsOf(field);
        if ((needs & HighByte) && !IsUtf8(field)) {
            latin1_.clear();
            AppendLatin1AsUtf8(latin1_, field);
            field = latin1_; // the special characters are all ASCII: the needs stay the same
        }
        switch (format_) {
        case ExportFormat::Csv:
            AppendCsv(out, field, needs);
            break;
        case ExportFormat::Tsv:
            AppendTsv(out, field, needs);
            break;
        case ExportFormat::JsonLines:
            AppendJson(out, field, needs);
            break;
        }
    }

private:
    ExportFormat format_;
    // The converted field, which Append reads through a view. As a member it can reuse its storage
    // from field to field.
    std::string latin1_;
};

// The result is never empty and ends in a full stop, so it can close a message.
QString ReasonOf(const QIODevice& device) {
    QString reason = device.errorString();
    if (reason.isEmpty())
        reason = QStringLiteral("Unknown error");
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return reason;
}

// Writes the buffer to the device once it holds WriteSize bytes, and at the end.
class BufferedOutput {
public:
    explicit BufferedOutput(QIODevice& device) : device_(device) {
        // The size is checked only after a whole record, so the extra quarter (1 MiB on top of 4)
        // takes the record that crosses the mark.
        buffer_.reserve(WriteSize + WriteSize / 4);
    }
    std::string& Buffer() { return buffer_; }
    void WriteIfFull() {
        if (buffer_.size() >= WriteSize)
            Write();
    }
    // The destructor writes nothing, so the rest of the buffer reaches the device only through a
    // last call of this method.
    void Write() {
        // A write that stops part way (the disk filled up) returns what it wrote; the next
        // write of the rest fails with the reason.
        std::size_t written = 0;
        while (written < buffer_.size()) {
            const qint64 got = device_.write(buffer_.data() + written,
                                             static_cast<qint64>(buffer_.size() - written));
            // Zero counts as a failure too; otherwise a device that takes nothing would keep the
            // loop running for ever.
            if (got <= 0)
                throw ExportWriteError(ReasonOf(device_));
            written += static_cast<std::size_t>(got);
        }
        buffer_.clear();
    }

private:
    QIODevice& device_;
    std::string buffer_;
};

// The line break after each record.
std::string_view RecordEnd(ExportFormat format) {
    // JSON Lines gets its ending from WriteRecords instead, because that one also closes the
    // object.
    return format == ExportFormat::Csv ? std::string_view("\r\n") : std::string_view("\n");
}

void AppendHeader(std::string& out, const ExportSource& source, FieldWriter& writer,
                  ExportFormat format) {
    const char separator = format == ExportFormat::Csv ? ',' : '\t';
    for (int c = 0; c < source.columns; ++c) {
        if (c > 0)
            out += separator;
        // Columns without a caption get an empty heading, which keeps the field count equal to
        // that of the records.
        const QByteArray caption = c < source.captions.size() ? source.captions[c].toUtf8() : "";
        writer.Append(out, ToView(caption));
    }
    out.append(RecordEnd(format));
}

// What goes before each value of a JSON object: {"Key1": then , "Key2": ...
std::vector<std::string> JsonKeyPrefixes(const ExportSource& source) {
    // Brings the captions to exactly one per column: mid() drops any surplus, and the loop adds
    // empty ones, which UniqueKeys then names by position.
    QStringList captions = source.captions.mid(0, source.columns);
    while (captions.size() < source.columns)
        captions.append(QString());
    const QStringList keys = UniqueKeys(captions);
    FieldWriter writer(ExportFormat::JsonLines);
    std::vector<std::string> prefixes;
    for (int c = 0; c < source.columns; ++c) {
        // Each prefix holds the brace or comma and the escaped key, prepared once for all records.
        // A record is then prefix, value, prefix, value and ending: {"A": "1", "B": "2"}.
        std::string prefix = c == 0 ? "{" : ", ";
        writer.Append(prefix, ToView(keys[c].toUtf8()));
        prefix += ": ";
        prefixes.push_back(std::move(prefix));
    }
    return prefixes;
}

} // namespace

// The bare reason is kept beside the full message so that ExportToFile can build its own error
// from it.
ExportWriteError::ExportWriteError(const QString& reason)
    : Error(QStringLiteral("Cannot write the records. %1").arg(reason)), reason_(reason) {}

// Rows count from 0 and both ends are included. The result is false when the progress callback
// answers false; by then the device may already hold part of the records, so the caller must
// discard them.
bool WriteRecords(QIODevice& out, const ExportSource& source, const ExportOptions& options,
                  const ExportProgress& progress) {
    const LoadedText& text = source.text;
    // The column number indexes the layout below, so it must stay within the layout's size.
    const int columns = std::clamp(source.columns, 0, MaxElements);
    const auto lineCount = static_cast<long long>(text.LineCount());
    const long long first = std::max(options.firstRow, 0LL);
    // With 10 lines, a lastRow of -1 and one of 50 both give 9. With no lines the result is -1,
    // and the loop is passed over.
    const long long last =
        options.lastRow < 0 ? lineCount - 1 : std::min(options.lastRow, lineCount - 1);

    BufferedOutput output(out);
    std::string& buffer = output.Buffer();
    FieldWriter writer(options.format);
    const bool json = options.format == ExportFormat::JsonLines;
    if (options.header && !json)
        AppendHeader(buffer, {text, source.layout, columns, source.captions}, writer,
                     options.format);
    const std::vector<std::string> prefixes =
        json ? JsonKeyPrefixes({text, source.layout, columns, source.captions})
             : std::vector<std::string>{};
    const char separator = options.format == ExportFormat::Csv ? ',' : '\t';
    // Without columns no prefix opens the object, so the ending supplies both braces.
    const std::string_view recordEnd =
        json ? std::string_view(columns > 0 ? "}\n" : "{}\n") : RecordEnd(options.format);

    if (first <= last) {
        const std::size_t begin = text.LineStart(static_cast<std::size_t>(first));
        // Progress is measured in bytes, since lines may differ in length. The start of the line
        // after the last row marks the end of the range.
        const double total =
            static_cast<double>(text.LineStart(static_cast<std::size_t>(last) + 1) - begin);
        std::size_t nextReport = begin + ProgressStep;
        for (long long row = first; row <= last; ++row) {
            const auto r = static_cast<std::size_t>(row);
            const std::string_view line = text.Line(r);
            for (int c = 0; c < columns; ++c) {
                const ElementSpan& span = source.layout[static_cast<std::size_t>(c)];
                std::string_view field = ExtractElement(line, span.start, span.width);
                if (options.trim)
                    field = WithoutTrailingBlanks(field);
                if (json)
                    buffer.append(prefixes[static_cast<std::size_t>(c)]);
                else if (c > 0)
                    buffer += separator;
                writer.Append(buffer, field);
            }
            buffer.append(recordEnd);
            output.WriteIfFull();
            const std::size_t done = text.LineStart(r + 1);
            // A range shorter than ProgressStep makes no report here, only the final one.
            if (done >= nextReport && progress) {
                nextReport = done + ProgressStep;
                if (!progress(static_cast<double>(done - begin) / total))
                    return false;
            }
        }
    }
    output.Write();
    // The answer to the last report counts as well: false makes ExportToFile drop the finished
    // output.
    return !progress || progress(1.0);
}

bool ExportToFile(const QString& path, const ExportSource& source, const ExportOptions& options,
                  const ExportProgress& progress) {
    // QSaveFile writes to a temporary file and puts it in place of the target at commit(). If
    // another exception passes through, its destructor discards what was written.
    QSaveFile file(path);
    // Unbuffered: the records are written in large pieces, and a failed write (a full disk) is
    // seen by write() and not lost in a flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw CannotCreateFileError(path, ReasonOf(file));
    try {
        if (!WriteRecords(file, source, options, progress)) {
            file.cancelWriting();
            return false;
        }
    } catch (const ExportWriteError& error) {
        file.cancelWriting();
        throw CannotCreateFileError(path, error.Reason());
    }
    if (!file.commit())
        throw CannotCreateFileError(path, ReasonOf(file));
    return true;
}

QStringList UniqueKeys(const QStringList& captions) {
    return UniqueKeys(captions, Qt::CaseSensitive);
}

// Gives one key per caption, in order. The captions A, A, A (2) become A, A (3), A (2): the repeat
// passes over A (2) because the third caption will claim it.
QStringList UniqueKeys(const QStringList& captions, Qt::CaseSensitivity sensitivity) {
    const auto folded = [sensitivity](const QString& name) {
        return sensitivity == Qt::CaseSensitive ? name : name.toCaseFolded();
    };
    QStringList bases;
    for (qsizetype i = 0; i < captions.size(); ++i)
        bases.append(Trim(captions[i]).isEmpty() ? QStringLiteral("Element %1").arg(i + 1)
                                                 : captions[i]);
    // A caption keeps its own name where it first stands; a repeat takes the lowest number
    // that makes a name no other key has or will have.
    QSet<QString> reserved;
    for (const QString& base : bases)
        reserved.insert(folded(base));
    QSet<QString> used;
    QStringList keys;
    for (const QString& base : bases) {
        QString key = base;
        if (used.contains(folded(key))) {
            for (int n = 2;; ++n) {
                // One arg() call: a caption holding "%1" or "%2" stays as typed.
                key = QStringLiteral("%1 (%2)").arg(base, QString::number(n));
                // The first test finds keys already given out, numbered ones included; the second
                // finds captions still to come.
                if (!used.contains(folded(key)) && !reserved.contains(folded(key)))
                    break;
            }
        }
        used.insert(folded(key));
        keys.append(key);
    }
    return keys;
}

// Letter case is ignored, but blanks around the name are not, and an unknown name gives no value.
std::optional<ExportFormat> ParseExportFormat(const QString& name) {
    const QString lower = name.toLower();
    if (lower == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (lower == QLatin1String("tsv"))
        return ExportFormat::Tsv;
    if (lower == QLatin1String("jsonl") || lower == QLatin1String("jsonlines"))
        return ExportFormat::JsonLines;
    return std::nullopt;
}

} // namespace lintavo
