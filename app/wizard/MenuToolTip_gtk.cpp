/*
 * Keeps a menu entry's tool tip on its GTK widget and reads it back from there, with no copy of
 * its own.
 */
#include "app/wizard/MenuToolTip.h"

#include <gtk/gtk.h>
#include <wx/menuitem.h>

namespace slx {

void SetMenuItemToolTip(wxMenuItem& item, const wxString& text)
{
    if (GtkWidget* widget = item.GetMenuItem())
        gtk_widget_set_tooltip_text(widget, text.empty() ? nullptr : text.utf8_str().data());
}

wxString GetMenuItemToolTip(const wxMenuItem& item)
{
    GtkWidget* widget = item.GetMenuItem();
    if (!widget)
        return wxString();
    gchar* text = gtk_widget_get_tooltip_text(widget);
    const wxString result = text ? wxString::FromUTF8(text) : wxString();
    // The getter returns a newly allocated string; g_free accepts null.
    g_free(text);
    return result;
}

} // namespace slx
