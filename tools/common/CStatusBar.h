// A status bar at the foot of a form, with panels of given widths (the last one takes the rest).
#pragma once

#include "tools/common/CControl.h"

#include <string_view>
#include <vector>

namespace qv {

class CStatusBar : public CControl
{
public:
    /// Widths in pixels at 96 dpi.
    CStatusBar(std::wstring name, std::vector<int> panelWidths);

    void setPanelText(int panel, std::wstring_view text);
    std::wstring panelText(int panel) const;
    int panelCount() const noexcept { return static_cast<int>(m_widths.size()); }
    /// Keeps itself at the foot of the form.
    void anchor(int dx, int dy) noexcept override;

protected:
    const wchar_t* windowClass() const override;
    DWORD style() const override;
    void created() override;

private:
    std::vector<int> m_widths;
};

} // namespace qv
