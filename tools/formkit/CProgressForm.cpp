/*
 * Creates the label and the bar that the form's owner updates through the accessors, then
 * translates the window and moves it to its corner. The owner calls repaint after its changes.
 */
#include "tools/formkit/CProgressForm.h"

#include "tools/formkit/KitLocalizer.h"
#include "tools/common/CLabel.h"
#include "tools/common/CProgressBar.h"
#include "tools/common/PluginInterfaces.h"

namespace formkit {

namespace {

qv::FormDesign progressDesign()
{
    qv::FormDesign design;
    design.name = L"frmSimpleProgress";
    design.caption = L"Please wait";
    design.clientWidth = 360;
    design.clientHeight = 84;
    design.border = qv::BorderStyle::Dialog;
    design.systemMenu = false;
    // placeInCorner chooses the position instead.
    design.centred = false;
    return design;
}

} // namespace

CProgressForm::CProgressForm() : CForm(progressDesign()) {}

void CProgressForm::repaint() noexcept
{
    // RDW_UPDATENOW has the painting done before the call returns, and RDW_ALLCHILDREN includes
    // the label and the bar.
    RedrawWindow(handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CProgressForm::createControls()
{
    m_label = &add<qv::CLabel>(L"lblText", L"", qv::Bounds{12, 10, 336, 34});
    m_bar = &add<qv::CProgressBar>(L"prgProgress", qv::Bounds{12, 52, 336, 18});
}

void CProgressForm::afterCreate()
{
    translateForm(handle());
    placeInCorner();
}

void CProgressForm::placeInCorner() noexcept
{
    // Without an active window on this thread the form's own screen decides.
    const HWND active = GetActiveWindow();
    MONITORINFO monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoW(
            MonitorFromWindow(active != nullptr ? active : handle(), MONITOR_DEFAULTTOPRIMARY),
            &monitor))
        return;
    RECT window{};
    GetWindowRect(handle(), &window);
    const int margin = scale(16);
    // With a work area ending at 1920, a window 380 wide and a margin of 16, the left edge is 1920
    // - 380 - 16 = 1524.
    SetWindowPos(handle(), nullptr, monitor.rcWork.right - (window.right - window.left) - margin,
                 monitor.rcWork.bottom - (window.bottom - window.top) - margin, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace formkit
