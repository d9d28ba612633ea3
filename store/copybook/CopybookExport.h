// A layout written as a COBOL copybook: one 01 level named after the type (a layout of record
// kinds: one 01 level for each kind, of its own elements, the 88 levels of its key values under
// its element at the key's bytes, read back with --kinds), an item for every element in byte
// order (its caption made a COBOL word, the caption itself kept in a comment),
// FILLER for the bytes no element covers, REDEFINES for an element inside an earlier one; the
// record format, the code page and the import command that reads it back as comments.
#pragma once

#include "store/copybook/CopybookSave.h"

#include <QSet>
#include <QStringList>

namespace lintavo {

// A caption as a COBOL word: upper case, every character other than A-Z, 0-9 and '-' a '-',
// runs of '-' made one and none at either end, at least one letter, at most 30 characters; a
// reserved word gets "-FLD" after it; a word already in `taken` gets "-2", "-3" ... Adds the
// word to `taken`.
QString MakeCobolWord(const QString& caption, QSet<QString>& taken);

// Whether `word` (upper case) is a COBOL reserved word.
bool IsCobolReservedWord(const QString& word);

struct ExportedCopybook {
    QString text;
    QStringList problems; // why it cannot be written (a partial overlap ...): nothing is
    QStringList notes;    // what it does not keep exactly
};

ExportedCopybook ExportCopybook(const QString& typeName, const FullLayout& layout);

} // namespace lintavo
