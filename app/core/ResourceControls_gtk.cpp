#include "app/core/ResourceControls.h"

#include <wx/app.h>

namespace slx {

void ShowMovedWindowNow(wxWindow& window)
{
    // GTK hides a window moved into a shown parent and shows it at the next idle time.
    window.GTKShowFromOnIdle();
}

void RenewParentTabOrder(wxWindow& panel)
{
    // The flag by which wxGTK marks a window's order for making again when its children
    // change; the window's next idle time makes it.
    if (wxWindow* parent = panel.GetParent()) {
        parent->m_dirtyTabOrder = true;
        wxWakeUpIdle();
    }
}

} // namespace slx
