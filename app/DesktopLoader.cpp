#include "DesktopLoader.h"

#include "DesktopMain.h"

#include <QTextStream>

#include <dlfcn.h>

namespace lintavo {

namespace {

int CannotLoad() {
    QTextStream(stderr) << "lintavo: the window part of the program cannot be loaded: "
                        << QString::fromLocal8Bit(dlerror()) << "\n";
    return 1;
}

} // namespace

int RunDesktop(int& argc, char** argv, const CommandLine& line) {
    // Found through the program's run path: beside it in the build tree, in lib/lintavo when
    // installed. dlopen is called from the program itself so that its run path is the one used.
    void* library = dlopen(LINTAVO_DESKTOP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return CannotLoad();
    const auto run = reinterpret_cast<DesktopMainFunction>(dlsym(library, DesktopMainSymbol));
    if (!run)
        return CannotLoad();
    // The library stays loaded until the program ends: its objects' destructors run at exit.
    return run(argc, argv, line);
}

} // namespace lintavo
