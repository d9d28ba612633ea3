// An error raised by a step of an event handler; its text is what the user is shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace lintavo {

class Error : public std::exception {
public:
    explicit Error(QString text) : text_(std::move(text)), utf8_(text_.toUtf8()) {}
    const QString& Text() const noexcept { return text_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString text_;
    QByteArray utf8_;
};

} // namespace lintavo
