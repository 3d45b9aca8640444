// The live updater's final report: the outcome in a line or two, what was installed and what
// failed (and why) in a scrolling text under it, and OK, all within the screen.
#pragma once

#include "tools/common/CBaseLocalizedForm.h"

#include <string>

namespace renovo {

class CReportForm : public qv::CBaseLocalizedForm
{
public:
    /// `summary` above the scrolling `details` (lines end with CR LF); `warning` shows the
    /// warning icon instead of the information icon. The window is as tall as the details
    /// need, but no taller than the work area of the screen `owner` lies on (the primary
    /// screen without an owner) allows.
    CReportForm(std::wstring summary, std::wstring details, bool warning, HWND owner);

protected:
    void createControls() override;
    void afterCreate() override;

private:
    CReportForm(std::wstring summary, std::wstring details, bool warning, int detailsHeight);

    std::wstring m_summary;
    std::wstring m_details;
    bool m_warning;
    /// Design pixels (96 dpi).
    int m_detailsHeight;
};

} // namespace renovo
