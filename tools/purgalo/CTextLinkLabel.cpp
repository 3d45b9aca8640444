/*
 * Keeps arbitrary text literal in a link control, which would otherwise parse its tags and
 * ampersands.
 */
#include "tools/purgalo/CTextLinkLabel.h"

#include <commctrl.h>

#include <algorithm>

namespace purgalo {

std::wstring CTextLinkLabel::plainMarkup(std::wstring_view text)
{
    std::wstring plain(text);
    // One character replaces one, so the length stays the same.
    std::replace(plain.begin(), plain.end(), L'<', L'\u2039');
    return plain;
}

DWORD CTextLinkLabel::style() const
{
    return CLinkLabel::style() | LWS_NOPREFIX;
}

} // namespace purgalo
