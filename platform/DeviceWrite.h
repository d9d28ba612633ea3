// Writing to a device whole, and the device's reason when it cannot: one rule for every writer
// (layout files, the catalogue, exports, standard output).
#pragma once

#include <QString>
#include <cstddef>

class QIODevice;

namespace lintavo {

// The device's reason for its last failure, as a sentence ("Unknown error." when it gives none).
QString DeviceErrorReason(const QIODevice& device);

// Writes all the bytes, going on after a short write (the disk filled up: the next write of the
// rest fails with the system's reason); false when the device refuses a write.
bool WriteAllBytes(QIODevice& device, const char* data, std::size_t size);

} // namespace lintavo
