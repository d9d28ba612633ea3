// What the Layout Details window edits, as plain data: how the file is cut into records, its
// code page, and each cut element's caption, bytes and type. The window fills a draft from its
// controls; the checks a save runs and the save itself are computed from the draft alone.
#pragma once

#include "store/ElementType.h"
#include "store/OdoTable.h"
#include "store/RecordFormat.h"
#include "store/RecordKinds.h"

#include <QString>
#include <optional>
#include <vector>

namespace lintavo {

class IniFile;
struct Layout;

struct ElementDetails {
    QString caption; // as typed; a save writes it trimmed
    int start = 1;   // first byte, from 1
    int length = 1;  // number of bytes
    ElementType type;
    // The grid column's width in pixels ([ColWidths] ElWidthN); 0 leaves the file's as it is.
    int width = 0;
    bool operator==(const ElementDetails&) const = default;
};

struct LayoutDetailsDraft {
    RecordFormat records;
    int codePage = DefaultCodePage;
    // Elements 1 to n at indexes 0 to n - 1: the layout's cut elements.
    std::vector<ElementDetails> elements;
    // The OCCURS ... DEPENDING ON tables as read, written back unchanged.
    std::vector<OdoTable> odoTables;
    bool odoAtMax = false;
    // The layout's record kinds, kept as they were read and written back on save.
    RecordKinds kinds;
    bool operator==(const LayoutDetailsDraft&) const = default;
};

// The draft of a layout as it was read.
LayoutDetailsDraft DraftOfLayout(const Layout& layout);

// Which of a type's fields mean something for its kind.
struct TypeFields {
    bool digits = false;
    bool scale = false;
    bool sign = false;     // the zoned sign forms
    bool isSigned = false; // packed and binary
    bool order = false;    // binary and float
    bool floatForm = false;
    bool codePage = false; // text and zoned
};
TypeFields FieldsOfKind(ElementKind kind);
// The type with every field its kind does not use set back to its default, so that nothing
// left from an earlier choice of kind is written.
ElementType WithoutUnusedFields(const ElementType& type);
// The record format with the values its kind does not use set back to their defaults.
RecordFormat WithoutUnusedValues(const RecordFormat& format);

// Which value a problem is about.
enum class DetailsField { RecordLength, Caption, Start, Length, Type };

// A reason to refuse or to ask before a save: the element it is about (from 1; 0 for the record
// format), the value, and the text to show.
struct DetailsProblem {
    int element = 0;
    DetailsField field = DetailsField::RecordLength;
    QString text;
    bool operator==(const DetailsProblem&) const = default;
};

// The first reason the draft cannot be written: a fixed record length below 1; an element whose
// caption is empty or holds a line break, whose start or length is below 1, which would end
// past the largest byte position, or whose type cannot describe its bytes.
std::optional<DetailsProblem> FirstBlockingProblem(const LayoutDetailsDraft& draft);
// The first element that ends past a fixed record's length: asked about, not refused.
std::optional<DetailsProblem> FirstElementPastRecordEnd(const LayoutDetailsDraft& draft);

// Writes the draft into the layout file and replaces the file: the captions, starts, lengths
// and widths (those above 0) of its elements in [ColNames], [ColStartingPoints], [ColNumChars]
// and [ColWidths] (the other keys and [General] NumCols stay as they are), then [Records] and
// [ElementTypes]. Writes nothing
// and returns the problem when FirstBlockingProblem finds one. Raises "Unable to write to ..."
// when the file cannot be written.
std::optional<DetailsProblem> SaveLayoutDetails(IniFile& layoutFile,
                                                const LayoutDetailsDraft& draft);

} // namespace lintavo
