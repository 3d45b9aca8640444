// Reading a local file whole, never waiting on what is not a regular file.
#pragma once

#include "framework/platform/IURI.h"

#include <cstddef>
#include <string>

namespace tovu {

/// The content of the local file `file`. It is opened without blocking, so that a FIFO or a
/// device in its place cannot hang the caller, and read only when it is a regular file.
/// Throws CFileNotFoundError when it is missing, CFileError when it is no regular file or
/// holds more than `maxSize` bytes, and the system's error (posix::CPosixError) when it
/// cannot be opened or read; each names the file.
std::string readLocalFile(const IURI* file, size_t maxSize);

/// Opens the file at `path` (UTF-8 bytes) for reading without blocking and keeps it open
/// only when it is a regular file; the descriptor then blocks as usual. -1 with errno set
/// otherwise, ENODEV for something that is no regular file.
int openRegularFileForReading(const std::string& path);

} // namespace tovu
