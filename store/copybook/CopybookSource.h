// COBOL copybooks in fixed form, read into tokens: columns 1-6 ignored, column 7 the indicator
// ('*' and '/' comment lines, 'D' debugging lines passed over, '-' a continuation), the text in
// columns 8-72, columns 73-80 ignored. COPY statements are replaced by the members they name,
// found in the include folders, with their REPLACING operands applied.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace lintavo {

// Something a copybook's reader could not read, or a note on how it read something.
struct CopybookProblem {
    QString file;
    int line = 0; // from 1; 0 when no line is meant
    QString text;
    // A note says how something was read (a choice the reader made and says); a problem is
    // something it could not read.
    bool isNote = false;
};

// "file:12: text", or "file: text" without a line.
QString FormatCopybookProblem(const CopybookProblem& problem);

struct CopybookToken {
    enum class Kind {
        Word,      // a COBOL word, a number or a PICTURE string, as written
        Literal,   // the characters between the quotes (a prefix such as X kept in `prefix`)
        Period,    // the separator period that ends an entry
        PseudoEnd, // "==", which opens and closes pseudo-text
    };
    Kind kind = Kind::Word;
    QString text;
    QString prefix; // a literal's prefix: "X", "N", "G", "Z" or empty
    QString file;
    int line = 0;

    bool Is(const char* word) const {
        const QLatin1String latin(word);
        return kind == Kind::Word && text.size() == latin.size() &&
               text.compare(latin, Qt::CaseInsensitive) == 0;
    }
};

// The source lines of one file as text, tokens made of them; problems appended to `problems`.
std::vector<CopybookToken> TokeniseCopybook(const QString& text, const QString& fileName,
                                            std::vector<CopybookProblem>& problems);

// Tokens of the file `path` with its COPY statements replaced by their members, searched for in
// the file's own folder and then in `includeDirs` (as named, then with .cpy, .CPY, .cbl, .CBL,
// .cob, .COB). A member that cannot be found or read, or that copies itself, is a problem.
std::vector<CopybookToken> ReadCopybookTokens(const QString& path, const QStringList& includeDirs,
                                              std::vector<CopybookProblem>& problems);

// The same for text already read, named `fileName` (its folder searched first).
std::vector<CopybookToken> ExpandCopybookText(const QString& text, const QString& fileName,
                                              const QStringList& includeDirs,
                                              std::vector<CopybookProblem>& problems);

} // namespace lintavo
