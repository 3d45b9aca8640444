// Planted: a window made and a picture decoded, declared by hand as in a library that sees no
// header of GTK's, for the inputs of a program's link that the checks must read wherever they
// come from.
#pragma once
extern "C" {
void* gtk_window_new(int type);
void* gdk_pixbuf_new_from_file(const char* path, void** error);
}
inline void* Breach(const char* path)
{
    gtk_window_new(0);
    return gdk_pixbuf_new_from_file(path, nullptr);
}
