#include "app/core/CellTabbing.h"

#include <wx/window.h>

namespace slx {

bool TabLeavesCells(const CellTabPlace& place, bool backward, bool control)
{
    return control || !place.onCell || (backward ? place.first : place.last);
}

void TabOutOf(wxWindow& control, bool backward)
{
    // GTK moves on from where its focus lies. A control made of windows may hold it in an inner
    // one (a grid's cells, after a cell editor), from which GTK's next control is the control
    // itself: the control's own window must have it first. A control's SetFocus may pass it on
    // to such an inner window, hence the toolkit's own.
    control.wxWindow::SetFocus();
    control.Navigate(backward ? wxNavigationKeyEvent::IsBackward : wxNavigationKeyEvent::IsForward);
}

} // namespace slx
