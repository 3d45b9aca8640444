/*
 * Turns a panel kind, fixed at construction, into a system window class and the style bits that go
 * with it.
 */
#include "tools/common/CPanel.h"

namespace qv {

CPanel::CPanel(std::wstring name, const Bounds& bounds, PanelKind kind, std::wstring caption)
    : CControl(std::move(name), bounds), m_kind(kind), m_caption(std::move(caption))
{}

const wchar_t* CPanel::windowClass() const
{
    return m_kind == PanelKind::Group ? L"BUTTON" : L"STATIC";
}

DWORD CPanel::style() const
{
    switch (m_kind) {
    case PanelKind::Line:
        return SS_ETCHEDHORZ;
    case PanelKind::Group:
        return BS_GROUPBOX;
    case PanelKind::Filled:
        break;
    }
    // Filled leaves the switch and ends here as a plain static control.
    return SS_LEFT;
}

} // namespace qv
