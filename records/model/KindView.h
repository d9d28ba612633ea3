// The grid's view of record kinds, as pure logic: which file record a shown row is when one kind
// is shown, what the record count label says then, and which of a kind's elements lie over a
// cell's bytes (a row's own captions in its tooltip).
#pragma once

#include "store/Layout.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace lintavo {

// The file record (from 0) shown at `row` (from 0) of `rows` (a kind's records, ascending);
// the row itself when no row list is given.
std::size_t RecordOfRow(const std::vector<std::uint32_t>* rows, std::size_t row);

// The shown row of file record `record` (from 0), or -1 when `rows` does not hold it; the record
// itself when no row list is given.
long long RowOfRecord(const std::vector<std::uint32_t>* rows, long long record);

// "1,204 of 10,000,000 records: PERSON".
QString KindCountText(long long shown, long long total, const QString& kindName);

// The captions of kind `kind`'s elements of `layout` (numbered from 1 into its elements) that
// share a byte with `cell`, each with its bytes: "Name (bytes 2–11)". None when the kind names
// no elements of its own (it shows every element) or `cell` has no bytes.
QStringList KindCaptionsAt(const Layout& layout, int kind, ElementSpan cell);

// The name a grid shows for kind `kind` of `layout`: its name, or "(none)" for no kind.
QString KindNameOf(const Layout& layout, int kind);

} // namespace lintavo
