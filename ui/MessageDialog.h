// Modal message dialogs: every message the program shows goes through ShowMessage, whose handler
// can be replaced (tests answer through a scripted handler).
#pragma once

#include <QString>
#include <functional>

namespace lintavo {

enum class MessageKind { Warning, Error, Information };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Other, Cancel };

struct MessageRequest {
    MessageKind kind;
    QString caption;
    QString text;
    MessageButtons buttons;
    // A button beside OK that does what its text says (empty for none); answers Other.
    QString otherButton = {};
};

using MessageHandler = std::function<MessageAnswer(const MessageRequest&)>;

// The caption that goes with a kind: "Warning", "Error" or "Information".
QString CaptionOf(MessageKind kind);

// Shows text in a modal box of the kind, with its caption and icon. OK (or Yes) is the default
// button; Esc answers Cancel where there is one, else No where there is one, else OK.
MessageAnswer ShowMessage(MessageKind kind, const QString& text,
                          MessageButtons buttons = MessageButtons::Ok);
MessageAnswer ShowMessage(const MessageRequest& request);

// Shows text in a box of the kind with OK and a second button; OK stays the default and Esc.
MessageAnswer ShowMessageWithButton(MessageKind kind, const QString& text,
                                    const QString& otherButton);

// The width a box needs for the window manager's title bar to show the caption whole: the
// caption in a bold title font and room for the bar's icon and buttons.
int TitleBarWidth(const QString& caption);

// Installs a handler that answers instead of the real dialog; an empty one restores the real
// dialog. Returns the handler that was installed before.
MessageHandler SetMessageHandler(MessageHandler handler);

} // namespace lintavo
