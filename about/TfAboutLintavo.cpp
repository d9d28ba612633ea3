/*
 * Builds a modal window from four labels at set positions and makes one of them act as a link. The
 * constructor creates the labels, has itself told of the link label's events and then locks the
 * size; a show that the program causes recolours the labels. Mouse events on the link go through
 * eventFilter, which pairs a press with a release by way of linkPressed_ and then passes the
 * label's own text to OpenUrl.
 */
#include "about/TfAboutLintavo.h"

#include "resources/Messages.h"
#include "ui/ErrorReport.h"
#include "ui/Fonts.h"
#include "ui/UrlOpener.h"
#include "ui/WindowPlacement.h"

#include <QLabel>
#include <QMouseEvent>
#include <memory>

namespace lintavo {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, QRect geometry, const char* text, bool bold,
                  bool underline) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font = TahomaPixels(16);
    font.setBold(bold);
    font.setUnderline(underline);
    label->setFont(font);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(geometry);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128)); // designed navy
    label->setPalette(palette);
    return label;
}

void SetTextColour(QLabel* label, const QColor& colour) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

// The window has no parent, so the unique_ptr is its owner: it lives through exec() and is deleted
// on return.
void TfAboutLintavo::ShowAbout() {
    auto form = std::make_unique<TfAboutLintavo>();
    form->exec();
}

TfAboutLintavo::TfAboutLintavo(QWidget* parent) : ModalWindow(parent) {
    setObjectName(QStringLiteral("fAboutLintavo"));
    setWindowTitle(QString::fromLatin1(msg::AboutCaption));
    setFont(TahomaPixels(11));
    PaintButtonFace(this);
    lblAboutSpiel =
        MakeLabel(this, "lblAboutSpiel", QRect(16, 16, 377, 41), msg::AboutSpiel, true, false);
    lblBooksLink =
        MakeLabel(this, "lblBooksLink", QRect(16, 72, 385, 33), msg::BooksLink, false, true);
    lblAboutSpiel2 =
        MakeLabel(this, "lblAboutSpiel2", QRect(16, 116, 385, 57), msg::AboutSpiel2, true, false);
    lblAboutSpiel3 =
        MakeLabel(this, "lblAboutSpiel3", QRect(16, 173, 385, 63), msg::AboutSpiel3, true, false);
    lblBooksLink->installEventFilter(this);
    resize(ClientWidth, ClientHeight);
    RunGuarded([this] { FormCreate(); });
    CentreOnScreen(this);
}

void TfAboutLintavo::FormCreate() {
    LockSize();
}

void TfAboutLintavo::LockSize() {
    // The namespace has to be named here, since a plain LockSize would find this member function,
    // which takes no argument.
    lintavo::LockSize(this);
}

void TfAboutLintavo::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) // not on a restore from minimised
        RunGuarded([this] { FormShow(); });
    ModalWindow::showEvent(event);
}

void TfAboutLintavo::FormShow() {
    SetTextColour(lblAboutSpiel, QColor(144, 48, 96));
    SetTextColour(lblAboutSpiel2, QColor(48, 152, 96));
    SetTextColour(lblAboutSpiel3, QColor(255, 104, 0));
    SetTextColour(lblBooksLink, QColor(0, 48, 96));
}

bool TfAboutLintavo::eventFilter(QObject* watched, QEvent* event) {
    // A click is a press and a release of the left button, both on the link: releasing
    // elsewhere after pressing on it opens nothing.
    if (watched == lblBooksLink && (event->type() == QEvent::MouseButtonPress ||
                                    event->type() == QEvent::MouseButtonRelease)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return ModalWindow::eventFilter(watched, event);
        if (event->type() == QEvent::MouseButtonPress) {
            linkPressed_ = true;
            return true;
        }
        // Qt keeps sending mouse events to the label that took the press, even with the pointer
        // outside it, so the release position is checked in the label's own coordinates. The label
        // is 385 by 33: a release at (384, 32) still counts, one at (385, 10) does not.
        const bool click =
            linkPressed_ && lblBooksLink->rect().contains(mouse->position().toPoint());
        // Cleared on every left release, inside the label or out, so a later release cannot count
        // without a new press.
        linkPressed_ = false;
        if (click)
            RunGuarded([this] { lblBooksLinkClick(); });
        return true;
    }
    return ModalWindow::eventFilter(watched, event);
}

void TfAboutLintavo::lblBooksLinkClick() {
    OpenUrl(QUrl(lblBooksLink->text()));
}

} // namespace lintavo
