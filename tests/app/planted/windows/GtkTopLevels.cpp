// Planted: GTK's list of the top windows.
#include <gtk/gtk.h>
bool Shown()
{
    GList* windows = gtk_window_list_toplevels();
    g_list_free(windows);
    return windows != nullptr;
}
