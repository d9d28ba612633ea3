// A typed column's value written straight from its bytes in the forms most records hold: text of
// a single-byte code page (through a table made once from the code page's own decoder), packed
// decimals with a C, D or F sign, EBCDIC zoned decimals (unsigned or with a trailing overpunch)
// and binary numbers. What it writes is exactly what DecodeElement gives, formatted as
// RecordFormatter formats it; anything else (an invalid value, a warning to check, a character
// the format must quote or escape) it leaves to that slower path.
#pragma once

#include "records/output/RecordExport.h"
#include "store/ElementType.h"

#include <array>
#include <cstring>
#include <string>
#include <string_view>

namespace lintavo {

// Copies `count` bytes with moves of fixed sizes, which the compiler keeps inline: a call to
// memcpy for every few bytes of a field costs more than the bytes.
inline void CopySmall(char* to, const char* from, std::size_t count) {
    if (count >= 8) {
        std::size_t at = 0;
        for (; at + 8 <= count; at += 8)
            std::memcpy(to + at, from + at, 8);
        if (at < count)
            std::memcpy(to + count - 8, from + count - 8, 8); // overlaps what was copied
    } else if (count >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + count - 4, from + count - 4, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            to[i] = from[i];
    }
}

class FastFieldWriter {
public:
    // A writer that takes nothing.
    FastFieldWriter() = default;
    FastFieldWriter(const ElementType& type, int layoutCodePage, const ExportOptions& options);

    // Whether it writes any value at all.
    bool Writes() const { return form_ != Form::None; }
    // The most bytes Write writes for a field of `length` bytes.
    std::size_t MaxSize(std::size_t length) const;
    // Writes the field's value as the export format writes it at `to` (room for MaxSize bytes)
    // and returns its end; returns nothing when the bytes need the full decoder (what was
    // written then is garbage).
    char* Write(char* to, std::string_view bytes) const;
    // The same appended to `out`: false, appending nothing, when the bytes need the decoder.
    bool TryAppend(std::string& out, std::string_view bytes) const;

private:
    enum class Form { None, Text, Packed, Zoned, Binary };

    char* WriteText(char* to, std::string_view bytes) const;
    char* WritePacked(char* to, std::string_view bytes) const;
    char* WriteZoned(char* to, std::string_view bytes) const;
    char* WriteBinary(char* to, std::string_view bytes) const;

    // Text: what each byte is written as (at most 3 bytes of UTF-8), whether the format must
    // quote, replace or escape it (then the slow path writes the field), and whether it is a
    // blank.
    struct Character {
        char utf8[3] = {};
        unsigned char length = 0;
        bool special = false;
        bool blank = false;
    };

    Form form_ = Form::None;
    ElementType type_{};
    bool json_ = false;
    bool trim_ = false;
    bool trimLeading_ = false;
    std::array<Character, 256> characters_{};
    // The one byte of UTF-8 a byte of text is written as; 0 when it takes more, or is special.
    std::array<unsigned char, 256> single_{};
};

// Writes the canonical text of the decimal number of `digits` ('0'-'9', leading zeros allowed)
// at `scale`, as MakeCanonicalDecimal makes it, at `to` (room for digits, sign, point and
// |scale| zeros); returns its end.
char* WriteCanonicalDecimal(char* to, std::string_view digits, bool negative, int scale);

} // namespace lintavo
