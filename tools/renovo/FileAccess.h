// File and folder helpers of the updater: capped whole-file reads, exact reads, folder creation
// and clean-up.
#pragma once

#include "tools/common/CFileHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace renovo {

/// Opens an existing file for reading, other readers allowed, writers denied.
/// Throws CWin32Error.
qv::CFileHandle openForReading(const std::wstring& path);

/// The whole file. Throws CWin32Error, or CFormatError when it is longer than `maxSize`.
std::string readWholeFile(const std::wstring& path, size_t maxSize);

/// Reads up to `size` bytes at the current position; answers the count (less only at the end).
/// Throws CWin32Error naming `path`.
size_t readSome(HANDLE file, void* buffer, size_t size, const std::wstring& path);

/// Creates `folder` and its missing parents; an existing folder is fine. Throws CWin32Error.
void createFolders(const std::wstring& folder);

/// Deletes every file and folder inside `folder` (with a trailing backslash) and keeps the
/// folder itself. A link to a folder is removed as a link: what it points to is never
/// touched. What cannot be deleted stays; nothing is thrown.
void emptyFolder(const std::wstring& folder) noexcept;

/// The folder part of `path` (without the last separator), empty when it has none.
std::wstring parentFolder(std::wstring_view path);

/// The last segment of `path` ("\" or "/" separated).
std::wstring fileNamePart(std::wstring_view path);

} // namespace renovo
