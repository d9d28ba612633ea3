// Shared set-up for the fuzz targets: a private folder that is the current folder and holds the
// layout folder, and a check that stops the run with a message.
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace lintavo::fuzz {

inline void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

// Makes a private folder the current folder and the layout folder's home.
inline QString PrepareWorkspace() {
    char pattern[] = "/tmp/lintavo-fuzz-XXXXXX";
    const char* folder = mkdtemp(pattern);
    Check(folder != nullptr, "temporary folder");
    QDir::setCurrent(QString::fromLocal8Bit(folder));
    qputenv("XDG_CONFIG_HOME", QByteArray(folder) + "/config");
    QCoreApplication::setApplicationName(QStringLiteral("lintavo"));
    return QString::fromLocal8Bit(folder);
}

inline std::string_view View(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at the first occurrences of a separator byte: the parts a target needs.
inline std::string_view TakePart(std::string_view& input, char separator) {
    const std::size_t at = input.find(separator);
    std::string_view part = input.substr(0, at);
    input = at == std::string_view::npos ? std::string_view() : input.substr(at + 1);
    return part;
}

} // namespace lintavo::fuzz
