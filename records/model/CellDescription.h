// What a cell holds, told in words for its tooltip: a typed element's value, whole, first; then
// the element, the record, the bytes the cell covers, the record's length against the layout's,
// and the bytes that cannot be seen.
#pragma once

#include <QString>

namespace lintavo {

class RecordModel;

// The description of data cell (row from 0, column); empty when there is no such cell.
QString DescribeCell(const RecordModel& model, int row, int column);

// A count with thousands separators: 10,000,000.
QString CountText(long long count);

} // namespace lintavo
