#include "Layout.h"

#include "IniFile.h"
#include "LayoutKeys.h"

#include <algorithm>

namespace lintavo {

int Layout::GridColumns() const {
    return std::clamp(numCols, 1, MaxColumns);
}

int Layout::CutColumns() const {
    return std::clamp(numCols, 0, MaxElements);
}

QStringList Layout::CutCaptions() const {
    QStringList cut = captions.mid(0, CutColumns());
    while (cut.size() < CutColumns())
        cut.append(QString::fromLatin1(layout::DefaultCaption));
    return cut;
}

Layout Layout::Of(const ElementLayout& elements, int columns, const QStringList& captions) {
    Layout made;
    made.numCols = columns;
    made.elements = elements;
    made.captions = captions;
    while (made.captions.size() < made.GridColumns())
        made.captions.append(QString());
    made.widths.assign(static_cast<std::size_t>(made.GridColumns()), layout::DefaultWidth);
    return made;
}

Layout ReadLayout(IniFile& layoutFile) {
    using namespace layout;
    Layout read;
    read.numCols = layoutFile.ReadInteger(Section(General), NumCols, DefaultNumCols);
    const QString defaultCaption = QString::fromLatin1(DefaultCaption);
    for (int c = 1; c <= read.GridColumns(); ++c) {
        read.captions.append(layoutFile.ReadString(Section(ColNames), CaptionKey(c), defaultCaption));
        read.widths.push_back(layoutFile.ReadInteger(Section(ColWidths), WidthKey(c), DefaultWidth));
    }
    for (int k = 1; k <= lintavo::MaxElements; ++k) {
        ElementSpan& span = read.elements[static_cast<std::size_t>(k - 1)];
        span.width = layoutFile.ReadInteger(Section(ColNumChars), NumCharsKey(k), DefaultNumChars);
        span.start = layoutFile.ReadInteger(Section(ColStartingPoints), StartKey(k),
                                            DefaultStartFactor * k);
    }
    return read;
}

} // namespace lintavo
