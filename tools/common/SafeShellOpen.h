// Opening web links, folders and documents named by untrusted values (registry entries, window
// texts): each is opened only when it is what it claims to be, and nothing is ever run.
#pragma once

#include <string>
#include <string_view>

namespace qv {

/// "http://" or "https://" (any letter case) followed by a host, at most 2048 characters, without
/// blanks, control characters, quotes, angle brackets or backslashes.
bool isWebLink(std::wstring_view text) noexcept;
/// Whether `url` leads nowhere: no web link, or a host under a name reserved for examples
/// ("example", "invalid", "test", "example.com", "example.net", "example.org").
bool isPlaceholderAddress(std::wstring_view url) noexcept;
/// A local path with a drive ("C:\..."); network paths and relative paths are not.
bool isLocalAbsolutePath(std::wstring_view path) noexcept;
/// An existing local file whose type is a document (text, rich text, web page, PDF, word
/// processor); programs, scripts, shortcuts, help files and unknown types are not.
bool isDocumentFile(std::wstring_view path) noexcept;
/// `path` without surrounding blanks and one pair of surrounding double quotes.
std::wstring unquotedPath(std::wstring_view path);

/// Opens a web link in the browser; false when `url` is none or the shell failed.
bool openWebLink(std::wstring_view url);
/// Shows an existing local folder in the shell's folder window; false for anything else.
bool openFolder(std::wstring_view folder);
/// Opens an existing local document with its viewer; false for anything else.
bool openDocument(std::wstring_view path);

/// The UTF-8 bytes of `text` with every byte but the unreserved characters (letters, digits,
/// "-", ".", "_", "~") written as "%XX".
std::wstring percentEncode(std::wstring_view text);
/// The address of a web search for `term` (its first 256 characters, encoded).
std::wstring webSearchAddress(std::wstring_view term);

/// The shell call every opener ends in, with the verb and the checked target; true on success.
using ShellOpenFunction = bool (*)(const wchar_t* verb, const std::wstring& target);
/// Replaces the shell call (for tests); null restores it.
void setShellOpenFunction(ShellOpenFunction function) noexcept;

} // namespace qv
