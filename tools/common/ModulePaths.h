// Paths of the running modules: this module's handle, module file names, the program's folder.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace qv {

/// The module (program or library) this code is linked into.
HMODULE thisModule() noexcept;
/// The full file name of `module` (null: the program file). Throws CWin32Error.
std::wstring moduleFileName(HMODULE module);
std::wstring programFile();
/// The program's folder with a trailing backslash.
std::wstring programFolder();

/// The part of `path` up to and including its last backslash or slash; empty without one.
std::wstring folderOf(std::wstring_view path);
/// The part of `path` after its last backslash or slash (or drive colon).
std::wstring fileNameOf(std::wstring_view path);
/// The extension of `path`'s file name with its dot; empty without one.
std::wstring extensionOf(std::wstring_view path);

/// Whether `name` is a plain file name: not empty, no folder, drive or stream part, not "." or "..".
bool isPlainFileName(std::wstring_view name) noexcept;
bool fileExists(const std::wstring& path) noexcept;
bool folderExists(const std::wstring& path) noexcept;

} // namespace qv
