// The window part of the program, in a library of its own that the program loads only when a
// window is to be shown: the commands without a window then start without the widget and
// windowing libraries (most of a console command's start-up time was spent loading them).
#pragma once

#include "cli/CommandLine.h"

namespace lintavo {

// The name the entry point is exported under, looked up by the program after loading.
inline constexpr const char* DesktopMainSymbol = "lintavo_desktop_main";

// Shows the main window for the parsed command line (usage mistakes, --help, --version, the
// file type and the display already settled) and runs the event loop; returns the exit status.
using DesktopMainFunction = int (*)(int& argc, char** argv, const CommandLine& line);

} // namespace lintavo
