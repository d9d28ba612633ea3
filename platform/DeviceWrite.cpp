/*
 * Advances an offset through partial writes until the device has taken everything, and shapes the
 * device's error text to end in a full stop.
 */
#include "platform/DeviceWrite.h"

#include <QIODevice>

namespace lintavo {

QString DeviceErrorReason(const QIODevice& device) {
    QString reason = device.errorString();
    if (reason.isEmpty())
        reason = QStringLiteral("Unknown error");
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return reason;
}

bool WriteAllBytes(QIODevice& device, const char* data, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const qint64 got = device.write(data + written, static_cast<qint64>(size - written));
        // Zero counts as a refusal too: retrying a device that takes nothing could loop forever.
        if (got <= 0)
            return false;
        written += static_cast<std::size_t>(got);
    }
    return true;
}

} // namespace lintavo
