// What the layout editor holds, as plain data: the window fills it from its controls, and the
// checks, the snapshot and the values to save are computed from it.
#pragma once

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace lintavo {

class IniFile;

constexpr int EditorElements = 27;

struct ElementDraft {
    QString caption;      // the caption box's text, as typed
    QString numCharsText; // the count box's text, as shown
    int numChars = 0;     // the count spinner's value
};

struct LayoutDraft {
    QString typeName;     // the name box's text, as typed
    int elementCount = 0; // the element count spinner's value
    std::array<ElementDraft, EditorElements> elements;
};

// Element k (1 to 27) is filled when its trimmed caption is not empty and its count is above 0.
bool IsElementFilled(const LayoutDraft& draft, int k);
// True when the filled elements are elements 1 to m for some m.
bool NoElementSkipped(const LayoutDraft& draft);
// The texts of all 54 element boxes joined, untrimmed, in element order.
QString GetElementsSnapshot(const LayoutDraft& draft);
// The first element whose trimmed caption holds CR, LF or NUL, which would break its line.
std::optional<int> FirstCaptionWithLineBreak(const LayoutDraft& draft);

// The bytes element k (1 to 27) covers as the editor's counts stand, positions from 1: it starts
// after all earlier elements' counts (skipped ones included, as a save writes them); `last` is
// below `first` when the count is 0; `recordSoFar` is the record's length up to its end.
struct ElementBytes {
    int first;
    int last;
    int recordSoFar;
};
ElementBytes ElementByteRange(const LayoutDraft& draft, int k);
// The tooltip of element k's count box: "bytes 31–45; record so far 45 bytes".
QString NumCharsTip(const LayoutDraft& draft, int k);

// The values a save writes for one element.
struct ElementValues {
    int number;
    QString caption; // trimmed
    int width;       // 7 x the larger of the caption's length and the count
    int start;       // 1 + the counts of every earlier element
    int numChars;
};
// The elements that have a caption, with their values, in element order.
std::vector<ElementValues> ElementsToWrite(const LayoutDraft& draft);

// How many elements the layout file that a save would replace cuts (see ReadLayout), when that
// is more than the editor's 27 rows: a save would drop the others. 0 otherwise.
int ElementsBeyondEditor(IniFile& layoutFile);

// Erases the element sections and writes "NumCols" and every element's keys.
void WriteLayout(IniFile& layoutFile, const LayoutDraft& draft);

} // namespace lintavo
