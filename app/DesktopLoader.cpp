#include "app/DesktopLoader.h"

#include "app/DesktopMain.h"

#include <QTextStream>

#include <dlfcn.h>
#include <unistd.h>

#include <string>

namespace lintavo {

namespace {

int CannotLoad() {
    QTextStream(stderr) << "lintavo: the window part of the program cannot be loaded: "
                        << QString::fromLocal8Bit(dlerror()) << "\n";
    return 1;
}

// The folder the running program lies in ("" when the system does not say).
std::string ProgramFolder() {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size())
        return {};
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
}

// Beside the program (the build tree), then in lib/lintavo beside its bin folder (installed),
// both by absolute path: a run path is not applied when dlopen is reached through another
// library's interceptor (as under AddressSanitizer), so the program does not rely on it; then
// by name through the run path and the system's search.
void* OpenWindowPart() {
    const std::string folder = ProgramFolder();
    if (!folder.empty()) {
        for (const std::string& candidate :
             {folder + LINTAVO_DESKTOP_LIBRARY,
              folder + "../" LINTAVO_INSTALL_LIBDIR "/lintavo/" LINTAVO_DESKTOP_LIBRARY}) {
            if (access(candidate.c_str(), F_OK) == 0)
                return dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    return dlopen(LINTAVO_DESKTOP_LIBRARY, RTLD_NOW | RTLD_LOCAL);
}

} // namespace

int RunDesktop(int& argc, char** argv, const CommandLine& line) {
    void* library = OpenWindowPart();
    if (!library)
        return CannotLoad();
    const auto run = reinterpret_cast<DesktopMainFunction>(dlsym(library, DesktopMainSymbol));
    if (!run)
        return CannotLoad();
    // The library stays loaded until the program ends: its objects' destructors run at exit.
    return run(argc, argv, line);
}

} // namespace lintavo
