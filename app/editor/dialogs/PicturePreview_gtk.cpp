#include "app/editor/dialogs/PicturePreview.h"

#include <wx/filedlg.h>

#include <gtk/gtk.h>

namespace slx {

namespace {

/// `image` as a pixbuf of its own (colours, and alpha where it has some); null when none can
/// be made.
GdkPixbuf* pixbufOf(const wxImage& image)
{
    const bool alpha = image.HasAlpha();
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, width, height);
    if (!pixbuf)
        return nullptr;
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* row = gdk_pixbuf_get_pixels(pixbuf);
    const unsigned char* rgb = image.GetData();
    const unsigned char* opacity = image.GetAlpha();
    for (int y = 0; y < height; ++y, row += stride) {
        guchar* pixel = row;
        for (int x = 0; x < width; ++x, rgb += 3) {
            *pixel++ = rgb[0];
            *pixel++ = rgb[1];
            *pixel++ = rgb[2];
            if (alpha)
                *pixel++ = *opacity++;
        }
    }
    return pixbuf;
}

/// The chooser's cursor moved onto another file (or none): its preview, or none.
void onUpdatePreview(GtkFileChooser* chooser, gpointer data)
{
    bool shown = false;
    // Nothing unwinds into GTK: what cannot be shown shows no preview.
    try {
        gchar* file = gtk_file_chooser_get_preview_filename(chooser);
        const wxString path = file ? wxString::FromUTF8(file) : wxString();
        g_free(file);
        const wxImage preview = path.empty() ? wxImage() : DecodePicturePreview(path);
        if (GdkPixbuf* pixbuf = preview.IsOk() ? pixbufOf(preview) : nullptr) {
            gtk_image_set_from_pixbuf(GTK_IMAGE(data), pixbuf);
            g_object_unref(pixbuf);
            shown = true;
        }
    } catch (...) {
    }
    gtk_file_chooser_set_preview_widget_active(chooser, shown);
}

} // namespace

void AddPicturePreview(wxFileDialog& dialog)
{
    // The toolkit's own preview would still decode every file under the cursor.
    wxASSERT(!dialog.HasFdFlag(wxFD_PREVIEW));
    // The chooser owns the preview's image and outlives the connection's every call.
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
    GtkWidget* image = gtk_image_new();
    gtk_file_chooser_set_preview_widget(chooser, image);
    g_signal_connect(chooser, "update-preview", G_CALLBACK(onUpdatePreview), image);
}

} // namespace slx
