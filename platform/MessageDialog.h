// Modal message dialogs: every message the program shows goes through ShowMessage, whose handler
// can be replaced (tests answer through a scripted handler).
#pragma once

#include <QString>
#include <functional>

namespace lintavo {

enum class MessageKind { Warning, Error, Information };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

struct MessageRequest {
    MessageKind kind;
    QString caption;
    QString text;
    MessageButtons buttons;
};

using MessageHandler = std::function<MessageAnswer(const MessageRequest&)>;

// The caption that goes with a kind: "Warning", "Error" or "Information".
QString CaptionOf(MessageKind kind);

// Shows text in a modal box of the kind, with its caption and icon. OK (or Yes) is the default
// button; Esc answers No where there is one, else OK.
MessageAnswer ShowMessage(MessageKind kind, const QString& text,
                          MessageButtons buttons = MessageButtons::Ok);
MessageAnswer ShowMessage(const MessageRequest& request);

// Installs a handler that answers instead of the real dialog; an empty one restores the real
// dialog. Returns the handler that was installed before.
MessageHandler SetMessageHandler(MessageHandler handler);

} // namespace lintavo
