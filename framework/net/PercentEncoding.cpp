/*
 * Encodes byte by byte, so a character of several UTF-8 bytes becomes several "%XX" groups.
 */
#include "framework/net/PercentEncoding.h"

namespace tovu::net {

std::string percentEncode(const String& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : toUTF8Bytes(text)) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
            || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            // The byte is unsigned, so both indexes stay within 0 to 15: 0xC3 gives "C" and "3".
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0x0F];
        }
    }
    return encoded;
}

} // namespace tovu::net
