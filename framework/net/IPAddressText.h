// Dotted decimal IPv4 text to a 32-bit address value.
#pragma once

#include "framework/core/String.h"

#include <cstdint>

namespace tovu::net {

/// Parses "a.b.c.d" at the start of `text`, each part one to three decimal digits up to 255
/// (leading zeros allowed). `count`, when not null, receives the UTF-16 units used. Throws
/// CParseError "Error parsing IP address." for a missing dot, a part above 255 or of more
/// than three digits, and "Error parsing integer." for a part without digits.
uint32_t parseIPAddressPrefix(const String& text, int* count = nullptr);

/// As parseIPAddressPrefix; text after the fourth part (a dot, a port, blanks) is an error.
uint32_t parseIPAddress(const String& text);

/// "a.b.c.d", most significant byte first.
String formatIPAddress(uint32_t address);

} // namespace tovu::net
