// Loads the window part of the program (see DesktopMain.h) and runs it.
#pragma once

#include "cli/CommandLine.h"

namespace lintavo {

// Runs the main window for the parsed command line; returns the exit status, or 1 with the
// reason on standard error when the window part cannot be loaded.
int RunDesktop(int& argc, char** argv, const CommandLine& line);

} // namespace lintavo
