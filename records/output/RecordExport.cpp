/*
 * Turns rows of a loaded text into output bytes one record after another, on the calling thread,
 * and puts them on a device or into a file. WriteRecords has a RecordFormatter append each record
 * to a buffer, which BufferedOutput hands on through WriteAll. ExportToFile wraps that call in
 * WriteToFile, which picks the device and decides whether the result is kept. A refused write
 * travels up as ExportWriteError and leaves WriteToFile as a CannotCreateFileError that names the
 * path. The functions at the end make captions unique and read option words.
 */
#include "records/output/RecordExport.h"

#include "platform/DeviceWrite.h"
#include "platform/FileErrors.h"
#include "platform/OutputTarget.h"
#include "platform/Text.h"
#include "records/framing/FileChange.h"
#include "records/output/RecordFormatter.h"
#include "records/values/CellText.h"
#include "resources/Messages.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <unistd.h>

namespace lintavo {

namespace {

// Output is gathered in a buffer of this size before it is written.
constexpr std::size_t WriteSize = std::size_t{4} << 20;
// Progress is reported after about this much input.
constexpr std::size_t ProgressStep = std::size_t{16} << 20;

// Writes the buffer to the device once it holds WriteSize bytes, and at the end.
class BufferedOutput {
public:
    explicit BufferedOutput(QIODevice& device) : device_(device) {
        // The size is checked only after a whole record is appended, so the buffer runs past the 4
        // MB mark by part of a record; the extra 1 MB takes that in without a reallocation.
        buffer_.reserve(WriteSize + WriteSize / 4);
    }
    std::string& Buffer() { return buffer_; }
    void WriteIfFull() {
        if (buffer_.size() >= WriteSize)
            Write();
    }
    // The owner must call this once after the last record: no destructor does it, and whatever is
    // still in the buffer is dropped.
    void Write() {
        WriteAll(device_, buffer_);
        buffer_.clear();
    }

private:
    QIODevice& device_;
    std::string buffer_;
};

} // namespace

void WriteAll(QIODevice& device, std::string_view bytes) {
    if (!WriteAllBytes(device, bytes.data(), bytes.size()))
        throw ExportWriteError(DeviceErrorReason(device));
}

ExportWriteError::ExportWriteError(const QString& reason)
    : Error(QStringLiteral("Cannot write the records. %1").arg(reason)), reason_(reason) {}

namespace {

QString InvalidValueText(long long record, int element, const QString& caption,
                         std::string_view bytes, std::string_view reason) {
    QString text = QStringLiteral("Cannot export record %1: element %2")
                       .arg(QString::number(record), QString::number(element));
    if (!caption.trimmed().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(caption);
    // The caption is already in the text, and arg() works on this new piece alone, so a "%1"
    // inside a caption is not taken for a place to fill.
    text += QStringLiteral(" does not decode (%1; bytes %2).")
                .arg(QString::fromUtf8(reason.data(), static_cast<qsizetype>(reason.size())),
                     bytes.empty() ? QStringLiteral("none") : HexPairs(bytes, 64));
    return text;
}

} // namespace

InvalidValueError::InvalidValueError(long long record, int element, const QString& caption,
                                     std::string_view bytes, std::string_view reason)
    : Error(InvalidValueText(record, element, caption, bytes, reason)), record_(record),
      element_(element) {}

bool WriteRecords(QIODevice& out, const ExportSource& source, const ExportOptions& options,
                  const ExportProgress& progress, ExportTally* tally) {
    const LoadedText& text = source.text;
    const RecordFormatter formatter(source.layout, options);
    const auto lineCount = static_cast<long long>(text.LineCount());
    const long long first = std::max(options.firstRow, 0LL);
    // May end up below first, which means no rows: with 10 lines and firstRow 12 it is 9, with an
    // empty text it is -1. The header is written all the same.
    const long long last =
        options.lastRow < 0 ? lineCount - 1 : std::min(options.lastRow, lineCount - 1);
    ExportTally counted;

    BufferedOutput output(out);
    std::string& buffer = output.Buffer();
    FormatScratch scratch;
    buffer.append(formatter.Header());
    // One record out; the records before a failing one are written, then the export stops.
    auto writeRecord = [&](long long row) {
        const std::string_view line = text.Line(static_cast<std::size_t>(row));
        if (formatter.IsOdd(line))
            ++counted.odd;
        // Where this record begins in the buffer, so that a half-written one can be cut off again.
        const std::size_t recordStart = buffer.size();
        const int failed = formatter.AppendRecord(buffer, line, scratch, formatter.KindHeld(row));
        // The column that does not decode, or -1 when the record is complete.
        if (failed >= 0) {
            // The fields before the failing one are already in the buffer. They go first, then the
            // whole records are written, and only then is the error raised.
            buffer.resize(recordStart);
            output.Write();
            throw formatter.Failure(line, row, failed);
        }
        ++counted.records;
        output.WriteIfFull();
    };
    // A list of rows takes the place of the range; first and last play no part then.
    if (options.rows) {
        const std::vector<std::uint32_t>& rows = *options.rows;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const long long row = rows[i];
            // The rows ascend, so the first one past the end means that the rest are past it too.
            if (row >= lineCount)
                break;
            writeRecord(row);
            // Counted in rows, not bytes: the first report comes after 65536 of them. Cancelling
            // leaves the buffered records unwritten.
            if (i % 65536 == 65535 && progress &&
                !progress(static_cast<double>(i) / static_cast<double>(rows.size())))
                return false;
        }
    } else if (first <= last) {
        const std::size_t begin = text.LineStart(static_cast<std::size_t>(first));
        // Asks for the start of the line after the last, which for the final row is
        // LineStart(LineCount()). The total cannot be zero where it divides, as a report needs at
        // least 16 MB done.
        const double total =
            static_cast<double>(text.LineStart(static_cast<std::size_t>(last) + 1) - begin);
        std::size_t nextReport = begin + ProgressStep;
        for (long long row = first; row <= last; ++row) {
            writeRecord(row);
            const std::size_t done = text.LineStart(static_cast<std::size_t>(row) + 1);
            if (done >= nextReport && progress) {
                // Counted from where the row ended, not from the old mark, so one 40 MB record
                // brings one report and not two.
                nextReport = done + ProgressStep;
                if (!progress(static_cast<double>(done - begin) / total))
                    return false;
            }
        }
    }
    output.Write();
    RaiseIfFileChanged(text); // its lost bytes were written as zeros
    // Set only once everything is written: an export that raises or is cancelled on the way leaves
    // the caller's tally as it was.
    if (tally)
        *tally = counted;
    // Even this last report can cancel: the result is then false although all the bytes went out,
    // and WriteToFile discards its new file.
    return !progress || progress(1.0);
}

bool WriteToFile(const QString& path, const std::function<bool(QIODevice&)>& write) {
    switch (ClassifyOutputTarget(path)) {
    case OutputTargetKind::NotAFile:
        throw CannotCreateFileError(path, QString::fromLatin1(msg::NotARegularFile));
    case OutputTargetKind::InPlace: {
        // A named pipe or a device is written as it stands: replacing it with a file would
        // destroy it, and a reader on the other end expects the records there.
        QFile target;
        const int fd = OpenInPlace(path);
        // Once open, the QFile owns the descriptor and closes it; when open() fails, it is still
        // ours to close.
        if (!target.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered,
                         QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            throw CannotCreateFileError(path, DeviceErrorReason(target));
        }
        try {
            // Bytes written in place cannot be taken back, so a cancelled or failed export leaves
            // here what it has already sent.
            return write(target);
        } catch (const ExportWriteError& error) {
            throw CannotCreateFileError(path, error.Reason());
        }
    }
    case OutputTargetKind::Missing:
    case OutputTargetKind::File:
        break;
    }
    // Writes to a temporary file beside the target, which takes the target's place only in
    // commit().
    QSaveFile file(path);
    // Unbuffered: the records are written in large pieces, and a failed write (a full disk) is
    // seen by write() and not lost in a flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw CannotCreateFileError(path, DeviceErrorReason(file));
    try {
        if (!write(file)) {
            file.cancelWriting();
            return false;
        }
    } catch (const ExportWriteError& error) {
        // This handler must stand before the catch-all, which would pass the error on without the
        // path.
        file.cancelWriting();
        throw CannotCreateFileError(path, error.Reason());
    } catch (...) {
        file.cancelWriting(); // a value that stops the export: no file, the old one whole
        throw;
    }
    if (!file.commit())
        throw CannotCreateFileError(path, DeviceErrorReason(file));
    return true;
}

bool ExportToFile(const QString& path, const ExportSource& source, const ExportOptions& options,
                  const ExportProgress& progress, ExportTally* tally) {
    return WriteToFile(path, [&](QIODevice& device) {
        return WriteRecords(device, source, options, progress, tally);
    });
}

QStringList UniqueKeys(const QStringList& captions) {
    return UniqueKeys(captions, Qt::CaseSensitive);
}

QStringList UniqueKeys(const QStringList& captions, Qt::CaseSensitivity sensitivity) {
    // Used for comparing only; the keys returned keep the letter case of their captions.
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
    // All names are reserved before any number is given out. For "A", "A", "A (2)" the second
    // caption skips the reserved "A (2)" and becomes "A (3)", and the third keeps its name.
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
                if (!used.contains(folded(key)) && !reserved.contains(folded(key)))
                    break;
            }
        }
        used.insert(folded(key));
        keys.append(key);
    }
    return keys;
}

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

// The whole word must match: a blank before or after it gives nothing, as any unknown word does.
std::optional<InvalidValues> ParseInvalidValues(const QString& word) {
    const QString lower = word.toLower();
    if (lower == QLatin1String("mark"))
        return InvalidValues::Mark;
    if (lower == QLatin1String("empty"))
        return InvalidValues::Empty;
    if (lower == QLatin1String("fail"))
        return InvalidValues::Fail;
    return std::nullopt;
}

} // namespace lintavo
