// Statements that read record files with other engines, one column per element cut at the same
// positions as the grid cuts it.
//
//  - DuckDB (1.3 or later): reads each file whole with read_text (the files must be UTF-8),
//    splits it into lines by the grid's line rule (a line ends at CR LF, at a lone CR or at a
//    lone LF; a break at the very end adds no line) and cuts each element by bytes, as the grid
//    does, through the hexadecimal form of the line. An element that starts or ends inside a
//    UTF-8 sequence is read as Latin-1, as the grid shows it. The rows are ordered by file and
//    line. (The grid ends a file's text at its first NUL byte; DuckDB reads on past it.)
//  - Spark SQL: reads the files with the text source (one row per line, split at LF, CR LF or
//    CR) and cuts each element with substring, which counts characters, not bytes: in a line
//    with characters outside ASCII the elements after them start further on than in the grid.
//
// Fixed-length records (with or without a break after each) are read as bytes instead, whatever
// their code page: DuckDB reads each file with read_blob and Spark with binaryFile (which takes
// files under 2 GB only), one row per record ordered by file and record number, each element
// decoded as the grid shows it (see SqlDecoding.h); a number that does not decode is NULL with a
// "<name>_valid" column beside it. A record cut short by the end of the file gives NULL for the
// numbers it does not hold whole. Layouts the statements cannot read as the grid does are
// refused (SqlRefusal): descriptor words, decoded elements in a layout of lines, floating-point
// and national elements, and numbers wider than a DECIMAL.
//
// Columns are named after the captions, made unique without regard to letter case (both engines
// compare names that way): a repeat gets " (2)", an empty caption becomes "Element N".
#pragma once

#include "records/cutting/RecordCutting.h"
#include "records/output/SqlDecoding.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace lintavo {

// "duckdb" or "spark" in any letter case; nothing for any other name.
std::optional<SqlDialect> ParseSqlDialect(const QString& name);

struct SqlSource {
    QString table;        // the view the statement creates
    QString path;         // the files: a path or a glob
    Layout layout;        // the elements cut and their captions
};

// The name quoted as an identifier: "name" for DuckDB, `name` for Spark SQL, the quote
// character doubled inside.
QString QuoteIdentifier(SqlDialect dialect, const QString& name);

// Why no statement can read files of this layout as the grid does, or nothing.
QString SqlRefusal(const Layout& layout);

// A CREATE OR REPLACE (TEMPORARY) VIEW statement, ended by ";" and a line break, for a layout
// SqlRefusal does not refuse.
QString SqlStatement(SqlDialect dialect, const SqlSource& source);

} // namespace lintavo
