// Cutting a record line into its elements. Positions count bytes from 1.
#pragma once

#include <array>
#include <string_view>

class QString;

namespace lintavo {

class IniFile;

struct ElementSpan {
    int start = 0; // first byte, counted from 1
    int width = 0; // number of bytes
};

constexpr int MaxElements = 27;

// Where each element lies in a line, elements 1 to 27 at indexes 0 to 26.
using ElementLayout = std::array<ElementSpan, MaxElements>;

// The part of the line that begins at `start` and is at most `width` bytes long: a start below
// 1 counts as 1; a start past the end or a width of 0 or less gives the empty text.
inline std::string_view ExtractElement(std::string_view line, int start, int width) {
    const auto length = static_cast<long long>(line.size());
    const long long first = start < 1 ? 1 : start;
    if (length == 0 || first > length || width <= 0)
        return {};
    const long long count = width < length - first + 1 ? width : length - first + 1;
    return line.substr(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count));
}

// Reads every element's width ("ElNumChars", default 10) and start ("ElStart", default 10 x k).
ElementLayout ReadElementLayout(IniFile& layoutFile);

// The layout of the type named `typeName`, from its layout file.
ElementLayout ReadElementLayout(const QString& typeName);

// Cuts element 1 always and element k (2 to 27) when `count` is at least k; leaves the other
// outputs as they were.
void SplitRecord(std::string_view line, int count, const ElementLayout& layout,
                 std::array<std::string_view, MaxElements>& elements);

} // namespace lintavo
