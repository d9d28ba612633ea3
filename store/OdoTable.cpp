/*
 * Writes an OCCURS DEPENDING ON table as one line of key=value words and reads it back. The parser
 * fills a table word by word, then requires all six keys, then checks the values against each
 * other; it stops at the first problem and hands out a table only when there is none.
 */
#include "store/OdoTable.h"

#include <QStringList>

namespace lintavo {

QString FormatOdoTable(const OdoTable& t) {
    return QStringLiteral("count=%1 first=%2 last=%3 size=%4 min=%5 max=%6")
        .arg(t.countElement)
        .arg(t.firstElement)
        .arg(t.lastElement)
        .arg(t.size)
        .arg(t.min)
        .arg(t.max);
}

ParsedOdoTable ParseOdoTable(const QString& text) {
    ParsedOdoTable parsed;
    OdoTable t;
    // Ties a key word to the field of t it fills. The seen flag is needed because 0 is a valid min
    // and cannot mark a missing one.
    struct Key {
        const char* name;
        int* value;
        bool seen = false;
    };
    Key keys[] = {{"count", &t.countElement}, {"first", &t.firstElement},
                  {"last", &t.lastElement},   {"size", &t.size},
                  {"min", &t.min},            {"max", &t.max}};
    for (const QString& word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype eq = word.indexOf(QLatin1Char('='));
        bool known = false;
        for (Key& key : keys) {
            if (eq < 0 || word.left(eq).compare(QLatin1String(key.name), Qt::CaseInsensitive) != 0)
                continue;
            // Text such as "4x", an empty value or a number beyond int leaves known false, and the
            // word is reported. A repeated key overwrites the earlier value.
            bool ok = false;
            *key.value = word.mid(eq + 1).toInt(&ok);
            known = ok;
            key.seen = true;
        }
        if (!known) {
            parsed.problem = QStringLiteral("unknown value \"%1\"").arg(word);
            return parsed;
        }
    }
    for (const Key& key : keys)
        if (!key.seen) {
            parsed.problem = QStringLiteral("no %1=").arg(QLatin1String(key.name));
            return parsed;
        }
    // Only the first broken rule is reported. With count=2, first must be 3 or more. The byte
    // total is taken as long long: max=5000000 with size=4 is 20000000 bytes, above the 16777216
    // allowed.
    if (t.countElement < 1 || t.countElement >= t.firstElement)
        parsed.problem = QStringLiteral("the count (element %1) stands before the table").arg(t.countElement);
    else if (t.lastElement < t.firstElement)
        parsed.problem = QStringLiteral("last=%1 is before first=%2").arg(t.lastElement).arg(t.firstElement);
    else if (t.size < 1)
        parsed.problem = QStringLiteral("an occurrence has at least 1 byte");
    else if (t.min < 0 || t.max < 1 || t.min > t.max)
        parsed.problem = QStringLiteral("min=%1 max=%2: 0 <= min <= max, max >= 1").arg(t.min).arg(t.max);
    else if (static_cast<long long>(t.max) * t.size > MaxOdoTableBytes)
        parsed.problem = QStringLiteral("max=%1 occurrences of %2 bytes are more than %3 bytes")
                             .arg(t.max).arg(t.size).arg(MaxOdoTableBytes);
    if (parsed.problem.isEmpty())
        parsed.table = t;
    return parsed;
}

} // namespace lintavo
