/*
 * Turns a finished layout guess into the text the command prints, and holds its usage text.
 * FormatLayoutGuess builds one string: a summary line, then a table for each kind of record with a
 * row per element. FormatName words the record format, and Shown makes keys and samples fit for a
 * table cell. Nothing here reads a file or changes the guess.
 */
#include "cli/GuessCommand.h"

#include "platform/CodePage.h"

namespace lintavo {

QString GuessUsageText() {
    return QStringLiteral(
        "Usage: lintavo guess [OPTIONS] FILE\n"
        "Proposes a layout for FILE from its records alone: the record format and code page,\n"
        "then each element's start, length, type, confidence (the share of records that\n"
        "support its boundaries) and three sample values. A file whose records fall into\n"
        "kinds by their first byte is shown kind by kind.\n"
        "  --type NAME       the name of the file type to save\n"
        "  --save            save the proposal as the file type NAME: its layout file and its\n"
        "                    line in FileTypes.txt in the current folder (captions from a\n"
        "                    header line, else Field1, Field2, ...)\n"
        "  --replace         with --save: replace the layout of a type that exists already\n"
        "  --help            show this text\n"
        "  --version         show the program's version\n"
        "Exit status: 0 done, 1 a file could not be read or written or changed while it was\n"
        "read, or the proposal cannot be saved, 2 bad usage.\n");
}

namespace {

// Only the fixed formats carry a record length, so only they print it: a length of 80 ending in LF
// gives "fixed 80 + LF".
QString FormatName(const RecordFormat& format) {
    switch (format.kind) {
    case RecordFormatKind::Lines:
        return QStringLiteral("lines");
    case RecordFormatKind::Fixed:
        return QStringLiteral("fixed %1").arg(format.length);
    case RecordFormatKind::FixedCrLf:
        return QStringLiteral("fixed %1 + CR LF").arg(format.length);
    case RecordFormatKind::FixedLf:
        return QStringLiteral("fixed %1 + LF").arg(format.length);
    case RecordFormatKind::Rdw:
        return QStringLiteral("rdw");
    case RecordFormatKind::Bdw:
        return QStringLiteral("bdw");
    }
    // Reached only by a value outside the cases above, which gives an empty name.
    return {};
}

// Tabs become spaces so a value cannot shift the columns. Up to 24 characters are shown whole; a
// longer value, say of 30, keeps its first 23 plus an ellipsis, so a cell is at most 26 characters
// with its quotes.
QString Shown(QString value) {
    value.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (value.size() > 24)
        value = value.left(23) + QChar(0x2026);
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

QString FormatLayoutGuess(const LayoutGuessResult& guess, const QString& fileName) {
    QString text = QStringLiteral("%1: %2, code page %3, %4 records %5")
                       .arg(fileName, FormatName(guess.shape.format),
                            guess.shape.codePage == DefaultCodePage
                                ? QStringLiteral("default")
                                : CodePageName(guess.shape.codePage))
                       .arg(guess.records)
                       .arg(guess.sampled ? QStringLiteral("sampled") : QStringLiteral("profiled"));
    if (guess.header)
        text += QStringLiteral(", captions from the header line");
    // With a single kind there is nothing to tell apart, so neither this count nor the kind's
    // heading below is printed.
    if (guess.kinds.size() > 1)
        text += QStringLiteral(", %1 kinds of records by their first byte").arg(guess.kinds.size());
    text += QLatin1Char('\n');
    for (const GuessedRecordKind& kind : guess.kinds) {
        if (guess.kinds.size() > 1)
            text += QStringLiteral("\nkind %1: %2 records\n").arg(Shown(kind.key)).arg(kind.records);
        text += QStringLiteral("start length type                     confidence  caption / "
                               "samples\n");
        for (const GuessedElement& element : kind.elements) {
            QStringList samples;
            for (const QString& sample : element.samples)
                samples << Shown(sample);
            // The widths 5, 6 and 24 (negative, so left-aligned) and 9 plus the percent sign set
            // the columns under the heading. Confidence is held as a fraction: 0.985 prints as
            // 98.5%. Caption and samples go in last and in one call, so a "%6" inside a caption is
            // not taken for a placeholder.
            text += QStringLiteral("%1 %2 %3 %4%  %5: %6\n")
                        .arg(element.start, 5)
                        .arg(element.length, 6)
                        .arg(element.type.word, -24)
                        .arg(element.confidence * 100, 9, 'f', 1)
                        .arg(element.caption, samples.join(QStringLiteral(", ")));
        }
    }
    return text;
}

} // namespace lintavo
