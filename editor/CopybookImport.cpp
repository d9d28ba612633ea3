/*
 * Takes a copybook to a stored file type in steps that the caller joins: read the text and count
 * its problems, derive a type name from a record name, build the layout to store, then write it.
 * The save does not look at the reading's problem count, so that check is the caller's.
 */
#include "editor/CopybookImport.h"

#include "platform/TextFile.h"
#include "store/Catalogue.h"
#include "store/FileTypeNames.h"
#include "store/IniFile.h"
#include "store/LayoutLocation.h"

namespace lintavo {

CopybookReading ReadCopybookForImport(const QString& path, const QStringList& includeDirs,
                                      const CopybookOptions& options) {
    const QByteArray bytes = ReadWholeFile(path); // raises the file's error
    CopybookReading reading;
    reading.layout =
        ReadCopybookText(QString::fromUtf8(bytes), path, includeDirs, options, reading.found);
    for (CopybookProblem& p : reading.found) {
        if (p.file.isEmpty())
            p.file = path;
        // Two errors and one note leave three entries in `found` and `problems` at 2.
        reading.problems += p.isNote ? 0 : 1;
    }
    // Added only when no other problem explains the empty layout, so one failure is not reported
    // twice.
    if (reading.layout.elements.empty() && reading.problems == 0) {
        reading.found.push_back({path, 0, QStringLiteral("the record has no elements"), false});
        ++reading.problems;
    }
    return reading;
}

QString SuggestCopybookTypeName(const QString& recordName) {
    const QString name = NormaliseFileTypeName(recordName);
    return IsUsableFileTypeName(name) ? name : QString();
}

FullLayout ImportedCopybookLayout(const CopybookLayout& layout, RecordFormatKind format,
                                  int codePage) {
    FullLayout full;
    full.records.kind = format;
    if (full.records.IsFixed())
        full.records.length = layout.recordLength;
    full.codePage = codePage;
    full.elements = layout.elements;
    full.odoTables = layout.odoTables;
    full.odoAtMax = layout.odoAtMax;
    full.kinds = layout.kinds;
    return full;
}

void SaveImportedCopybook(const QString& typeName, const FullLayout& layout,
                          const ColumnMeasure& measure) {
    const QString name = NormaliseFileTypeName(typeName);
    // Asked before the file is opened, so a catalogue that cannot be read raises its error while
    // the old layout is untouched.
    const bool listed = FileTypeNameExists(name);
    {
        IniFile layoutFile = OpenLayoutFile(name);
        WriteFullLayout(layoutFile, layout, measure);
        layoutFile.UpdateFile();
    }
    if (!listed)
        AppendToCatalogue(name);
}

} // namespace lintavo
