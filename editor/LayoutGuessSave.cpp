#include "LayoutGuessSave.h"

#include "Catalogue.h"
#include "Error.h"
#include "FileTypeNames.h"
#include "IniFile.h"
#include "Layout.h"
#include "LayoutDetailsDraft.h"
#include "LayoutDraft.h"
#include "LayoutLocation.h"

#include <QFileInfo>

namespace lintavo {

bool FileTypeTaken(const QString& name) {
    return FileTypeNameExists(name) ||
           QFileInfo::exists(LayoutFolder() + QLatin1Char('/') + LayoutFileName(name));
}

std::optional<QString> GuessLayoutProblem(const LayoutGuessResult& guess) {
    if (guess.kinds.size() != 1)
        return QStringLiteral("the records fall into %1 kinds; a layout describes one kind, so "
                              "nothing was saved")
            .arg(guess.kinds.size());
    const std::size_t count = guess.kinds.front().elements.size();
    if (count > static_cast<std::size_t>(MaxElements))
        return QStringLiteral("the proposal has %1 elements and a layout holds at most %2, so "
                              "nothing was saved")
            .arg(count)
            .arg(MaxElements);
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

void SaveLayoutGuess(const LayoutGuessResult& guess, const QString& typeName) {
    const QString name = NormaliseFileTypeName(typeName);
    const GuessedRecordKind& kind = guess.kinds.front();
    LayoutDraft draft;
    draft.typeName = name;
    draft.elementCount = static_cast<int>(kind.elements.size());
    LayoutDetailsDraft details;
    details.records = guess.shape.format;
    details.codePage = guess.shape.codePage;
    for (std::size_t i = 0; i < kind.elements.size(); ++i) {
        const GuessedElement& element = kind.elements[i];
        QString caption = element.caption;
        caption.remove(QLatin1Char('\r')).remove(QLatin1Char('\n')).remove(QChar(0));
        if (caption.trimmed().isEmpty())
            caption = QStringLiteral("Field%1").arg(i + 1);
        draft.elements[i].caption = caption;
        draft.elements[i].numChars = element.length;
        draft.elements[i].numCharsText = QString::number(element.length);
        details.elements.push_back({caption, element.start, element.length, element.type.type});
    }
    const bool listed = FileTypeNameExists(name);
    {
        IniFile layoutFile = OpenLayoutFile(name);
        WriteLayout(layoutFile, draft);
        if (const auto problem = SaveLayoutDetails(layoutFile, details))
            throw Error(QStringLiteral("Cannot save the file type \"%1\": %2")
                            .arg(name, problem->text));
    }
    if (!listed)
        AppendToCatalogue(name);
}

} // namespace lintavo
