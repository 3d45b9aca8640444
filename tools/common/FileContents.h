// Whole small files read in one go (language files, batch files), and data written whole.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

namespace qv {

/// The bytes of the file `path` of at most `maxSize` bytes, opened for reading with other readers
/// allowed. Nullopt when it cannot be opened or read or is larger; GetLastError() then tells why
/// (ERROR_FILE_TOO_LARGE for a larger file).
std::optional<std::string> readFileBytes(const std::wstring& path, size_t maxSize);

/// Writes all `size` bytes to `file`. Throws CWin32Error naming `path`.
void writeAll(HANDLE file, const void* buffer, size_t size, const std::wstring& path);

} // namespace qv
