// A copybook imported as a file type, by `lintavo import-copybook` and by "New Type from
// Copybook..." alike: the reading with every problem said against its file, the name proposed
// for the type, the layout saved and the type listed in the catalogue.
#pragma once

#include "store/copybook/CopybookLayout.h"
#include "store/copybook/CopybookSave.h"
#include "store/copybook/CopybookSource.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lintavo {

struct CopybookReading {
    CopybookLayout layout;
    // Problems and notes, each with its file (the copybook's path where the reader named none).
    std::vector<CopybookProblem> found;
    // The problems among them (notes not counted), a record with no elements counted as one.
    int problems = 0;
};

// Reads the copybook at `path` with its COPY members (its own folder searched first, then
// `includeDirs`); raises the file's error when it cannot be read.
CopybookReading ReadCopybookForImport(const QString& path, const QStringList& includeDirs,
                                      const CopybookOptions& options);

// The type's name proposed for a record: the 01 level's name as a type name is stored
// (NormaliseFileTypeName); empty when that cannot name a type.
QString SuggestCopybookTypeName(const QString& recordName);

// The layout saved for the record read: its elements, the record format (a fixed kind takes the
// record's length) and the code page.
FullLayout ImportedCopybookLayout(const CopybookLayout& layout, RecordFormatKind format,
                                  int codePage);

// Writes the layout file of the normalised `typeName` (replacing one there) and lists the type
// in the catalogue unless it is listed. The columns' widths are measured by `measure` (the
// grid's font in the window, a fixed advance on the console; see ElementColumnWidth). Raises the
// file errors.
void SaveImportedCopybook(const QString& typeName, const FullLayout& layout,
                          const ColumnMeasure& measure = ColumnMeasure::Fixed());

} // namespace lintavo
