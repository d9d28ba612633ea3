/*
 * Builds the tab-separated text and the HTML table of a cell range side by side in one walk over
 * its rows, so both forms hold the same cells. The cell texts come from the model's CopyText, and
 * a progress callback can stop the copy between rows. CopySizeEstimate works from the layout's
 * widths alone, without reading a record.
 */
#include "records/model/CellCopy.h"

#include "records/model/RecordModel.h"

#include <algorithm>

namespace lintavo {

namespace {

void AppendHtmlCell(QString& html, const char* tag, const QString& text) {
    html += QLatin1Char('<') + QLatin1String(tag) + QLatin1Char('>');
    // A cell holding a less-than sign or an ampersand must not turn into markup in the table.
    html += text.toHtmlEscaped();
    html += QLatin1String("</") + QLatin1String(tag) + QLatin1Char('>');
}

} // namespace

std::optional<CopiedCells> CopyCells(const RecordModel& model, const CellRange& range,
                                     bool captions, const CopyProgress& progress) {
    CopiedCells copied;
    copied.html = QStringLiteral("<table>");
    if (range.Cells() == 0) {
        copied.html += QStringLiteral("</table>");
        return copied;
    }
    if (captions) {
        copied.html += QStringLiteral("<tr>");
        for (int c = range.left; c <= range.right; ++c) {
            if (c > range.left)
                copied.text += QLatin1Char('\t');
            copied.text += model.Caption(c);
            AppendHtmlCell(copied.html, "th", model.Caption(c));
        }
        copied.text += QLatin1Char('\n');
        copied.html += QStringLiteral("</tr>");
    }
    const long long rows = static_cast<long long>(range.bottom) - range.top + 1;
    for (int r = range.top; r <= range.bottom; ++r) {
        copied.html += QStringLiteral("<tr>");
        for (int c = range.left; c <= range.right; ++c) {
            const QString cell = model.CopyText(r, c);
            if (c > range.left)
                copied.text += QLatin1Char('\t');
            copied.text += cell;
            AppendHtmlCell(copied.html, "td", cell);
        }
        copied.text += QLatin1Char('\n');
        copied.html += QStringLiteral("</tr>");
        // Asked once every 4,096 rows, first when 4,096 are done. Cancelling drops what was built
        // so far, and a shorter range is never asked about.
        if (progress && (r - range.top) % 4096 == 4095 &&
            !progress(double(r - range.top + 1) / double(rows)))
            return std::nullopt;
    }
    // One cell is a value, pasted where the caret is: no line break after it.
    if (!captions && range.Cells() == 1)
        copied.text.chop(1);
    copied.html += QStringLiteral("</table>");
    return copied;
}

long long CopySizeEstimate(const RecordModel& model, const CellRange& range) {
    long long perRow = 0;
    for (int c = range.left; c <= range.right; ++c) {
        // A column past the cut ones adds only its separator. Cut columns of 5 and 3 bytes give 5
        // + 1 + 3 + 1 = 10 a row, so 1,000 rows give 10,000.
        if (c < model.CutColumns())
            perRow += std::max(model.Elements()[static_cast<std::size_t>(c)].width, 0);
        ++perRow; // the tab or the line end
    }
    const long long rows = range.bottom < range.top ? 0 : range.bottom - range.top + 1LL;
    return perRow * rows;
}

} // namespace lintavo
