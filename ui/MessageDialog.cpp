#include "ui/MessageDialog.h"

#include "resources/Messages.h"
#include "ui/FocusReturn.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

namespace lintavo {

namespace {

MessageHandler& InstalledHandler() {
    static MessageHandler handler;
    return handler;
}

// QMessageBox sizes itself to its text and buttons only: a short text gives a box whose title
// bar cuts the caption ("I...n"). A fixed spacer across the box's grid makes it as wide as the
// caption needs; it goes in last, since setting the icon or the buttons lays the box out anew.
void MakeRoomForTitle(QMessageBox& box) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(TitleBarWidth(box.windowTitle()), 0, QSizePolicy::Fixed,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, std::max(grid->columnCount(), 1));
}

MessageAnswer ShowRealDialog(const MessageRequest& request) {
    // The window under the box gets the focus back when the box closes.
    const FocusReturn focusReturn;
    QMessageBox box(focusReturn.Under());
    box.setWindowModality(Qt::ApplicationModal);
    // Asks for a title bar with the close box alone: the window manager is asked for no
    // minimise or maximise function or button. After the modality, which sets the box's flags
    // anew.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                       Qt::WindowCloseButtonHint);
    box.setWindowTitle(request.caption);
    QString text = request.text;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    box.setText(text);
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
    if (request.buttons == MessageButtons::YesNo ||
        request.buttons == MessageButtons::YesNoCancel) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        QPushButton* cancel = request.buttons == MessageButtons::YesNoCancel
                                  ? box.addButton(QMessageBox::Cancel)
                                  : nullptr;
        box.setDefaultButton(yes);
        box.setEscapeButton(cancel ? cancel : no);
        MakeRoomForTitle(box);
        box.exec();
        if (box.clickedButton() == yes)
            return MessageAnswer::Yes;
        if (cancel && box.clickedButton() != no)
            return MessageAnswer::Cancel; // Cancel, Esc or the close box
        return MessageAnswer::No;
    }
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    QPushButton* other = nullptr;
    if (!request.otherButton.isEmpty()) {
        other = box.addButton(request.otherButton, QMessageBox::AcceptRole);
        other->setObjectName(QStringLiteral("btnOther"));
    }
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    MakeRoomForTitle(box);
    box.exec();
    return other && box.clickedButton() == other ? MessageAnswer::Other : MessageAnswer::Ok;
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
    return ShowMessage(MessageRequest{kind, CaptionOf(kind), text, buttons, {}});
}

MessageAnswer ShowMessageWithButton(MessageKind kind, const QString& text,
                                    const QString& otherButton) {
    return ShowMessage(
        MessageRequest{kind, CaptionOf(kind), text, MessageButtons::Ok, otherButton});
}

int TitleBarWidth(const QString& caption) {
    // Window managers draw titles in a bold face, often a little larger than the program's
    // own text; the bar also holds the window's icon and two or three buttons.
    constexpr int BarRoom = 120;
    QFont font = QApplication::font();
    font.setBold(true);
    if (font.pointSizeF() > 0 && font.pointSizeF() < 10)
        font.setPointSizeF(10);
    else if (font.pixelSize() > 0 && font.pixelSize() < 13)
        font.setPixelSize(13);
    return QFontMetrics(font).horizontalAdvance(caption) + BarRoom;
}

MessageAnswer ShowMessage(const MessageRequest& request) {
    if (InstalledHandler())
        return InstalledHandler()(request);
    return ShowRealDialog(request);
}

MessageHandler SetMessageHandler(MessageHandler handler) {
    MessageHandler previous = std::move(InstalledHandler());
    InstalledHandler() = std::move(handler);
    return previous;
}

} // namespace lintavo
