// COBOL words made of captions.
#include "store/copybook/CopybookExport.h"

namespace lintavo {

namespace {

// Holds for the finished word, with any prefix or suffix included.
constexpr int MaxWordLength = 30;

// Entries must be in capitals, as the search compares them exactly; their order does not matter.
const char* const ReservedWords[] = {
    "ACCEPT", "ACCESS", "ADD", "ADDRESS", "ADVANCING", "AFTER", "ALL", "ALPHABET",
    "ALPHABETIC", "ALPHANUMERIC", "ALSO", "ALTER", "ALTERNATE", "AND", "ANY", "ARE", "AREA",
    "AREAS", "ASCENDING", "ASSIGN", "AT", "AUTHOR", "BEFORE", "BINARY", "BLANK", "BLOCK",
    "BOTTOM", "BY", "CALL", "CANCEL", "CD", "CF", "CH", "CHARACTER", "CHARACTERS", "CLASS",
    "CLOSE", "CODE", "CODE-SET", "COLLATING", "COLUMN", "COMMA", "COMMON", "COMMUNICATION",
    "COMP", "COMP-1", "COMP-2", "COMP-3", "COMP-4", "COMP-5", "COMPUTATIONAL",
    "COMPUTATIONAL-1", "COMPUTATIONAL-2", "COMPUTATIONAL-3", "COMPUTATIONAL-4",
    "COMPUTATIONAL-5", "COMPUTE", "CONFIGURATION", "CONTAINS", "CONTENT", "CONTINUE",
    "CONTROL", "CONTROLS", "CONVERTING", "COPY", "CORR", "CORRESPONDING", "COUNT", "CURRENCY",
    "DATA", "DATE", "DATE-COMPILED", "DATE-WRITTEN", "DAY", "DAY-OF-WEEK", "DE", "DEBUGGING",
    "DECIMAL-POINT", "DECLARATIVES", "DELETE", "DELIMITED", "DELIMITER", "DEPENDING",
    "DESCENDING", "DESTINATION", "DETAIL", "DISABLE", "DISPLAY", "DISPLAY-1", "DIVIDE",
    "DIVISION", "DOWN", "DUPLICATES", "DYNAMIC", "EGI", "ELSE", "EMI", "ENABLE", "END",
    "END-ADD", "END-CALL", "END-COMPUTE", "END-DELETE", "END-DIVIDE", "END-EVALUATE", "END-IF",
    "END-MULTIPLY", "END-OF-PAGE", "END-PERFORM", "END-READ", "END-RECEIVE", "END-RETURN",
    "END-REWRITE", "END-SEARCH", "END-START", "END-STRING", "END-SUBTRACT", "END-UNSTRING",
    "END-WRITE", "ENTER", "ENTRY", "ENVIRONMENT", "EOP", "EQUAL", "ERROR", "ESI", "EVALUATE",
    "EVERY", "EXCEPTION", "EXIT", "EXTEND", "EXTERNAL", "FALSE", "FD", "FILE", "FILE-CONTROL",
    "FILLER", "FINAL", "FIRST", "FOOTING", "FOR", "FROM", "FUNCTION", "GENERATE", "GIVING",
    "GLOBAL", "GO", "GOBACK", "GREATER", "GROUP", "HEADING", "HIGH-VALUE", "HIGH-VALUES", "I-O",
    "I-O-CONTROL", "IDENTIFICATION", "IF", "IN", "INDEX", "INDEXED", "INDICATE", "INITIAL",
    "INITIALIZE", "INITIATE", "INPUT", "INPUT-OUTPUT", "INSPECT", "INSTALLATION", "INTO",
    "INVALID", "IS", "JUST", "JUSTIFIED", "KEY", "LABEL", "LAST", "LEADING", "LEFT", "LENGTH",
    "LESS", "LIMIT", "LIMITS", "LINAGE", "LINAGE-COUNTER", "LINE", "LINE-COUNTER", "LINES",
    "LINKAGE", "LOCAL-STORAGE", "LOCK", "LOW-VALUE", "LOW-VALUES", "MEMORY", "MERGE",
    "MESSAGE", "MODE", "MODULES", "MOVE", "MULTIPLE", "MULTIPLY", "NATIONAL", "NATIVE",
    "NEGATIVE", "NEXT", "NO", "NOT", "NULL", "NULLS", "NUMBER", "NUMERIC", "NUMERIC-EDITED",
    "OBJECT-COMPUTER", "OCCURS", "OF", "OFF", "OMITTED", "ON", "OPEN", "OPTIONAL", "OR",
    "ORDER", "ORGANIZATION", "OTHER", "OUTPUT", "OVERFLOW", "PACKED-DECIMAL", "PADDING",
    "PAGE", "PAGE-COUNTER", "PERFORM", "PF", "PH", "PIC", "PICTURE", "PLUS", "POINTER",
    "POSITION", "POSITIVE", "PRINTING", "PROCEDURE", "PROCEDURES", "PROCEED", "PROGRAM",
    "PROGRAM-ID", "PURGE", "QUEUE", "QUOTE", "QUOTES", "RANDOM", "RD", "READ", "RECEIVE",
    "RECORD", "RECORDS", "REDEFINES", "REEL", "REFERENCE", "REFERENCES", "RELATIVE", "RELEASE",
    "REMAINDER", "REMOVAL", "RENAMES", "REPLACE", "REPLACING", "REPORT", "REPORTING",
    "REPORTS", "RERUN", "RESERVE", "RESET", "RETURN", "RETURN-CODE", "REVERSED", "REWIND",
    "REWRITE", "RF", "RH", "RIGHT", "ROUNDED", "RUN", "SAME", "SD", "SEARCH", "SECTION",
    "SECURITY", "SEGMENT", "SELECT", "SEND", "SENTENCE", "SEPARATE", "SEQUENCE", "SEQUENTIAL",
    "SET", "SIGN", "SIZE", "SORT", "SORT-MERGE", "SOURCE", "SOURCE-COMPUTER", "SPACE",
    "SPACES", "SPECIAL-NAMES", "STANDARD", "STANDARD-1", "STANDARD-2", "START", "STATUS",
    "STOP", "STRING", "SUB-QUEUE-1", "SUBTRACT", "SUM", "SUPPRESS", "SYMBOLIC", "SYNC",
    "SYNCHRONIZED", "TABLE", "TALLY", "TALLYING", "TAPE", "TERMINAL", "TERMINATE", "TEST",
    "TEXT", "THAN", "THEN", "THROUGH", "THRU", "TIME", "TIMES", "TO", "TOP", "TRAILING", "TRUE",
    "TYPE", "UNIT", "UNSTRING", "UNTIL", "UP", "UPON", "USAGE", "USE", "USING", "VALUE",
    "VALUES", "VARYING", "WHEN", "WITH", "WORDS", "WORKING-STORAGE", "WRITE", "ZERO", "ZEROES",
    "ZEROS"};

} // namespace

// Expects the word in upper case: "DATE" is found, "date" is not. MakeCobolWord passes words it
// has already put in capitals.
bool IsCobolReservedWord(const QString& word) {
    for (const char* reserved : ReservedWords)
        if (word == QLatin1String(reserved))
            return true;
    return false;
}

// Makes a word of A to Z, 0 to 9 and single hyphens, at most 30 characters long, that is neither
// in the reserved list when formed nor in `taken`, and adds it there. "Customer name (1)" becomes
// "CUSTOMER-NAME-1". Use one set for all names that must differ, and keep its entries in capitals,
// since the comparison is exact.
QString MakeCobolWord(const QString& caption, QSet<QString>& taken) {
    QString word;
    for (const QChar c : caption.toUpper()) {
        // Compared by range because isLetter would also accept accented letters. A run of other
        // characters becomes one hyphen, and none is put at the start: "Café no" gives "CAF-NO".
        const bool keep = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (keep)
            word += c;
        else if (!word.isEmpty() && !word.endsWith(QLatin1Char('-')))
            word += QLatin1Char('-');
    }
    // Only the end needs trimming, as the loop above never starts a word with a hyphen. It is used
    // again after each cut, which may fall just behind one.
    const auto trim = [](QString w) {
        while (w.endsWith(QLatin1Char('-')))
            w.chop(1);
        return w;
    };
    word = trim(word);
    // A caption that is empty or holds nothing but other characters, such as "***", ends here.
    if (word.isEmpty())
        word = QStringLiteral("FIELD");
    bool letter = false;
    for (const QChar c : word)
        letter = letter || c.isLetter();
    // A word of digits alone would read as a number, so "2024" becomes "F-2024". Done before the
    // cut, so that the prefix counts towards the 30 characters.
    if (!letter)
        word.prepend(QStringLiteral("F-"));
    word = trim(word.left(MaxWordLength));
    // "DATE" becomes "DATE-FLD". The suffix takes 4 characters, so at most 26 are kept before it.
    if (IsCobolReservedWord(word))
        word = trim(word.left(MaxWordLength - 4)) + QStringLiteral("-FLD");
    QString unique = word;
    // The second "NAME" becomes "NAME-2" and the third "NAME-3". Each try starts again from
    // `word`, so suffixes do not pile up.
    for (int n = 2; taken.contains(unique); ++n) {
        const QString suffix = QStringLiteral("-%1").arg(n);
        // The word gives way to the suffix: of 30 characters, 28 stay before "-2" and 27 before
        // "-10".
        unique = trim(word.left(MaxWordLength - suffix.size())) + suffix;
    }
    // Without this, the next equal caption would get the same word.
    taken.insert(unique);
    return unique;
}

} // namespace lintavo
