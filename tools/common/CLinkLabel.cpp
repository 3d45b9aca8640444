/*
 * Shows marked-up text in a SysLink control and reports which link was chosen, by mouse or
 * keyboard. notify uses the href that the control passes along, and falls back on linkText to cut
 * the visible text out of the markup.
 */
#include "tools/common/CLinkLabel.h"

#include <commctrl.h>

namespace qv {

namespace {

/// The text of the link number `index` of `markup` (links are "<a ...>" up to "</a>").
std::wstring linkText(const std::wstring& markup, int index)
{
    // Walks the links in order, resuming after each closing tag: with links "one" and "two", index
    // 1 passes over the first and returns "two". Incomplete markup or too high an index gives an
    // empty string.
    size_t position = 0;
    for (int link = 0;; ++link) {
        const size_t open = markup.find(L"<a", position);
        if (open == std::wstring::npos)
            return {};
        const size_t textStart = markup.find(L'>', open);
        if (textStart == std::wstring::npos)
            return {};
        const size_t close = markup.find(L"</a>", textStart);
        if (close == std::wstring::npos)
            return {};
        if (link == index)
            return markup.substr(textStart + 1, close - textStart - 1);
        position = close + 4;
    }
}

} // namespace

CLinkLabel::CLinkLabel(std::wstring name, std::wstring markup, const Bounds& bounds)
    : CControl(std::move(name), bounds), m_markup(std::move(markup))
{}

const wchar_t* CLinkLabel::windowClass() const
{
    return WC_LINK;
}

DWORD CLinkLabel::style() const
{
    return WS_TABSTOP; // painted in the form's colours (WM_CTLCOLORSTATIC)
}

LRESULT CLinkLabel::notify(NMHDR& header)
{
    if ((header.code == NM_CLICK || header.code == NM_RETURN) && onLinkClick) {
        const LITEM& item = reinterpret_cast<NMLINK&>(header).item;
        std::wstring link(item.szUrl, wcsnlen(item.szUrl, L_MAX_URL_LENGTH));
        if (link.empty())
            link = linkText(text(), item.iLink);
        onLinkClick(link);
    }
    return 0;
}

} // namespace qv
