/*
 * Each message becomes a MessageRequest that goes to the installed handler or, when there is none,
 * to a modal QMessageBox. The ShowMessage that takes a kind only fills in the caption and calls
 * the other. The handler is one process-wide value without a lock, so install it and show messages
 * from the GUI thread.
 */
#include "MessageDialog.h"

#include "Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace lintavo {

namespace {

MessageHandler& InstalledHandler() {
    static MessageHandler handler;
    return handler;
}

MessageAnswer ShowRealDialog(const MessageRequest& request) {
    // activeWindow() is null when no window of the program is active; the box then has no parent.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(request.caption);
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(text);
    // Keeps text such as "<b>" literal; the automatic format could take it for rich text.
    box.setTextFormat(Qt::PlainText);
    switch (request.kind) {
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (request.buttons == MessageButtons::YesNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton(yes);
        box.setEscapeButton(no);
        box.exec();
        // Esc and closing the box count as the escape button, so everything but Yes answers No.
        return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return MessageAnswer::Ok;
}

} // namespace

QString CaptionOf(MessageKind kind) {
    switch (kind) {
    case MessageKind::Warning:
        return QString::fromLatin1(msg::WarningCaption);
    case MessageKind::Error:
        return QString::fromLatin1(msg::ErrorCaption);
    case MessageKind::Information:
        break;
    }
    return QString::fromLatin1(msg::InformationCaption);
}

MessageAnswer ShowMessage(MessageKind kind, const QString& text, MessageButtons buttons) {
    return ShowMessage(MessageRequest{kind, CaptionOf(kind), text, buttons});
}

MessageAnswer ShowMessage(const MessageRequest& request) {
    if (InstalledHandler())
        return InstalledHandler()(request);
    return ShowRealDialog(request);
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    // Moving from a std::function leaves it in an unspecified state, so the new handler, even an
    // empty one, must be assigned straight after.
    MessageHandler previous = std::move(InstalledHandler());
    InstalledHandler() = std::move(handler);
    return previous;
}

} // namespace lintavo
