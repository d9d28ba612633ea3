/*
 * Probes for a display server by opening a connection to its Unix socket and closing it at once.
 * NoDisplayReason takes the platform names and the X display from the environment and the
 * arguments, then tries the names in turn until one answers. The X and Wayland probes only work
 * out a socket path and leave the connecting to SocketAnswers. Nothing is sent over the socket or
 * kept between calls.
 */
#include "cli/DisplayCheck.h"

#include <QFile>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace lintavo {

namespace {

// Connects to a Unix socket; `abstract` names one in the abstract namespace.
bool SocketAnswers(const QByteArray& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // The limit leaves room for one extra byte: the terminating zero of a file path or the leading
    // zero of an abstract name.
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) + offset >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path + offset, path.constData(), static_cast<std::size_t>(path.size()));
    // The kernel takes an abstract name by its exact length, so a terminator must not be counted
    // there, while a file path counts its own. For /tmp/.X11-unix/X0 (17 characters) both come to
    // 18 bytes of sun_path: 1 + 17 + 0 and 0 + 17 + 1.
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset +
                               static_cast<std::size_t>(path.size()) + (abstract ? 0 : 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    ::close(fd);
    return connected;
}

// A local X server ("", "unix" host) listens on /tmp/.X11-unix/X<N>, in the abstract namespace
// and as a file.
bool XServerAnswers(const QString& display) {
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    const QString host = display.left(colon);
    if (!host.isEmpty() && host != QLatin1String("unix"))
        return true; // a remote display: let the toolkit try it
    // Drops the screen, so ":0.1" gives "0". The number is parsed only to check it; its text goes
    // into the path.
    const QString number = display.mid(colon + 1).section(QLatin1Char('.'), 0, 0);
    bool isNumber = false;
    number.toUInt(&isNumber);
    if (!isNumber)
        return false;
    const QByteArray path = "/tmp/.X11-unix/X" + number.toLatin1();
    return SocketAnswers(path, true) || SocketAnswers(path, false);
}

bool WaylandAnswers() {
    const QString name = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (name.isEmpty())
        return false;
    // An absolute name is used as it is; "wayland-0" is looked up in the runtime folder.
    const QString path = name.startsWith(QLatin1Char('/'))
                             ? name
                             : qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') + name;
    return SocketAnswers(QFile::encodeName(path), false);
}

} // namespace

std::optional<QString> NoDisplayReason(const QStringList& arguments) {
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    QString display = qEnvironmentVariable("DISPLAY");
    // Stops one short of the end so that a flag has a value to read. Arguments override the
    // environment, and the last of a repeated flag wins.
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("-platform"))
            platform = arguments[i + 1];
        else if (arguments[i] == QLatin1String("-display"))
            display = arguments[i + 1];
    }
    QStringList names;
    // Keeps the names without their options: "wayland;xcb:opt" gives wayland and xcb.
    for (const QString& entry : platform.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        names << entry.section(QLatin1Char(':'), 0, 0).trimmed();
    if (names.isEmpty())
        names = {QStringLiteral("xcb"), QStringLiteral("wayland")};
    for (const QString& name : names) {
        if (name == QLatin1String("xcb")) {
            if (XServerAnswers(display))
                return std::nullopt;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (WaylandAnswers())
                return std::nullopt;
        } else {
            return std::nullopt; // a platform without a display server
        }
    }
    const QString why = display.isEmpty()
                            ? QStringLiteral("DISPLAY is not set")
                            : QStringLiteral("the X server of DISPLAY \"%1\" does not answer")
                                  .arg(display);
    return QStringLiteral("no display can be opened (%1). Without a display, records are "
                          "written by \"lintavo export\" (see lintavo export --help).")
        .arg(why);
}

} // namespace lintavo
