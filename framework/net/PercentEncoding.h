// Percent-encoding of texts put into request bodies and query strings.
#pragma once

#include "framework/core/String.h"

#include <string>

namespace tovu::net {

/// The UTF-8 bytes of `text` with every byte but the unreserved characters (letters, digits,
/// "-", ".", "_", "~") written as "%XX" in upper-case hex; the null string gives "".
std::string percentEncode(const String& text);

} // namespace tovu::net
