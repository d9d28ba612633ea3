// Whether the windowing system can be reached, asked before the toolkit starts: without a
// display the toolkit aborts the program, so the program says why and how to work without one.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace lintavo {

// Why no display can be opened for the platform the toolkit would use (QT_QPA_PLATFORM or the
// -platform argument; X11 or Wayland by default), or nothing when one answers or the platform
// needs none (offscreen, minimal, vnc, ...). Only a local server is tried; a remote X display
// (host:N) is taken to answer.
std::optional<QString> NoDisplayReason(const QStringList& arguments);

} // namespace lintavo
