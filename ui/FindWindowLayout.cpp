/*
 * Builds the lower part of a find window around a form and edit box supplied by the caller, and
 * connects the buttons to one search function that takes the direction. The buttons and the note
 * are children of the window, which deletes them; the returned parts are plain pointers to them.
 */
#include "ui/FindWindowLayout.h"

#include "resources/Messages.h"
#include "ui/ErrorReport.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace lintavo {

FindWindowParts LayOutFindWindow(QDialog* window, QFormLayout* form, QLineEdit* text,
                                 std::function<void(bool forward)> search) {
    FindWindowParts parts{new QPushButton(QString::fromLatin1(msg::FindNextButton), window),
                          new QPushButton(QString::fromLatin1(msg::FindPreviousButton), window),
                          new QPushButton(QString::fromLatin1(msg::CloseButton), window),
                          new QLabel(window)};
    parts.findNext->setObjectName(QStringLiteral("btnFindNext"));
    parts.findPrevious->setObjectName(QStringLiteral("btnFindPrevious"));
    parts.close->setObjectName(QStringLiteral("btnClose"));
    parts.note->setObjectName(QStringLiteral("lblNote"));
    parts.note->setTextFormat(Qt::PlainText);
    parts.note->setWordWrap(true);
    // Room for two lines (where the hit is, and going on from the other end), so that the
    // window keeps its size while searching.
    parts.note->setMinimumHeight(2 * parts.note->fontMetrics().lineSpacing());
    parts.note->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(parts.findNext);
    buttons->addWidget(parts.findPrevious);
    buttons->addWidget(parts.close);
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(form);
    layout->addWidget(parts.note);
    layout->addLayout(buttons);
    parts.findNext->setDefault(true);
    text->setMinimumWidth(260);

    // The lambda holds its own copy of search, since the parameter is gone when the click comes.
    // RunGuarded reports an error from the search instead of letting it pass into Qt's event loop.
    QObject::connect(parts.findNext, &QPushButton::clicked, window,
                     [search] { RunGuarded([&] { search(true); }); });
    QObject::connect(parts.findPrevious, &QPushButton::clicked, window,
                     [search] { RunGuarded([&] { search(false); }); });
    QObject::connect(parts.close, &QPushButton::clicked, window, &QDialog::reject);
    // parts is captured by value because the local variable ends with this function, while the
    // widgets live on.
    auto enable = [parts, text] {
        const bool any = !text->text().isEmpty();
        parts.findNext->setEnabled(any);
        parts.findPrevious->setEnabled(any);
    };
    QObject::connect(text, &QLineEdit::textChanged, window, enable);
    // textChanged comes only with a change, so this call sets the state for the text already
    // there.
    enable();
    return parts;
}

} // namespace lintavo
