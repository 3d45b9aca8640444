#include "app/core/WindowPlacement.h"

#include <gtk/gtk.h>
#include <wx/toplevel.h>

namespace slx {

void FollowFrameExtents(wxTopLevelWindow& window, bool follow)
{
    // Unrealised, the window has no X window yet; the toolkit asks for the events itself
    // when it realises it.
    GtkWidget* widget = window.GetHandle();
    GdkWindow* gdkWindow = widget ? gtk_widget_get_window(widget) : nullptr;
    if (!gdkWindow)
        return;
    const GdkEventMask events = gdk_window_get_events(gdkWindow);
    const GdkEventMask wanted = follow ? GdkEventMask(events | GDK_PROPERTY_CHANGE_MASK)
                                       : GdkEventMask(events & ~GDK_PROPERTY_CHANGE_MASK);
    if (wanted != events)
        gdk_window_set_events(gdkWindow, wanted);
}

} // namespace slx
