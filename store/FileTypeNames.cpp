/*
 * Turns a typed name into its stored form and tests whether such a form can name a file. The test
 * changes nothing and expects text that is already normalised.
 */
#include "store/FileTypeNames.h"

#include "platform/Text.h"

namespace lintavo {

QString NormaliseFileTypeName(const QString& name) {
    const QString trimmed = Trim(name);
    QString result;
    result.reserve(trimmed.size());
    bool previousBlank = false;
    for (QChar c : trimmed) {
        const bool blank = c == QLatin1Char(' ');
        // Drops the second and later blanks of a run, so "a  b" gives "a_b"; typed underscores are
        // not folded.
        if (blank && previousBlank)
            continue;
        result.append(blank ? QLatin1Char('_') : c);
        previousBlank = blank;
    }
    return result;
}

bool IsUsableFileTypeName(const QString& normalisedName) {
    if (normalisedName == QLatin1String(".") || normalisedName == QLatin1String(".."))
        return false;
    for (QChar c : normalisedName) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n') || c.unicode() == 0)
            return false;
    }
    return true;
}

} // namespace lintavo
