// A plain coloured area under the other controls (a header band, a details pane, a separator line).
#pragma once

#include "tools/common/CControl.h"

namespace qv {

enum class PanelKind {
    Filled,
    /// An etched horizontal line.
    Line,
    /// A group frame with a caption.
    Group,
};

class CPanel : public CControl
{
public:
    CPanel(std::wstring name, const Bounds& bounds, PanelKind kind = PanelKind::Filled,
           std::wstring caption = {});

    bool isBackground() const noexcept override { return true; }

protected:
    const wchar_t* windowClass() const override;
    DWORD style() const override;
    std::wstring initialText() const override { return m_caption; }

private:
    PanelKind m_kind;
    std::wstring m_caption;
};

} // namespace qv
