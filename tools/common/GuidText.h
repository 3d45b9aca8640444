// GUIDs written as text: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" read at compile time, so that an
// interface's identifier and its GUID string cannot disagree.
#pragma once

#include <guiddef.h>

#include <cstdint>

namespace qv {

namespace guidtext {

constexpr uint32_t hexDigit(char c)
{
    return c >= '0' && c <= '9' ? static_cast<uint32_t>(c - '0')
        : c >= 'A' && c <= 'F'  ? static_cast<uint32_t>(c - 'A' + 10)
        : c >= 'a' && c <= 'f'  ? static_cast<uint32_t>(c - 'a' + 10)
                                : throw "not a hexadecimal digit";
}

constexpr uint32_t hexNumber(const char* text, int digits)
{
    uint32_t value = 0;
    for (int i = 0; i < digits; ++i)
        value = value * 16 + hexDigit(text[i]);
    return value;
}

} // namespace guidtext

/// Fails to compile for a malformed literal.
constexpr GUID guidFromText(const char (&text)[39])
{
    using namespace guidtext;
    if (text[0] != '{' || text[9] != '-' || text[14] != '-' || text[19] != '-' || text[24] != '-'
        || text[37] != '}')
        throw "not a GUID in braces";
    GUID guid{hexNumber(text + 1, 8),
              static_cast<uint16_t>(hexNumber(text + 10, 4)),
              static_cast<uint16_t>(hexNumber(text + 15, 4)),
              {}};
    const int bytes[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i)
        guid.Data4[i] = static_cast<unsigned char>(hexNumber(text + bytes[i], 2));
    return guid;
}

} // namespace qv
