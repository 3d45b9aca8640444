// Hexadecimal and decimal text of stored values.
#pragma once

#include "framework/core/String.h"

namespace tovu {

class IMemoryBlock;

/// Two lower-case hex digits per byte, high nibble first, no separators (Latin-1).
/// Throws CInvalidArgError for a negative length, or a null `bytes` with a positive one.
String toHex(int length, const void* bytes);

/// Decodes pairs of hex digits (either case) into `block` from its third byte on, after
/// setting its size to length / 2 + 2; a last odd digit is ignored and the first two bytes
/// are left to the caller. Throws CParseError "Error parsing hex data." on a character that
/// is not a hex digit (the bytes decoded before it stay written), CInvalidArgError for a
/// null block.
void parseHex(IMemoryBlock* block, const String& text);

/// Decimal text: "-" for negatives, no leading zeros or blanks.
String toString(int value);

} // namespace tovu
