/*
 * Converts between dotted decimal text and a 32-bit value whose top byte is the first part. The
 * prefix parser reports where it stopped, and the strict parser compares that with the text's
 * length.
 */
#include "framework/net/IPAddressText.h"

#include "framework/core/CErrors.h"
#include "framework/core/NumberText.h"

namespace tovu::net {

namespace {

constexpr int kMaxPartDigits = 3;

[[noreturn]] void raiseAddressError()
{
    throw CParseError(latin1Literal("Error parsing IP address."));
}

bool isDigitUnit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

} // namespace

uint32_t parseIPAddressPrefix(const String& text, int* count)
{
    P<IString> wide = toWCharString(text);
    const auto* units = reinterpret_cast<const char16_t*>(wide->getData());
    // Counted in UTF-16 units, the unit of the returned count as well.
    const int length = wide->getByteLength() / int(sizeof(char16_t));
    int at = 0;
    uint32_t result = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at >= length || units[at] != u'.')
                raiseAddressError();
            ++at;
        }
        int digits = 0;
        uint32_t value = 0;
        while (at + digits < length && isDigitUnit(units[at + digits])) {
            // Raised on meeting a fourth digit, so value stays at 999 or below and cannot
            // overflow.
            if (digits == kMaxPartDigits)
                raiseAddressError();
            value = value * 10 + uint32_t(units[at + digits] - u'0');
            ++digits;
        }
        if (digits == 0)
            throw CParseError(latin1Literal("Error parsing integer."));
        if (value > 255)
            raiseAddressError();
        result = (result << 8) | value;
        at += digits;
    }
    // Written only on success; an error leaves the caller's variable as it was.
    if (count)
        *count = at;
    return result;
}

uint32_t parseIPAddress(const String& text)
{
    int used = 0;
    uint32_t result = parseIPAddressPrefix(text, &used);
    P<IString> wide = toWCharString(text);
    if (used != wide->getByteLength() / int(sizeof(char16_t)))
        raiseAddressError();
    return result;
}

String formatIPAddress(uint32_t address)
{
    String text = intToString(int(address >> 24));
    for (int shift = 16; shift >= 0; shift -= 8)
        text = text + "." + intToString(int((address >> shift) & 0xFF));
    return text;
}

} // namespace tovu::net
