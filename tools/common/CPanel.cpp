#include "tools/common/CPanel.h"

namespace qv {

CPanel::CPanel(std::wstring name, const SBounds& bounds, EPanelKind kind, std::wstring caption)
    : CControl(std::move(name), bounds)
    , m_kind(kind)
    , m_caption(std::move(caption))
{
}

const wchar_t* CPanel::windowClass() const
{
    return m_kind == EPanelKind::Group ? L"BUTTON" : L"STATIC";
}

DWORD CPanel::style() const
{
    switch (m_kind) {
    case EPanelKind::Line:
        return SS_ETCHEDHORZ;
    case EPanelKind::Group:
        return BS_GROUPBOX;
    case EPanelKind::Filled:
        break;
    }
    return SS_LEFT;
}

} // namespace qv
