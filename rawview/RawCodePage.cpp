/*
 * Turns characters into bytes of an EBCDIC page by binary search in a list of character and byte
 * pairs, which the constructor makes from the page's table and sorts. The case folding is worked
 * out with that same search, so the sort has to come first. Without a table the list stays empty
 * and each byte folds to itself.
 */
#include "rawview/RawCodePage.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace lintavo {

RawCodePage::RawCodePage(int codePage)
    : codePage_(codePage), table_(IsEbcdic(codePage) ? CodePageTable(codePage) : nullptr) {
    for (int b = 0; b < 256; ++b)
        fold_[static_cast<std::size_t>(b)] = static_cast<unsigned char>(b);
    if (!table_)
        return;
    // The pairs go in by rising byte and the stable sort keeps that order among equal characters,
    // so lower_bound in ByteOf lands on the lowest byte.
    for (int b = 0; b < 256; ++b)
        reverse_.emplace_back(table_[b], static_cast<unsigned char>(b));
    // A character with two bytes is written as its lower byte.
    std::stable_sort(reverse_.begin(), reverse_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int b = 0; b < 256; ++b) {
        const QChar upper = QChar(table_[b]).toUpper();
        if (const std::optional<unsigned char> folded = ByteOf(upper.unicode()))
            fold_[static_cast<std::size_t>(b)] = *folded;
    }
}

std::optional<unsigned char> RawCodePage::ByteOf(char16_t character) const {
    const auto at = std::lower_bound(reverse_.begin(), reverse_.end(), character,
                                     [](const auto& entry, char16_t c) { return entry.first < c; });
    if (at == reverse_.end() || at->first != character)
        return std::nullopt;
    return at->second;
}

std::optional<std::string> RawCodePage::Encode(const QString& text, qsizetype* missing) const {
    // `missing` is left untouched here: it is set only when a character fails.
    if (!table_)
        return std::nullopt;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character outside the Basic Multilingual Plane is in no single-byte page.
        const std::optional<unsigned char> byte =
            text.at(i).isSurrogate() ? std::nullopt : ByteOf(text.at(i).unicode());
        if (!byte) {
            if (missing)
                *missing = i;
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(*byte));
    }
    return bytes;
}

} // namespace lintavo
