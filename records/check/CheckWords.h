// The words the check reports share: numbers grouped in English ("1,007"), one or many, lists
// joined as a sentence joins them ("A, B and C").
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

namespace lintavo {

QString GroupedNumber(long long n);
QString GroupedNumber(std::uint64_t n);

// `one` for a count of 1, `many` otherwise.
QString OneOrMany(long long count, const char* one, const char* many);

// "A", "A and B", "A, B and C" (with `last` between the last two: " and ", " or ").
QString ListedWords(const QStringList& words, const char* last = " and ");

// A decoded number as said: a whole number grouped ("1,007"), any other as decoded.
QString SaidNumber(const std::string& canonical);

} // namespace lintavo
