#include "app/editor/dialogs/CModalFrame.h"

#include <gtk/gtk.h>

namespace slx {

void CModalFrame::SetToolkitModal(bool modal)
{
    // A modal GTK window holds the toolkit's grab: a key whose X window is another window of
    // the program goes to the grabbing window's focus widget. Without the grab GTK drops a
    // key sent to a disabled window, such as one typed before the window manager moves the
    // keyboard focus to this frame.
    if (GtkWidget* widget = GetHandle(); GTK_IS_WINDOW(widget))
        gtk_window_set_modal(GTK_WINDOW(widget), modal);
}

} // namespace slx
