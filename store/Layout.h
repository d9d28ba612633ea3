// A file type's layout as its layout file gives it: how many elements it has, each element's
// caption, column width, start and length. Read in one place (ReadLayout), by the rules and
// defaults the readers of layout files keep; everything that shows, cuts, finds, checks or
// exports records takes its elements from a Layout.
#pragma once

#include "store/ElementType.h"
#include "store/OdoTable.h"
#include "store/RecordFormat.h"
#include "store/RecordKinds.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lintavo {

class IniFile;

struct ElementSpan {
    int start = 0; // first byte, counted from 1
    int width = 0; // number of bytes
};

// The elements the readers of layout files cut whatever keys the file holds (from their
// defaults when it has none), and the layout editor's rows: 1 to 27.
constexpr int StandardElements = 27;

// Where each element lies in a line, element k at index k - 1.
using ElementLayout = std::vector<ElementSpan>;

struct Layout {
    // Keeps a broken layout file from asking for billions of columns.
    static constexpr int MaxColumns = 1000;

    // [General] NumCols as read (any number; 5 when missing).
    int numCols = 0;
    // Captions ([ColNames] ElCaptionN, "?" when missing) and column widths in pixels
    // ([ColWidths] ElWidthN, 50 when missing) of columns 1 to GridColumns().
    QStringList captions;
    std::vector<int> widths;
    // Starts ([ColStartingPoints] ElStartN, 10 x N when missing) and lengths
    // ([ColNumChars] ElNumCharsN, 10 when missing) of elements 1 to 27, whatever NumCols says;
    // then of the elements past 27, up to the last one within the grid's columns for which the
    // file gives both ElStartN and ElNumCharsN. One past 27 without both keys cuts nothing
    // (start and length 0: an empty cell, as the standard readers show every column past 27).
    ElementLayout elements = ElementLayout(StandardElements);
    // How the file is cut into records, and the code page of its text ([Records], a section of
    // our own; lines and DefaultCodePage when missing).
    RecordFormat records;
    int codePage = DefaultCodePage;
    // How each element's bytes are stored ([ElementTypes], a section of our own), one for each
    // of `elements`; text in the layout's code page when missing.
    std::vector<ElementType> types = std::vector<ElementType>(StandardElements);
    // OCCURS ... DEPENDING ON tables ([OccursDependingOn], a section of our own), in record
    // order, and whether later elements stay where n occurrences put them (Mode=max) or move
    // with each record's count (Mode=shift, the default).
    std::vector<OdoTable> odoTables;
    bool odoAtMax = false;
    // The kinds of record the file holds ([RecordKinds], a section of our own); none when
    // missing: every record is of one kind.
    RecordKinds kinds;
    // What in those sections could not be applied, one sentence each naming the file, section
    // and key: an unknown value, or an entry written for other bytes than its element's now.
    QStringList problems;

    // The grid's columns: NumCols, at least 1 and at most MaxColumns.
    int GridColumns() const;
    // The columns whose elements are cut: NumCols, from 0 to the number of `elements`.
    int CutColumns() const;
    // Makes room for `count` elements (and their types); new ones cut nothing.
    void SetElementCount(int count);
    // The captions of the cut columns ("?" for any the layout does not name).
    QStringList CutCaptions() const;

    // A layout made in code: `columns` elements at `elements` (at most as many as it holds),
    // with these captions.
    static Layout Of(const ElementLayout& elements, int columns, const QStringList& captions = {});
};

// Reads the whole layout from its file. A missing key, or a value the reader cannot take, gives
// the key's default; a file that cannot be read raised its error when it was opened. In the
// sections of our own a value that cannot be applied is left out and told in `problems`.
Layout ReadLayout(IniFile& layoutFile);

// Writes the sections of our own ([Records], [ElementTypes], [RecordKinds]) for `layout`: the record format and
// code page, and a type entry (with its element's start and length) for every cut element that
// is not text in the layout's code page. Raises "Unable to write to ..." as IniFile does.
void WriteLayoutFormats(IniFile& layoutFile, const Layout& layout);

} // namespace lintavo
