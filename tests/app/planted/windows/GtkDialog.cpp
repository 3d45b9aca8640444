// Planted: GTK's message dialog, run where GTK's headers are seen (as app_core sees them).
#include <gtk/gtk.h>
void Tell()
{
    GtkWidget* box =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "Told");
    gtk_dialog_run(GTK_DIALOG(box));
}
