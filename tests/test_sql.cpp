// Statements of `lintavo sql` for fixed-length records: the fragments each element type gives in
// Spark SQL and DuckDB (DuckDB runs its statements in the duckdb_statement test), the layouts
// refused and why, and the refusal through the program.
#include "records/output/SqlStatement.h"
#include "TestSupport.h"

#include <QProcess>
#include <QtTest>

using namespace lintavo;
using namespace lintavo::test;

// Builds layouts of one column in memory and compares the text generated for them; no SQL is run
// here. A data row's type, width and format go through OneElement, which makes the source that
// both table-driven tests use. fixedStatements first requires an empty answer from SqlRefusal and
// only then asks SqlStatement for text, while refusedLayouts stops at the refusal. The last test
// starts the real program on a layout file. The metatype declarations let these types travel
// through the test tables' columns.
Q_DECLARE_METATYPE(lintavo::SqlDialect)
Q_DECLARE_METATYPE(lintavo::ElementType)
Q_DECLARE_METATYPE(lintavo::RecordFormatKind)

namespace {

// Fields not passed keep ElementType's defaults, so rows that need another sign, byte order or
// code page set it on the returned value. Zero digits leaves the count to the element's width.
ElementType Type(ElementKind kind, int digits = 0, int scale = 0) {
    ElementType type;
    type.kind = kind;
    type.digits = digits;
    type.scale = scale;
    return type;
}

// One element "Amount" of `width` bytes at byte 1 of 47-byte records in code page 037.
SqlSource OneElement(const ElementType& type, int width,
                     RecordFormatKind format = RecordFormatKind::Fixed, int codePage = 37) {
    ElementLayout elements(StandardElements);
    // Only the first entry of the standard elements is replaced, and Layout::Of is told to use
    // one.
    elements[0] = {1, width};
    SqlSource source;
    source.table = "t";
    source.path = "*.dat";
    source.layout = Layout::Of(elements, 1, {"Amount"});
    source.layout.records.kind = format;
    source.layout.records.length = 47;
    source.layout.codePage = codePage;
    // The type goes in last, over whatever Layout::Of put there. It carries its own code page,
    // apart from the layout's set just above.
    source.layout.types[0] = type;
    return source;
}

} // namespace

// Qt Test pairs each `_data` slot with the test of the same name and runs that test once for each
// row.
class SqlTest : public QObject {
    Q_OBJECT
private slots:
    void fixedStatements_data();
    void fixedStatements();
    void refusedLayouts_data();
    void refusedLayouts();
    void programRefusesWithTheReason();
};

// In the expected text h1 is the element's bytes as hex digits, two to a byte, so positions and
// lengths in it are twice those in the record.
void SqlTest::fixedStatements_data() {
    QTest::addColumn<SqlDialect>("dialect");
    QTest::addColumn<ElementType>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<RecordFormatKind>("format");
    QTest::addColumn<QStringList>("fragments");
    const auto spark = SqlDialect::Spark;
    const auto duck = SqlDialect::DuckDb;
    const auto fixed = RecordFormatKind::Fixed;
    // The record count is rounded up so that a short last record is kept: 100 bytes give (100 +
    // 46) div 47 = 3 records, n = 0 to 2. Record n = 1 starts at byte 48.
    QTest::newRow("spark: files read whole, under 2 GB")
        << spark << Type(ElementKind::Text) << 6 << fixed
        << QStringList{"binaryFile.`*.dat`", "smaller than 2 GB",
                       "explode(sequence(0, (size + 47 - 1) div 47 - 1))",
                       "substring(content, n * 47 + 1, 47) AS record",
                       "hex(substring(record, 1, 6)) AS h1", "ORDER BY path, record_number;"};
    // 037: byte 04 is U+009C, byte 42 U+00E2 (a with circumflex), byte C1 'A'.
    QTest::newRow("spark: EBCDIC text through the page's characters")
        << spark << Type(ElementKind::Text) << 6 << fixed
        << QStringList{"translate(decode(unhex(h1), 'ISO-8859-1'), '\\u0000\\u0001",
                       "', '\\u0000\\u0001\\u0002\\u0003\\u009c", "\\u00e2", ") AS `Amount`"};
    // Four bytes are 8 hex digits: no padding, 7 digits and the sign at position 8. 1234567D gives
    // '-', then '12345' and '67' around the point, which is -12345.67.
    QTest::newRow("spark: packed with its sign nibble")
        << spark << Type(ElementKind::Packed, 7, 2) << 4 << fixed
        << QStringList{
               "CASE WHEN length(h1) > 0 THEN (h1 RLIKE '^[0-9A-F]{0}[0-9]{7}[A-F]$') END AS "
               "`Amount_valid`",
               "CASE WHEN substr(h1, 8, 1) IN ('B', 'D') THEN '-' ELSE '' END",
               "substr(substr(h1, 1, 7), 1, 5) || '.' || substr(substr(h1, 1, 7), 6) "
               "AS DECIMAL(7, 2))"};
    // Two bytes hold 4 nibbles, so one pad nibble comes before the 2 digits and the sign. With
    // scale 4 the digits 12 become '0.00' || '12' = 0.0012, and the precision has to grow from 2
    // to 4 to hold it.
    QTest::newRow("spark: packed, pad digits, scale past the digits")
        << spark << Type(ElementKind::Packed, 2, 4) << 2 << fixed
        << QStringList{"'^[0-9A-F]{1}[0-9]{2}[A-F]$'", "'0.00' || substr(h1, 2, 2)",
                       "AS DECIMAL(4, 4)"};
    // The last byte carries sign and digit together, so it is cut off before the zones are
    // stripped from the rest. F1F2D3 gives 12 from the first two bytes, 3 from the last and a
    // minus from zone D: -123.
    QTest::newRow("spark: zoned, EBCDIC trailing sign zone")
        << spark << Type(ElementKind::Zoned, 3) << 3 << fixed
        << QStringList{"(length(h1) = 6 AND (h1 RLIKE '^(40)*(F[0-9])*[A-F][0-9]$'))",
                       "substr(substr(h1, 5, 2), 1, 1) IN ('B', 'D')",
                       "regexp_replace(substr(h1, 1, 4), '.(.)', '$1')"};
    // Blanks before a number read as zeros: a leading sign is read after them.
    ElementType leadingSign = Type(ElementKind::Zoned, 3);
    // The sign takes a byte of its own, hence width 4 for 3 digits. 4060F1F2 loses its blank, 60
    // is read as minus, and the remaining 12 is padded to 012.
    leadingSign.sign = ZonedSign::LeadingSeparate;
    QTest::newRow("spark: zoned, blanks before a leading sign")
        << spark << leadingSign << 4 << fixed
        << QStringList{"(length(h1) = 8 AND (h1 RLIKE '^(40)*(4E|60)(F[0-9])+$'))",
                       "substr(regexp_replace(h1, '^(40)*', ''), 1, 2) = '60'",
                       "lpad(regexp_replace(substr(regexp_replace(h1, '^(40)*', ''), 3), '.(.)', "
                       "'$1'), 3, '0')"};
    // Outside EBCDIC both sign forms are read, whichever the layout writes: '0'-'9' and 'p'-'y',
    // and the 037 overpunch ('{', 'A'-'I', '}', 'J'-'R').
    for (const Overpunch overpunch : {Overpunch::CodePage, Overpunch::Ascii}) {
        // Both passes expect the same fragments. In 313273 the last byte has zone 7, so the value
        // is -123; in 313252 the byte 52 is in the negative list and maps to 9, giving -129. The
        // layout itself stays in 037, so the blank 20 and digits 3x come from the element's own
        // code page.
        ElementType ascii = Type(ElementKind::Zoned, 3);
        ascii.overpunch = overpunch;
        ascii.codePage = 1252;
        QTest::addRow("duckdb: zoned in 1252 reads both sign forms (writes %s)",
                      overpunch == Overpunch::Ascii ? "ASCII" : "037")
            << duck << ascii << 3 << fixed
            << QStringList{"regexp_full_match(h1, '(20)*(3[0-9])*(3[0-9]|7[0-9]|41|42|43|44|45|"
                           "46|47|48|49|4A|4B|4C|4D|4E|4F|50|51|52|7B|7D)')",
                           "(substr(substr(h1, 5, 2), 1, 1) = '7' OR substr(h1, 5, 2) IN ('4A', "
                           "'4B', '4C', '4D', '4E', '4F', '50', '51', '52', '7D'))",
                           "WHEN '7B' THEN '0'", "WHEN '52' THEN '9'",
                           "ELSE substr(substr(h1, 5, 2), 2, 1) END"};
    }
    // A negative scale appends zeros: digits 12 become 1200, so the precision is 2 + 2 = 4 and the
    // scale 0.
    QTest::newRow("spark: zoned, negative scale")
        << spark << Type(ElementKind::Zoned, 2, -2) << 2 << fixed
        << QStringList{"|| '00' AS DECIMAL(4, 0)"};
    // A first hex digit of 8 or more means the sign bit is set, and the magnitude is 2^32 less the
    // unsigned value: FFFFFFFE gives 4294967296 - 4294967294 = 2, written as -2. The precision is
    // 10 although the element declares 9 digits, since 4 bytes can hold more than 9 digits.
    QTest::newRow("spark: binary, signed, two's complement")
        << spark << Type(ElementKind::Binary, 9) << 4 << fixed
        << QStringList{"substr(h1, 1, 1) >= '8'",
                       "CAST(CAST(4294967296 AS DECIMAL(38, 0)) - CAST(conv(h1, 16, 10) AS "
                       "DECIMAL(38, 0)) AS STRING)",
                       "CASE WHEN length(h1) > 0 THEN length(h1) = 8 END AS `Amount_valid`",
                       "AS DECIMAL(10, 0)"};
    // Byte pairs are swapped before conversion: 0501 becomes 0105, which is 261. Being unsigned,
    // the sign test is the constant false.
    ElementType little = Type(ElementKind::Binary, 4);
    little.order = ByteOrder::Little;
    little.isSigned = false;
    QTest::newRow("spark: binary, little-endian, unsigned")
        << spark << little << 2 << fixed
        << QStringList{"conv((substr(h1, 3, 2) || substr(h1, 1, 2)), 16, 10)",
                       "CASE WHEN false THEN '-'"};
    // The layout is still accepted: the column is NULL in each record, and its validity is false
    // wherever the record holds some of its bytes.
    QTest::newRow("spark: binary of an odd width is never a value")
        << spark << Type(ElementKind::Binary, 4) << 3 << fixed
        << QStringList{"CAST(NULL AS DECIMAL(20, 0)) AS `Amount`",
                       "CASE WHEN length(h1) > 0 THEN false END AS `Amount_valid`"};
    QTest::newRow("spark: hex") << spark << Type(ElementKind::Hex) << 2 << fixed
                                << QStringList{"h1 AS `Amount`"};
    // The step between records is 47 + 2 = 49 bytes, the break included.
    QTest::newRow("spark: a break after each record")
        << spark << Type(ElementKind::Hex) << 2 << RecordFormatKind::FixedCrLf
        << QStringList{"(size + 49 - 1) div 49", "LIKE '%0D0A'", "LIKE '%0A'"};
    // DuckDB slices include both ends, so n = 1 takes bytes 48 to 94. Its range leaves out the
    // end, which is why the count has no final - 1 as Spark's sequence has.
    QTest::newRow("duckdb: blobs cut by slicing")
        << duck << Type(ElementKind::Text) << 6 << fixed
        << QStringList{"read_blob('*.dat')", "unnest(range(0, (octet_length(content) + 47 - 1) // 47))",
                       "content[n * 47 + 1:n * 47 + 47] AS record", "hex(record[1:6]) AS h1",
                       "chr([0,1,2,3,156,", "ORDER BY filename, record_number;"};
    // 2^64 is one more than UBIGINT can hold, so the subtraction is done in HUGEINT.
    // FFFFFFFFFFFFFFFF gives a magnitude of 1, hence -1.
    QTest::newRow("duckdb: binary through UBIGINT")
        << duck << Type(ElementKind::Binary, 18) << 8 << fixed
        << QStringList{"CAST(18446744073709551616::HUGEINT - ('0x' || h1)::UBIGINT AS VARCHAR)",
                       "AS DECIMAL(20, 0)"};
    // regexp_full_match covers the whole string by itself, so the pattern has no ^ and $ as
    // Spark's RLIKE needs.
    QTest::newRow("duckdb: packed") << duck << Type(ElementKind::Packed, 5) << 3 << fixed
                                    << QStringList{"regexp_full_match(h1, '[0-9A-F]{0}[0-9]{5}[A-F]')"};
}

void SqlTest::fixedStatements() {
    QFETCH(SqlDialect, dialect);
    QFETCH(ElementType, type);
    QFETCH(int, width);
    QFETCH(RecordFormatKind, format);
    QFETCH(QStringList, fragments);
    const SqlSource source = OneElement(type, width, format);
    // A row whose layout is refused fails here, before its fragments are looked at.
    QCOMPARE(SqlRefusal(source.layout), QString());
    const QString statement = SqlStatement(dialect, source);
    // Each fragment is looked for on its own: neither their order nor the text between them is
    // checked. A failure prints the fragment and the whole statement.
    for (const QString& fragment : fragments)
        QVERIFY2(statement.contains(fragment), qPrintable(fragment + "\n---\n" + statement));
}

void SqlTest::refusedLayouts_data() {
    QTest::addColumn<SqlSource>("source");
    QTest::addColumn<QString>("reason"); // empty: not refused
    const ElementType text = Type(ElementKind::Text);
    QTest::newRow("descriptor words")
        << OneElement(text, 4, RecordFormatKind::Rdw) << "descriptor words (RDW, BDW)";
    QTest::newRow("descriptor words in blocks")
        << OneElement(text, 4, RecordFormatKind::Bdw) << "descriptor words (RDW, BDW)";
    QTest::newRow("lines in an EBCDIC page")
        << OneElement(text, 4, RecordFormatKind::Lines) << "lines in code page 037";
    // The page here is one in which lines are accepted, as the next row shows, so the packed type
    // alone causes the refusal.
    QTest::newRow("lines with a packed element")
        << OneElement(Type(ElementKind::Packed, 7), 4, RecordFormatKind::Lines, DefaultCodePage)
        << "element 1 (Amount) is packed decimal";
    QTest::newRow("lines of plain text")
        << OneElement(text, 4, RecordFormatKind::Lines, DefaultCodePage) << "";
    QTest::newRow("floating point")
        << OneElement(Type(ElementKind::Float), 8) << "element 1 (Amount): floating-point";
    QTest::newRow("national") << OneElement(Type(ElementKind::National), 8)
                              << "element 1 (Amount): national (UTF-16)";
    // With no digits given, the width decides: 20 bytes are 40 nibbles, less the sign 39, one over
    // the limit of 38. The next row declares 38 in the same bytes and passes.
    QTest::newRow("packed of more digits than a DECIMAL holds")
        << OneElement(Type(ElementKind::Packed), 20) << "39 digits";
    QTest::newRow("packed of 38 digits") << OneElement(Type(ElementKind::Packed, 38), 20) << "";
    // Eight bytes count as 20 digits whatever is declared, and scale -19 appends 19 zeros: 39.
    QTest::newRow("binary with a far negative scale")
        << OneElement(Type(ElementKind::Binary, 18, -19), 8) << "39 digits";
    // A table whose count moves the elements after it: the statement would read them at the
    // wrong bytes in every record of fewer occurrences.
    SqlSource table = OneElement(text, 4);
    table.layout.odoTables = {OdoTable{1, 2, 2, 4, 0, 1}};
    QTest::newRow("OCCURS DEPENDING ON, shifting") << table << "move with each record's count";
    // The row above already holds its own copy of the source, so this change reaches only the next
    // row.
    table.layout.odoAtMax = true;
    QTest::newRow("OCCURS DEPENDING ON at its maximum") << table << "";
}

void SqlTest::refusedLayouts() {
    QFETCH(SqlSource, source);
    QFETCH(QString, reason);
    const QString refusal = SqlRefusal(source.layout);
    // An empty reason needs the exact comparison, because contains() is true of an empty string
    // and would let a refusal pass.
    if (reason.isEmpty())
        QCOMPARE(refusal, QString());
    else
        QVERIFY2(refusal.contains(reason), qPrintable(refusal));
}

// A refused layout: exit status 2, as the command's other refusals, the reason on standard
// error and nothing on standard output.
void SqlTest::programRefusesWithTheReason() {
    Workspace workspace;
    workspace.Write("rdw.ini", "[General]\r\nNumCols=1\r\n[Records]\r\nFormat=rdw\r\n");
    QProcess program;
    // The layout is named by a relative path, so the program has to start in the workspace.
    program.setWorkingDirectory(workspace.Path(""));
    program.start(LINTAVO_PROGRAM, {"sql", "--layout", "rdw.ini", "--dialect", "duckdb"});
    // The exit code and the complete output can be read only once the process has ended; the wait
    // gives up after 60 seconds.
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(err.startsWith("lintavo sql: this layout cannot be read in SQL: records with "
                            "descriptor words"),
             qPrintable(err));
}

// No test here needs a window, so the program runs without a display; QProcess needs only the core
// application.
QTEST_GUILESS_MAIN(SqlTest)
#include "test_sql.moc"
