// Copybook text for the tests, written as in a fixed-form source file.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace lintavo::test {

// Fixed form: each line written from column 8.
inline QByteArray Fixed(const QStringList& lines) {
    QByteArray text;
    for (const QString& line : lines)
        text += "       " + line.toUtf8() + "\n";
    return text;
}

} // namespace lintavo::test
