#include "app/editor/clipboard/ClipboardOwnerWatch.h"

#include <gtk/gtk.h>
#include <wx/log.h>

#include <exception>

namespace slx {

ClipboardOwnerWatch::ClipboardOwnerWatch(std::function<void()> changed)
    : m_changed(std::move(changed))
{
    // GTK learns of a new owner from the X server (XFixes) once the clipboard object exists.
    if (!gdk_display_get_default())
        return;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (!clipboard)
        return;
    // Held, so that the watch may outlive the display's own hold on it.
    m_clipboard = g_object_ref(clipboard);
    m_handler = g_signal_connect(clipboard, "owner-change", G_CALLBACK(OnOwnerChange), this);
}

ClipboardOwnerWatch::~ClipboardOwnerWatch()
{
    if (!m_clipboard)
        return;
    g_signal_handler_disconnect(m_clipboard, m_handler);
    g_object_unref(m_clipboard);
}

void ClipboardOwnerWatch::OnOwnerChange(void*, void*, void* watch)
{
    // Nothing may unwind into GTK.
    try {
        static_cast<ClipboardOwnerWatch*>(watch)->m_changed();
    } catch (const std::exception& error) {
        wxLogError("Exception during 'clipboard owner change': %s", error.what());
    }
}

} // namespace slx
