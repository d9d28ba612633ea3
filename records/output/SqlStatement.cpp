/*
 * Builds the text of a CREATE VIEW statement that reads record files in DuckDB or Spark SQL;
 * nothing here runs the statement or opens a file. A caller asks SqlRefusal first, since the
 * statement builders do not check the layout again. SqlStatement then evens out the captions and
 * picks a path: line layouts go to a builder for each dialect, which cuts text straight from the
 * line, while fixed-length layouts go to one shared builder that cuts bytes, turns them to
 * hexadecimal and leaves decoding to DecodedElementSql. Each piece of SQL has its place markers
 * filled before it is appended, because names, paths and LIKE patterns may themselves contain a
 * percent sign.
 */
#include "records/output/SqlStatement.h"

#include "records/output/RecordExport.h"
#include "records/values/CellText.h"
#include "store/ElementTypeText.h"

#include <algorithm>

namespace lintavo {

namespace {

// Doubling the quote keeps one inside the text from ending the literal or identifier early: a"b
// quoted with " becomes "a""b".
QString Quoted(const QString& text, QChar quote) {
    QString doubled = text;
    doubled.replace(quote, QString(2, quote));
    return quote + doubled + quote;
}

// A string literal: single quotes, doubled inside (both engines).
QString StringLiteral(const QString& text) {
    return Quoted(text, QLatin1Char('\''));
}

// The element's bytes of the line, a BLOB, cut from its hexadecimal form (two digits a byte).
QString DuckDbBytes(int start, int width) {
    // `start` counts bytes from 1, and so does substr: start 3 and width 4 give substr(..., 5, 8),
    // the digits of bytes 3 to 6. The arithmetic is done in long long so that doubling a large
    // position does not overflow an int.
    return QStringLiteral("unhex(substr(hex(line), %1, %2))")
        .arg(QString::number(2LL * start - 1), QString::number(2LL * width));
}

// The bytes as text: UTF-8 where they are, one character per byte (Latin-1) otherwise.
QString DuckDbElement(int start, int width) {
    // try() turns a failed UTF-8 decode into NULL, and coalesce then falls to the second form,
    // which rebuilds the text byte by byte: byte E9 is read as '0xE9', cast to 233 and given to
    // chr, which yields é.
    const QString bytes = DuckDbBytes(start, width);
    return QStringLiteral("coalesce(try(decode(%1)), array_to_string(list_transform(range(0, "
                          "octet_length(%1)), lambda i: chr(('0x' || substr(hex(%1), 2 * i + 1, "
                          "2))::INTEGER)), ''))")
        .arg(bytes);
}

QString DuckDbStatement(const SqlSource& source, const QStringList& names) {
    // An empty file gets an empty list because splitting '' would still give one line. One break
    // at the very end is removed before the split, so "a\r\nb\n" gives two lines and not three. CR
    // LF stands first in the pattern, so that the pair counts as one break. unnest and
    // generate_subscripts walk the same list in step, which gives each line its number for the
    // final ORDER BY. Both arguments go into one arg() call, so a "%2" inside the table name is
    // not replaced.
    QString statement =
        QStringLiteral("CREATE OR REPLACE VIEW %1 AS\n"
                       "WITH files AS (\n"
                       "    SELECT filename, CASE WHEN content = '' THEN [] ELSE\n"
                       "        string_split_regex(regexp_replace(content, '(\\r\\n|\\r|\\n)$', "
                       "''), '\\r\\n|\\r|\\n') END AS lines\n"
                       "    FROM read_text(%2)),\n"
                       "numbered AS (\n"
                       "    SELECT filename, unnest(lines) AS line, "
                       "generate_subscripts(lines, 1) AS line_number\n"
                       "    FROM files)\n"
                       "SELECT")
            .arg(QuoteIdentifier(SqlDialect::DuckDb, source.table), StringLiteral(source.path));
    for (int c = 0; c < source.layout.CutColumns(); ++c) {
        const ElementSpan& span = source.layout.elements[static_cast<std::size_t>(c)];
        // An element without width still gets its column, as an empty string, so the columns stay
        // in step with `names`.
        const QString element = span.width <= 0
                                    ? QStringLiteral("''")
                                    : DuckDbElement(std::max(span.start, 1), span.width);
        statement += QStringLiteral("%1\n    %2 AS %3")
                         .arg(c == 0 ? QString() : QStringLiteral(","), element,
                              QuoteIdentifier(SqlDialect::DuckDb, names[c]));
    }
    // A SELECT needs at least one column, so a layout that cuts none shows the line numbers.
    if (source.layout.CutColumns() == 0)
        statement += QStringLiteral("\n    line_number");
    statement += QStringLiteral("\nFROM numbered\nORDER BY filename, line_number;\n");
    return statement;
}

QString SparkStatement(const SqlSource& source, const QStringList& names) {
    QString statement = QStringLiteral("CREATE OR REPLACE TEMPORARY VIEW %1 AS\nSELECT")
                            .arg(QuoteIdentifier(SqlDialect::Spark, source.table));
    for (int c = 0; c < source.layout.CutColumns(); ++c) {
        const ElementSpan& span = source.layout.elements[static_cast<std::size_t>(c)];
        // substring counts from 1 as the layout does, so a start below 1 is raised to 1 while the
        // width stays as it is.
        const QString element = span.width <= 0 ? QStringLiteral("''")
                                                : QStringLiteral("substring(value, %1, %2)")
                                                      .arg(QString::number(std::max(span.start, 1)),
                                                           QString::number(span.width));
        statement += QStringLiteral("%1\n    %2 AS %3")
                         .arg(c == 0 ? QString() : QStringLiteral(","), element,
                              QuoteIdentifier(SqlDialect::Spark, names[c]));
    }
    // `value` is the one column of Spark's text source: without elements the view shows the line
    // itself.
    if (source.layout.CutColumns() == 0)
        statement += QStringLiteral("\n    value");
    // Spark queries files directly by a format name and a path quoted as an identifier, so the
    // path takes backquotes here and not the single quotes of a string.
    statement +=
        QStringLiteral("\nFROM text.%1;\n").arg(QuoteIdentifier(SqlDialect::Spark, source.path));
    return statement;
}


// The columns of a fixed-length layout: each element's value, and "<name>_valid" after each
// number; named after the captions, made unique together.
struct FixedColumn {
    // Index from 0 into the layout's elements and types; a number with width has two entries with
    // the same index.
    int element;
    bool valid;
};

// Returns the columns in output order and fills `names` in the same order, so names[i] belongs to
// columns[i]. Captions "A" and "", the second a number, give "A", "Element 2" and "Element
// 2_valid".
std::vector<FixedColumn> FixedColumns(const Layout& layout, const QStringList& captions,
                                      QStringList& names) {
    std::vector<FixedColumn> columns;
    QStringList wanted;
    for (int c = 0; c < layout.CutColumns(); ++c) {
        // An empty caption is named by its element, not by its place among the columns.
        const QString caption = captions[c].trimmed().isEmpty()
                                    ? QStringLiteral("Element %1").arg(c + 1)
                                    : captions[c];
        columns.push_back({c, false});
        wanted << caption;
        const ElementSpan& span = layout.elements[static_cast<std::size_t>(c)];
        // A number without width is written as '' and never decoded, so it has no validity to
        // show.
        if (span.width > 0 && HasValidColumn(layout.types[static_cast<std::size_t>(c)])) {
            columns.push_back({c, true});
            wanted << caption + QStringLiteral("_valid");
        }
    }
    // Values and "_valid" columns are made unique in one list because they can clash: a number
    // captioned "Qty" followed by an element captioned "Qty_valid" asks for the same name twice.
    names = UniqueKeys(wanted, Qt::CaseInsensitive);
    return columns;
}

// The bytes of record n: a short last record loses the break after it, as the grid cuts it.
QString RecordBytes(SqlDialect dialect, const RecordFormat& format, const QString& raw) {
    // Without breaks between records, a 0D or 0A at the end of a short record is data and must
    // stay.
    if (format.BreakLength() == 0)
        return raw;
    const bool duck = dialect == SqlDialect::DuckDb;
    // Both forms count bytes: octet_length for DuckDB's BLOB, length for Spark's binary value.
    const QString length = duck ? QStringLiteral("octet_length(%1)").arg(raw)
                                : QStringLiteral("length(%1)").arg(raw);
    // Drops the last `bytes` bytes. DuckDB's slice includes both ends and counts from 1, so 4
    // bytes less 2 is [1:2], the same as Spark's substring from 1 with length 2.
    const auto cut = [&](int bytes) {
        return duck ? QStringLiteral("%1[1:%2 - %3]").arg(raw, length, QString::number(bytes))
                    : QStringLiteral("substring(%1, 1, %2 - %3)")
                          .arg(raw, length, QString::number(bytes));
    };
    const QString whole = QString::number(format.length);
    // Only a record shorter than the layout's length can hold the break, since a whole one was
    // already cut to its length and may end in 0D0A as data. With length 10 and CR LF breaks, a
    // last record 41 42 0D 0A becomes 41 42. CR LF is tested before LF because '%0A' matches both.
    // The patterns are passed as arguments to keep their percent sign out of the template, where
    // arg() could take it for a place marker.
    QString statement = QStringLiteral("CASE WHEN %1 < %2 AND hex(%3) LIKE %4 THEN %5")
                            .arg(length, whole, raw, QStringLiteral("'%0D0A'"),
                                 format.kind == RecordFormatKind::FixedCrLf ? cut(2) : raw);
    statement += QStringLiteral(" WHEN %1 < %2 AND hex(%3) LIKE %4 THEN %5 ELSE %3 END")
                     .arg(length, whole, raw, QStringLiteral("'%0A'"), cut(1));
    return statement;
}

// The statement works in stages: `files` gives one row per file and record number n, or in Spark
// one row per file; `records` cuts the bytes of record n; `cut` holds each element as hexadecimal
// text; the last SELECT decodes it.
QString FixedStatement(SqlDialect dialect, const SqlSource& source, const QStringList& captions) {
    const Layout& layout = source.layout;
    const bool duck = dialect == SqlDialect::DuckDb;
    const QString length = QString::number(layout.records.length);
    // Distance from one record's first byte to the next: length 80 with a two-byte break gives 82,
    // and record n begins at byte n * 82 + 1.
    const QString stride = QString::number(layout.records.length + layout.records.BreakLength());
    QString statement;
    if (duck) {
        // The division rounds up so that a short last record counts: 200 bytes at stride 82 give
        // (200 + 81) // 82 = 3, and range, which leaves out its end, yields n = 0, 1, 2. The last
        // record holds 36 bytes. An empty file gives range(0, 0) and so no rows.
        statement = QStringLiteral(
                        "CREATE OR REPLACE VIEW %1 AS\n"
                        "WITH files AS (\n"
                        "    SELECT filename, content, unnest(range(0, (octet_length(content) + "
                        "%3 - 1) // %3)) AS n\n"
                        "    FROM read_blob(%2)),\n"
                        "records AS (\n"
                        "    SELECT filename, n + 1 AS record_number, %4 AS record\n"
                        "    FROM files),\n"
                        "cut AS (\n"
                        "    SELECT filename, record_number")
                        .arg(QuoteIdentifier(dialect, source.table), StringLiteral(source.path),
                             stride,
                             RecordBytes(dialect, layout.records,
                                         QStringLiteral("content[n * %1 + 1:n * %1 + %2]")
                                             .arg(stride, length)));
    } else {
        // Spark's sequence includes its end, hence the extra "- 1": 200 bytes at stride 82 give
        // sequence(0, 2). Empty files must be filtered out first, because sequence(0, -1) counts
        // downwards and would yield two rows instead of none.
        statement =
            QStringLiteral(
                "-- Spark reads each file whole as one binary value (binaryFile): the files must "
                "be\n-- smaller than 2 GB.\n"
                "CREATE OR REPLACE TEMPORARY VIEW %1 AS\n"
                "WITH files AS (\n"
                "    SELECT path, content, length(content) AS size FROM binaryFile.%2\n"
                "    WHERE length(content) > 0),\n"
                "records AS (\n"
                "    SELECT path, n + 1 AS record_number, %4 AS record\n"
                "    FROM files LATERAL VIEW explode(sequence(0, (size + %3 - 1) div %3 - 1)) "
                "numbers AS n),\n"
                "cut AS (\n"
                "    SELECT path, record_number")
                .arg(QuoteIdentifier(dialect, source.table),
                     QuoteIdentifier(dialect, source.path), stride,
                     RecordBytes(dialect, layout.records,
                                 QStringLiteral("substring(content, n * %1 + 1, %2)")
                                     .arg(stride, length)));
    }
    for (int c = 0; c < layout.CutColumns(); ++c) {
        const ElementSpan& span = layout.elements[static_cast<std::size_t>(c)];
        // No h column is made for an element without width; the loop over the output columns below
        // makes the same test and never refers to one.
        if (span.width <= 0)
            continue;
        const int start = std::max(span.start, 1);
        // DuckDB's slice takes the last position and Spark's substring a length: start 5 and width
        // 3 give record[5:7] and substring(record, 5, 3). The end is computed in 64 bits so that
        // it cannot overflow.
        const QString bytes =
            duck ? QStringLiteral("record[%1:%2]").arg(start).arg(qint64(start) + span.width - 1)
                 : QStringLiteral("substring(record, %1, %2)").arg(start).arg(span.width);
        // The h columns are numbered by element, not by output column, so a number's value and its
        // "_valid" column both read the same one.
        statement += QStringLiteral(",\n        hex(%1) AS h%2").arg(bytes).arg(c + 1);
    }
    statement += QStringLiteral("\n    FROM records)\nSELECT");
    QStringList names;
    const std::vector<FixedColumn> columns = FixedColumns(layout, captions, names);
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const int c = columns[i].element;
        const ElementSpan& span = layout.elements[static_cast<std::size_t>(c)];
        QString expression = QStringLiteral("''");
        if (span.width > 0) {
            const SqlElement element =
                DecodedElementSql(dialect, QStringLiteral("h%1").arg(c + 1), span.width,
                                  layout.types[static_cast<std::size_t>(c)], layout.codePage);
            expression = columns[i].valid ? element.valid : element.value;
        }
        statement += QStringLiteral("%1\n    %2 AS %3")
                         .arg(i == 0 ? QString() : QStringLiteral(","), expression,
                              QuoteIdentifier(dialect, names[static_cast<qsizetype>(i)]));
    }
    // With no element cut, the record number keeps the SELECT from being empty.
    if (columns.empty())
        statement += QStringLiteral("\n    record_number");
    // The file's name is called `filename` by read_blob but was selected as `path` from
    // binaryFile, so the sort differs by dialect.
    statement += duck ? QStringLiteral("\nFROM cut\nORDER BY filename, record_number;\n")
                      : QStringLiteral("\nFROM cut\nORDER BY path, record_number;\n");
    return statement;
}

QString ElementName(const Layout& layout, int c) {
    // value() gives an empty string when there are fewer captions than elements, where indexing
    // would go out of range. Index 2 with caption "Amount" reads "element 3 (Amount)".
    const QString caption = layout.captions.value(c);
    return caption.isEmpty() ? QStringLiteral("element %1").arg(c + 1)
                             : QStringLiteral("element %1 (%2)").arg(QString::number(c + 1), caption);
}

} // namespace

// Tests what rules out the whole layout first, then the elements in order, and returns the first
// reason found; an empty string means that a statement can be made.
QString SqlRefusal(const Layout& layout) {
    const RecordFormat& format = layout.records;
    if (format.kind == RecordFormatKind::Rdw || format.kind == RecordFormatKind::Bdw)
        return QStringLiteral("records with descriptor words (RDW, BDW) cannot be cut by a SQL "
                              "statement; only lines and fixed-length records can");
    if (!layout.odoTables.empty() && !layout.odoAtMax)
        return QStringLiteral("the elements after an OCCURS ... DEPENDING ON table move with each "
                              "record's count, which a SQL statement does not follow (lintavo "
                              "export does; with Mode=max in [OccursDependingOn] they stay at "
                              "their places and a statement can read them)");
    for (int c = 0; c < layout.CutColumns(); ++c) {
        const ElementType& type = layout.types[static_cast<std::size_t>(c)];
        const int width = layout.elements[static_cast<std::size_t>(c)].width;
        // An element without width comes out as '' whatever its type, so its type is no reason to
        // refuse.
        if (width <= 0)
            continue;
        // Lines are cut as text and never pass through DecodedElementSql, so they must be in the
        // default code page and hold plain text only. SqlElementRefusal is asked about
        // fixed-length records alone.
        if (!format.IsFixed()) {
            if (layout.codePage != DefaultCodePage)
                return QStringLiteral("lines in code page %1 are not read by a SQL statement: "
                                      "only lines of UTF-8 text and fixed-length records are")
                    .arg(CodePageName(layout.codePage));
            if (!IsPlainText(type, layout.codePage))
                return QStringLiteral("%1 is %2: such elements are decoded in SQL only from "
                                      "fixed-length records, and this layout reads lines")
                    .arg(ElementName(layout, c), DescribeElementType(type));
            continue;
        }
        const QString reason = SqlElementRefusal(type, width);
        if (!reason.isEmpty())
            return QStringLiteral("%1: %2").arg(ElementName(layout, c), reason);
    }
    return {};
}

std::optional<SqlDialect> ParseSqlDialect(const QString& name) {
    // The whole name must match; blanks around it are not trimmed, so " spark" gives nothing.
    const QString lower = name.toLower();
    if (lower == QLatin1String("duckdb"))
        return SqlDialect::DuckDb;
    if (lower == QLatin1String("spark"))
        return SqlDialect::Spark;
    return std::nullopt;
}

QString QuoteIdentifier(SqlDialect dialect, const QString& name) {
    return Quoted(name, dialect == SqlDialect::DuckDb ? QLatin1Char('"') : QLatin1Char('`'));
}

QString SqlStatement(SqlDialect dialect, const SqlSource& source) {
    const int columns = source.layout.CutColumns();
    // The builders index captions and names by element without a bounds check, so the list is
    // brought to exactly one entry per cut column: extra captions are dropped, absent ones become
    // empty.
    QStringList captions = source.layout.captions.mid(0, columns);
    while (captions.size() < columns)
        captions.append(QString());
    const QStringList names = UniqueKeys(captions, Qt::CaseInsensitive);
    // The fixed-length builder takes the captions and not `names`, because it must make them
    // unique together with the "_valid" columns it adds.
    if (source.layout.records.IsFixed())
        return FixedStatement(dialect, source, captions);
    return dialect == SqlDialect::DuckDb ? DuckDbStatement(source, names)
                                         : SparkStatement(source, names);
}

} // namespace lintavo
