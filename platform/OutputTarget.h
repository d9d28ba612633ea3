// What stands where a program output (an export) is to be written, and how it may be written:
// a file is replaced atomically, but a named pipe or a device is never replaced by a file.
#pragma once

#include <QString>

namespace lintavo {

enum class OutputTargetKind {
    Missing,  // nothing there yet: a new file is created (atomically)
    File,     // a regular file: replaced atomically, once the user agrees
    InPlace,  // a named pipe, a character device (/dev/null), a socket, or a file reached
              // through /dev or /proc (/dev/stdout): opened and written as it is, streaming
    NotAFile, // a folder or a block device: never written
};

// Looks at the path (following symbolic links) without opening it.
OutputTargetKind ClassifyOutputTarget(const QString& path);

// Whether the two paths name the same existing file (same device and inode).
bool IsSameFile(const QString& first, const QString& second);

// Opens a target of kind InPlace for writing, without creating or truncating anything; waits
// for a reader of a named pipe as a shell redirection does. Returns the descriptor; raises
// "Cannot create file "<path>". <reason>" when it cannot.
int OpenInPlace(const QString& path);

} // namespace lintavo
