#include "app/core/ResourceControls.h"

namespace slx {

void ShowMovedWindowNow(wxWindow& window)
{
    // GTK hides a window moved into a shown parent and shows it at the next idle time.
    window.GTKShowFromOnIdle();
}

} // namespace slx
