/*
 * Wraps the common-controls status bar: the constructor keeps the panel widths, created turns them
 * into parts, and the text methods check the panel index against them.
 */
#include "tools/common/CStatusBar.h"

#include "tools/common/CForm.h"

#include <commctrl.h>

namespace qv {

CStatusBar::CStatusBar(std::wstring name, std::vector<int> panelWidths)
    : CControl(std::move(name), {}), m_widths(std::move(panelWidths))
{
    // At least one panel always exists, so panel 0 is a valid index.
    if (m_widths.empty())
        m_widths.push_back(-1);
}

void CStatusBar::setPanelText(int panel, std::wstring_view text)
{
    if (panel < 0 || panel >= panelCount())
        return;
    send(SB_SETTEXTW, static_cast<WPARAM>(panel),
         reinterpret_cast<LPARAM>(std::wstring(text).c_str()));
}

std::wstring CStatusBar::panelText(int panel) const
{
    if (panel < 0 || panel >= panelCount())
        return {};
    const auto length = LOWORD(send(SB_GETTEXTLENGTHW, static_cast<WPARAM>(panel)));
    // SB_GETTEXTW is given no buffer size and also writes a NUL, hence the extra character, which
    // is cut off again below.
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    send(SB_GETTEXTW, static_cast<WPARAM>(panel), reinterpret_cast<LPARAM>(text.data()));
    text.resize(length);
    return text;
}

void CStatusBar::anchor(int, int) noexcept
{
    // The control repositions itself on WM_SIZE, so the offsets are not needed.
    send(WM_SIZE);
}

const wchar_t* CStatusBar::windowClass() const
{
    return STATUSCLASSNAMEW;
}

DWORD CStatusBar::style() const
{
    return SBARS_SIZEGRIP | CCS_BOTTOM;
}

void CStatusBar::created()
{
    std::vector<int> edges;
    int edge = 0;
    for (size_t i = 0; i < m_widths.size(); ++i) {
        edge += form().scale(m_widths[i]);
        // SB_SETPARTS takes right edges, not widths, and -1 extends to the window's edge: unscaled
        // widths 100, 50, 80 give 100, 150, -1.
        edges.push_back(i + 1 == m_widths.size() ? -1 : edge);
    }
    send(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
}

} // namespace qv
