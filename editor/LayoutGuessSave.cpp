/*
 * Checks a guessed layout and saves it as a file type. SaveGuessProblem returns the first reason
 * to refuse as text, while SaveLayoutGuess checks only the layout's details and raises an Error,
 * so the name, the number of kinds and an existing type have to be checked before it is called.
 * The save copies the guess into a LayoutDetailsDraft to validate it, then into a FullLayout to
 * write it, and lists a new name last.
 */
#include "editor/LayoutGuessSave.h"

#include "platform/Error.h"
#include "platform/Text.h"
#include "store/Catalogue.h"
#include "store/copybook/CopybookSave.h"
#include "store/FileTypeNames.h"
#include "store/IniFile.h"
#include "store/Layout.h"
#include "store/LayoutDetailsDraft.h"
#include "store/LayoutLocation.h"

#include <QFileInfo>

namespace lintavo {

bool FileTypeTaken(const QString& name) {
    // A layout file can exist without a catalogue line, for instance when listing the name failed
    // after the file was written, so both places are asked.
    return FileTypeNameExists(name) ||
           QFileInfo::exists(LayoutFolder() + QLatin1Char('/') + LayoutFileName(name));
}

std::optional<QString> GuessLayoutProblem(const LayoutGuessResult& guess) {
    // No kinds at all is refused like several, which is what lets SaveLayoutGuess take the front
    // one.
    if (guess.kinds.size() != 1)
        return QStringLiteral("the records fall into %1 kinds; a layout describes one kind, so "
                              "nothing was saved")
            .arg(guess.kinds.size());
    return std::nullopt;
}

std::optional<QString> SaveGuessProblem(const LayoutGuessResult& guess, const QString& typeName,
                                        bool replace) {
    const QString name = NormaliseFileTypeName(typeName);
    if (name.isEmpty() || !IsUsableFileTypeName(name))
        return QStringLiteral("\"%1\" cannot name a file type (it must not be empty, hold \"/\" "
                              "or \"\\\", a line break, or be \".\" or \"..\")")
            .arg(typeName);
    if (const auto problem = GuessLayoutProblem(guess))
        return problem;
    if (!replace && FileTypeTaken(name))
        return QStringLiteral("the file type \"%1\" exists already (--replace replaces its "
                              "layout)")
            .arg(name);
    return std::nullopt;
}

void SaveLayoutGuess(const LayoutGuessResult& guess, const QString& typeName,
                     const ColumnMeasure& measure) {
    const QString name = NormaliseFileTypeName(typeName);
    // Needs at least one kind: front() on an empty vector is undefined behaviour.
    const GuessedRecordKind& kind = guess.kinds.front();
    LayoutDetailsDraft details;
    details.records = WithoutUnusedValues(guess.shape.format);
    details.codePage = guess.shape.codePage;
    for (std::size_t i = 0; i < kind.elements.size(); ++i) {
        const GuessedElement& element = kind.elements[i];
        QString caption = element.caption;
        // These characters would break the caption's line in the file, so they are dropped. A
        // caption left blank is named by its position: the third element becomes Field3.
        caption.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
        if (caption.trimmed().isEmpty())
            caption = QStringLiteral("Field%1").arg(i + 1);
        details.elements.push_back({caption, element.start, element.length, element.type.type});
    }
    // Runs before the file is opened, so a refused guess leaves a stored layout as it was.
    if (const auto problem = FirstBlockingProblem(details))
        throw Error(
            QStringLiteral("Cannot save the file type \"%1\": %2").arg(name, problem->text));
    // Every element, past the 27th too, as an imported copybook is written.
    FullLayout full;
    full.records = details.records;
    full.codePage = details.codePage;
    for (const ElementDetails& element : details.elements)
        full.elements.push_back({Trim(element.caption), element.start, element.length,
                                 WithoutUnusedFields(element.type)});
    const bool listed = FileTypeNameExists(name);
    {
        IniFile layoutFile = OpenLayoutFile(name);
        WriteFullLayout(layoutFile, full, measure);
        layoutFile.UpdateFile();
    }
    if (!listed)
        AppendToCatalogue(name);
}

} // namespace lintavo
