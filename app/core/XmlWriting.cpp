/*
 * Encodes single characters and whole wxStrings as UTF-8, appending to the caller's string and
 * stopping at the first character that has no UTF-8 form.
 */
#include "app/core/XmlWriting.h"

#include <wx/string.h>

#include <cstdint>

namespace slx {

bool AppendUtf8Code(uint32_t code, std::string& out)
{
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xc0 | code >> 6));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x10000) {
        // These are the surrogates. Outside them, U+20AC gives 0xE2, 0x82, 0xAC: the top 4 bits,
        // then 6 and 6.
        if (code >= 0xd800 && code < 0xe000)
            return false;
        out.push_back(static_cast<char>(0xe0 | code >> 12));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else if (code < 0x110000) {
        out.push_back(static_cast<char>(0xf0 | code >> 18));
        out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3f)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
    } else {
        return false;
    }
    return true;
}

bool AppendUtf8(const wxString& text, std::string& out)
{
    const wchar_t* c = text.wc_str();
    const wchar_t* const end = c + text.length();
    for (; c != end; ++c) {
        // Takes each wchar_t as a whole character, which holds where wchar_t has 32 bits.
        if (!AppendUtf8Code(static_cast<uint32_t>(*c), out))
            return false;
    }
    return true;
}

} // namespace slx
