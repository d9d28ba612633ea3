/*
 * Writes the SQL that defines a view over a text file with one column per cut element, for DuckDB
 * or Spark. SqlStatement makes the column names first, then the engine's own function cuts each
 * element by its place. The DuckDB view splits the files into numbered lines itself and cuts
 * bytes; the Spark view selects from the text source, which already gives one row per line. Names,
 * paths and literals go through Quoted, so a quote inside them cannot end them early.
 */
#include "SqlStatement.h"

#include "RecordExport.h"

#include <algorithm>

namespace lintavo {

namespace {

// The inner quotes are doubled before the outer ones are added: it's becomes 'it''s'.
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
    // Start 3 and width 4 take 8 digits from digit 5, which are bytes 3 to 6. The arithmetic is in
    // long long, as doubling could overflow an int.
    return QStringLiteral("unhex(substr(hex(line), %1, %2))")
        .arg(QString::number(2LL * start - 1), QString::number(2LL * width));
}

// The bytes as text: UTF-8 where they are, one character per byte (Latin-1) otherwise.
QString DuckDbElement(int start, int width) {
    // A failed decode gives NULL, and coalesce then takes the second form: a lone byte E9 is read
    // as 0xE9, or 233, and becomes the character é. The one arg call fills every %1.
    const QString bytes = DuckDbBytes(start, width);
    return QStringLiteral("coalesce(try(decode(%1)), array_to_string(list_transform(range(0, "
                          "octet_length(%1)), lambda i: chr(('0x' || substr(hex(%1), 2 * i + 1, "
                          "2))::INTEGER)), ''))")
        .arg(bytes);
}

QString DuckDbStatement(const SqlSource& source, const QStringList& names) {
    // One break at the end of the content is removed before the split, so "a\nb\n" gives two lines
    // and not a third empty one. Both values go in by a single arg call, so a %2 inside the table
    // name is not taken for the path's place.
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
        const QString element = span.width <= 0
                                    ? QStringLiteral("''")
                                    : DuckDbElement(std::max(span.start, 1), span.width);
        statement += QStringLiteral("%1\n    %2 AS %3")
                         .arg(c == 0 ? QString() : QStringLiteral(","), element,
                              QuoteIdentifier(SqlDialect::DuckDb, names[c]));
    }
    // Without columns the select list would be empty, which is not valid SQL, so the line number
    // stands in.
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
        const QString element = span.width <= 0 ? QStringLiteral("''")
                                                : QStringLiteral("substring(value, %1, %2)")
                                                      .arg(QString::number(std::max(span.start, 1)),
                                                           QString::number(span.width));
        statement += QStringLiteral("%1\n    %2 AS %3")
                         .arg(c == 0 ? QString() : QStringLiteral(","), element,
                              QuoteIdentifier(SqlDialect::Spark, names[c]));
    }
    if (source.layout.CutColumns() == 0)
        statement += QStringLiteral("\n    value");
    // Spark reads a file named directly in FROM as an identifier after the format, hence
    // backquotes around the path and not a string literal.
    statement +=
        QStringLiteral("\nFROM text.%1;\n").arg(QuoteIdentifier(SqlDialect::Spark, source.path));
    return statement;
}

} // namespace

// Case does not matter; a name of neither engine gives nothing.
std::optional<SqlDialect> ParseSqlDialect(const QString& name) {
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
    // The statements read a name for each cut column, so missing captions are filled with empty
    // ones before the names are made unique. Case is ignored there because DuckDB, and Spark by
    // default, treat names differing only in case as the same.
    QStringList captions = source.layout.captions.mid(0, columns);
    while (captions.size() < columns)
        captions.append(QString());
    const QStringList names = UniqueKeys(captions, Qt::CaseInsensitive);
    return dialect == SqlDialect::DuckDb ? DuckDbStatement(source, names)
                                         : SparkStatement(source, names);
}

} // namespace lintavo
