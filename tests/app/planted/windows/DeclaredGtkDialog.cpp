// Planted: GTK's message dialog declared by hand, as in a library that sees no GTK header.
extern "C" {
void* gtk_message_dialog_new(void* parent, int flags, int type, int buttons, const char* format,
                             ...);
int gtk_dialog_run(void* dialog);
}
void Tell()
{
    gtk_dialog_run(gtk_message_dialog_new(nullptr, 1, 0, 1, "Told"));
}
