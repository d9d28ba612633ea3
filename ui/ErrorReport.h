// The default error report: an error that leaves an event handler is shown in a modal box
// (error icon, the application title as caption, the error's text, OK) and the program goes on.
// Errors never travel through Qt's event loop.
#pragma once

#include "platform/Error.h"

#include <QString>
#include <new>

namespace lintavo {

void ReportError(const QString& text);

// Runs an event handler's body; an error it raises ends the body and is reported.
template <class Body> void RunGuarded(Body&& body) noexcept {
    try {
        body();
    } catch (const Error& error) {
        ReportError(error.Text());
    } catch (const std::bad_alloc&) {
        ReportError(QStringLiteral("Out of memory."));
    } catch (const std::exception& error) {
        ReportError(QString::fromLocal8Bit(error.what()));
    }
}

} // namespace lintavo
