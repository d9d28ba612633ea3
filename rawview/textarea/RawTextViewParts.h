// What the source files of the raw view's text area share: its spacing, cache sizes and small
// helpers.
#pragma once

#include <QString>
#include <cstddef>

namespace lintavo::rawview {

constexpr int Margin = 3; // between the frame and the text
constexpr std::size_t KeptStretches = 16;
constexpr std::size_t KeptLines = 64;
constexpr int TabCells = 8;

// A scroll bar counts bytes or pixels, scaled down to fit an int.
inline long long ScrollScale(long long size) {
    return size / (1LL << 30) + 1;
}

// One character as UTF-16 (fromUcs4 would drop a byte-order mark).
inline QString FromCode(char32_t code) {
    if (code < 0x10000)
        return QString(QChar(static_cast<char16_t>(code)));
    const QChar pair[2] = {QChar(QChar::highSurrogate(code)), QChar(QChar::lowSurrogate(code))};
    return QString(pair, 2);
}

} // namespace lintavo::rawview
