// Reading and writing the text form of a registry file.
#pragma once

#include "framework/platform/posix/RegistryKey.h"

#include "framework/core/String.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace tovu::posix {

// A registry file holds one base key with everything below it, as UTF-8 text in lines
// that end with LF:
//
//   tovu-registry 1
//   sz "Title" "values of the base key itself come first"
//   key "Software"
//   key "Software" "Example"
//   dword "Count" -42
//   end
//
// After the first line come records, then the line "end" closes the file (so that a cut
// file is noticed); nothing follows it. A record is one of:
// - `key` and the names of the key's path, each after one blank. The key's parent must be
//   listed before it (the base key is never listed); the values that follow belong to it.
// - a value: its type, a blank, its name, then its data:
//   `sz` and `expand_sz`: a blank and one text; `multi_sz`: a blank and a text for each
//   string (none for an empty list); `dword` and `qword`: a blank and a decimal number,
//   signed or unsigned (the writer writes the shorter form); `binary`: a blank
//   and two hex digits a byte (written in lower case), or nothing for no bytes.
// A text is written in double quotes. Inside, `\"`, `\\`, `\n`, `\t`, `\r` and `\uXXXX`
// (one UTF-16 unit in hex) are escapes; other characters are UTF-8. Control characters
// (below U+0020, and U+007F) and lone surrogates must be escaped.
// Names and values compare without regard to case: a key or value listed twice in one key
// is an error. Key names are never empty and hold at most 255 UTF-16 units, value names at
// most 16383; paths reach at most 512 keys deep; files are at most kMaxRegistryFileSize
// bytes, and a file is read only when it still fits once written again. The writer writes
// the base key's values, then each key after its parent with its values, in the order they
// were added.

constexpr size_t kMaxRegistryFileSize = 16 * 1024 * 1024;

/// The file text for `root`. Throws CError when a name, the depth or the size is beyond the
/// limits, so that nothing is written that could not be read again.
std::string writeRegistryFile(const RegistryKey& root);

/// The base key that `bytes` describe. Throws CParseError naming `source` (the file's path),
/// the line, the column (in bytes, from 1) and what is wrong.
RegistryKey readRegistryFile(std::string_view bytes, const String& source);

} // namespace tovu::posix
