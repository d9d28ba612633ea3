// Element types and record formats as words: the values a layout file holds in its sections of
// our own ([Records] and [ElementTypes]), read back by the same rules, checked against the
// element's length, and described for people (a cell's tooltip, Layout Details).
#pragma once

#include "store/ElementType.h"
#include "store/RecordFormat.h"

#include <QString>
#include <optional>

namespace lintavo {

// One [ElementTypes] entry: the type, and the start and length of the element it was written
// for ("packed start=21 length=5 digits=9 scale=2").
struct ElementTypeEntry {
    ElementType type;
    int start = 0;
    int length = 0;
};

QString FormatElementTypeEntry(const ElementTypeEntry& entry);
// The entry, or the reason it cannot be read (an unknown word, a value out of range).
struct ParsedElementType {
    std::optional<ElementTypeEntry> entry;
    QString problem;
};
ParsedElementType ParseElementTypeEntry(const QString& text);

// Why `type` cannot describe `length` bytes (a packed number of 5 bytes holds at most 9
// digits, binary numbers are 2, 4 or 8 bytes ...), or nothing when it can.
std::optional<QString> ElementTypeProblem(const ElementType& type, int length);

// The kinds' words in a layout file: "text", "national", "hex", "zoned", "packed", "binary",
// "float", "edited"; and their names for people: "packed decimal".
QString ElementKindWord(ElementKind kind);
std::optional<ElementKind> ParseElementKind(const QString& word);
QString ElementKindName(ElementKind kind);
// "packed decimal, 9 digits, scale 2, signed" and the like: what the tooltip and Layout Details say.
QString DescribeElementType(const ElementType& type);

// The record formats' words: "lines", "fixed", "fixed-crlf", "fixed-lf", "rdw", "bdw".
QString RecordFormatWord(RecordFormatKind kind);
std::optional<RecordFormatKind> ParseRecordFormatWord(const QString& word);
// "fixed, 100 bytes a record" and the like.
QString DescribeRecordFormat(const RecordFormat& format);

// The words of the zoned sign forms: "unsigned", "trailing", "leading", "trailing-separate",
// "leading-separate".
QString ZonedSignWord(ZonedSign sign);
std::optional<ZonedSign> ParseZonedSign(const QString& word);

} // namespace lintavo
