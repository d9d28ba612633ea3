// An elementary item of a copybook described: its bytes, how they are stored (the element type
// it makes), the boundary SYNCHRONIZED puts it on, and what the reader says of it.
#pragma once

#include "store/copybook/CopybookItems.h"
#include "store/ElementType.h"

#include <optional>

namespace lintavo {

struct CopybookElementary {
    int size = 0;
    ElementType type;
    int align = 1;   // the boundary SYNCHRONIZED puts it on
    QString problem; // why it cannot be read; empty when it can
    QString note;
};

// The item as `usage` and `sign` (its own or its group's) store it; COMP-5 in `comp5Order`,
// holding the whole binary range of its bytes.
CopybookElementary DescribeElementary(const CopybookItem& item, CopybookUsage usage,
                                      const std::optional<CopybookSign>& sign,
                                      ByteOrder comp5Order);

} // namespace lintavo
