/*
 * Puts numbers and lists into words for reports, always with English grouping whatever the user's
 * locale.
 */
#include "records/check/CheckWords.h"

#include "records/check/ExactDecimal.h"

#include <QLocale>

#include <limits>

namespace lintavo {

QString GroupedNumber(long long n) {
    return QLocale(QLocale::English).toString(n);
}

QString GroupedNumber(std::uint64_t n) {
    return QLocale(QLocale::English).toString(static_cast<qulonglong>(n));
}

QString OneOrMany(long long count, const char* one, const char* many) {
    return QString::fromLatin1(count == 1 ? one : many);
}

QString ListedWords(const QStringList& words, const char* last) {
    // An empty list gives an empty string, a single word itself.
    if (words.size() < 2)
        return words.value(0);
    return QStringList(words.mid(0, words.size() - 1)).join(QStringLiteral(", ")) +
           QLatin1String(last) + words.back();
}

QString SaidNumber(const std::string& canonical) {
    const std::optional<ExactDecimal> exact = ExactOf(canonical);
    // The range is tested before the cast, which would otherwise cut a 128-bit value short. "1007"
    // becomes "1,007", while "12.50" has scale 2 and stays as decoded.
    if (exact && exact->scale == 0 && exact->units <= std::numeric_limits<long long>::max() &&
        exact->units >= std::numeric_limits<long long>::min())
        return GroupedNumber(static_cast<long long>(exact->units));
    return QString::fromStdString(canonical);
}

} // namespace lintavo
