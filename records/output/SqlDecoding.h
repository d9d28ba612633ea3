// The SQL that decodes one element of a fixed-length record as the grid shows it, in DuckDB or
// Spark SQL, from the element's bytes as upper-case hexadecimal text (two digits a byte): text
// in an EBCDIC code page through the page's 256 characters, hex as it is, and packed, zoned and
// binary numbers as exact DECIMAL values. A number whose bytes do not decode is NULL, and a
// second column "<name>_valid" says so (false), so that no wrong number is ever read.
#pragma once

#include "store/ElementType.h"

#include <QString>

namespace lintavo {

enum class SqlDialect { DuckDb, Spark };

// The most digits a DECIMAL holds in both engines.
inline constexpr int SqlMaxDecimalDigits = 38;

// Why an element of `width` bytes of this type cannot be read in SQL, or nothing.
QString SqlElementRefusal(const ElementType& type, int width);

// Whether the element has a "_valid" column beside its value: the numbers.
bool HasValidColumn(const ElementType& type);

struct SqlElement {
    QString value; // the value shown
    QString valid; // the "_valid" column, when HasValidColumn
};

// The element whose bytes the expression `hex` gives as hexadecimal text; `width` is its length
// in the layout, `layoutCodePage` stands for the element's page when the type says the default.
SqlElement DecodedElementSql(SqlDialect dialect, const QString& hex, int width,
                             const ElementType& type, int layoutCodePage);

} // namespace lintavo
