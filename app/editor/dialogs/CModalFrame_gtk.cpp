#include "app/editor/dialogs/CModalFrame.h"

#include <wx/toolbar.h>

#include <gtk/gtk.h>

namespace slx {

namespace {

/// Where the keyboard was when a walk through a tool bar's tools began.
constexpr const char* kWalkStart = "slx-walk-start";

GtkWindow* windowOf(GtkWidget* widget)
{
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    return GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
}

bool isTab(GtkDirectionType direction)
{
    return direction == GTK_DIR_TAB_FORWARD || direction == GTK_DIR_TAB_BACKWARD;
}

void beforeToolWalk(GtkWidget* bar, GtkDirectionType, gpointer)
{
    GtkWindow* window = windowOf(bar);
    g_object_set_data(G_OBJECT(bar), kWalkStart, window ? gtk_window_get_focus(window) : nullptr);
}

/// Past the last tool the tool bar keeps the keyboard where it is: it goes on as Tab does.
void afterToolWalk(GtkWidget* bar, GtkDirectionType direction, gpointer)
{
    GtkWindow* window = windowOf(bar);
    if (window && isTab(direction)
        && gtk_window_get_focus(window) == g_object_get_data(G_OBJECT(bar), kWalkStart))
        g_signal_emit_by_name(window, "move-focus", direction);
    g_object_set_data(G_OBJECT(bar), kWalkStart, nullptr);
}

} // namespace

void CModalFrame::SetToolkitModal(bool modal)
{
    // A modal GTK window holds the toolkit's grab: a key whose X window is another window of
    // the program goes to the grabbing window's focus widget. Without the grab GTK drops a
    // key sent to a disabled window, such as one typed before the window manager moves the
    // keyboard focus to this frame.
    if (GtkWidget* widget = GetHandle(); GTK_IS_WINDOW(widget))
        gtk_window_set_modal(GTK_WINDOW(widget), modal);
}

void CModalFrame::LetCtrlTabLeave(wxToolBar& bar)
{
    // GTK's tool bar lies in a box of the toolkit's, which gets the keys the tool bar left:
    // its Ctrl+Tab is its "move-focus" signal, Tab the window's.
    GtkWidget* widget = bar.GetHandle();
    if (GTK_IS_BIN(widget) && !GTK_IS_TOOLBAR(widget))
        widget = gtk_bin_get_child(GTK_BIN(widget));
    if (!GTK_IS_TOOLBAR(widget))
        return;
    g_signal_connect(widget, "move-focus", G_CALLBACK(beforeToolWalk), nullptr);
    g_signal_connect_after(widget, "move-focus", G_CALLBACK(afterToolWalk), nullptr);
}

} // namespace slx
