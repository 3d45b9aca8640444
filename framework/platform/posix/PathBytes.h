// Paths of the system as byte strings: UTF-8 on the way to and from the system calls.
#pragma once

#include "framework/core/String.h"

#include <string>

namespace tovu::posix {

/// The UTF-8 bytes of `path`; the null string gives the empty string. Callers pass paths
/// without U+0000 (uriToPath refuses them), so that c_str() names the same file.
inline std::string toPathBytes(const String& path)
{
    return toUTF8Bytes(path);
}

inline String fromPathBytes(const std::string& bytes)
{
    return utf8StringN(bytes.data(), static_cast<int>(bytes.size()));
}

/// The last part of a "/"-separated byte path: all of it when it has no "/".
inline std::string nameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace tovu::posix
