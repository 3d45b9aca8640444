// Numbers as text and text as numbers: decimal integers and floating-point values.
#pragma once

#include "framework/core/String.h"

#include <cstdint>

namespace tovu {

/// Decimal text, "-" for negatives (UTF-16).
String intToString(int value);
/// Text of the C library's "%g" (six significant digits), with the decimal point of the
/// calling thread's locale (UTF-16).
String doubleToString(double value);

/// The value of the decimal digits "0"-"9" at the start of `text`; `count`, when not null,
/// receives how many characters they take. Throws CParseError "Error parsing integer." when
/// the text does not start with a digit or the value does not fit 32 bits.
uint32_t parseUnsignedPrefix(const String& text, int* count = nullptr);
/// An optional "-" or "+" and the decimal digits after it; `count` includes the sign.
/// Throws CParseError as parseUnsignedPrefix, also when the value does not fit an int32_t.
int32_t parseIntPrefix(const String& text, int* count = nullptr);
/// As parseUnsignedPrefix; the whole text must be digits.
uint32_t parseUnsigned(const String& text);
/// As parseIntPrefix; the whole text must be an optional sign and digits.
int32_t parseInt(const String& text);

/// The whole text must be one number: an optional "-" or "+", digits with an optional
/// decimal point (digits on at least one side), and an optional exponent ("e", "E", "d" or
/// "D", an optional sign, digits). The point is "." or the calling thread's locale's decimal
/// point; the value itself does not depend on the locale. Throws CParseError with the
/// translated "Error parsing floating point value." for anything else, including leading
/// blanks, "inf", "nan", hexadecimal forms and values too large for a double.
double parseDouble(const String& text);

} // namespace tovu
