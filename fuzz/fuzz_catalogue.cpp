// The catalogue reader: any bytes as "FileTypes.txt" are listed line by line as the line rule
// cuts them; appending a usable name keeps every entry and adds the name last.
#include "store/Catalogue.h"
#include "store/FileTypeNames.h"
#include "FuzzSupport.h"
#include "platform/LineRule.h"
#include "platform/Text.h"

#include <QFile>

using namespace lintavo;
using namespace lintavo::fuzz;

// One workspace serves the whole process. Inputs stay independent because the target truncates the
// catalogue each time, so the name appended for one input is gone before the next.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareWorkspace();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = View(data, size);
    {
        // The block closes the file, and so flushes it, before ReadCatalogue opens it by name.
        QFile file(CatalogueFileName());
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "write the catalogue");
        file.write(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    const QStringList entries = ReadCatalogue();
    const std::vector<std::string_view> lines = SplitLines(bytes);
    // Must hold before the loop, which indexes entries by line number.
    Check(entries.size() == static_cast<qsizetype>(lines.size()), "one entry a line");
    for (std::size_t i = 0; i < lines.size(); ++i)
        Check(entries[static_cast<qsizetype>(i)] == DecodeBytes(lines[i]), "entries as stored");
    for (const QString& entry : entries)
        Check(FileTypeNameExists(entry) == entries.contains(NormaliseFileTypeName(entry)),
              "an entry is found by its normalised name exactly when that is listed");

    const QString name = QStringLiteral("Added_Type");
    AppendToCatalogue(name);
    const QStringList after = ReadCatalogue();
    // Input without a final line break is covered too: "A" must become two entries, not one glued
    // "AAdded_Type". The count also ensures that back() has an element.
    Check(after.size() == entries.size() + 1, "one entry more");
    Check(after.mid(0, entries.size()) == entries, "the earlier entries stay");
    Check(after.back() == name, "the name is last");
    return 0;
}
