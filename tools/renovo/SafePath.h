// Checks of relative paths from outside (index "File" values, zip entry names) before they touch the disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace renovo {

constexpr size_t kMaxRelativePathLength = 1024;

/// The path with "\" separators. Throws CUnsafePathError unless `path` is a plain relative path:
/// segments separated by "\" or "/", none empty (so no root, UNC or trailing separator), none
/// "." or "..", no ":" (drive letters, streams), none ending in a dot or blank (Windows would
/// strip them), no characters Windows forbids in names, no device name such as "CON" or "LPT1".
std::wstring checkRelativePath(std::wstring_view path);

/// The full path of `relativePath` below `folder`, after checkRelativePath and a check that the
/// resolved path still lies inside the resolved folder. Throws CUnsafePathError.
std::wstring resolveInside(const std::wstring& folder, std::wstring_view relativePath);

} // namespace renovo
