// Tooltips whose text is the user's or the file's (captions, values, searched text): shown as
// the plain text they are, never read as markup.
#pragma once

#include <QRect>
#include <QString>

class QPoint;
class QWidget;

namespace lintavo {

// `text` as a tooltip shows it as plain text: unchanged when Qt would not take it for markup,
// else escaped, its line breaks and runs of blanks kept.
QString PlainTipText(const QString& text);

// QToolTip::showText with PlainTipText(text).
void ShowPlainTip(const QPoint& at, const QString& text, QWidget* widget, const QRect& rect = {});

} // namespace lintavo
