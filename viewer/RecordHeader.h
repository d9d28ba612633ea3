// The grid's fixed top row: each caption in the header style (button face, raised edge) with
// its text 2 pixels right of and below the cell's top-left corner, as the data cells have it,
// and a grid line after each cell.
#pragma once

#include <QHeaderView>

namespace lintavo {

class RecordHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit RecordHeader(QWidget* parent = nullptr);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

} // namespace lintavo
