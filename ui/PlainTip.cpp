/*
 * Escapes a text such as "<b>x</b>", which Qt would take for markup, so its tags show; "a < b"
 * passes unchanged.
 */
#include "ui/PlainTip.h"

#include <QTextDocument>
#include <QToolTip>

namespace lintavo {

QString PlainTipText(const QString& text) {
    return Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpacePre) : text;
}

void ShowPlainTip(const QPoint& at, const QString& text, QWidget* widget, const QRect& rect) {
    QToolTip::showText(at, PlainTipText(text), widget, rect);
}

} // namespace lintavo
