#include "app/editor/dialogs/CPreviewThread.h"
#include "app/editor/dialogs/PicturePreview.h"

#include "app/core/CLogManager.h"
#include "app/document/pictures/PictureDoor.h"

#include "framework/platform/ILogManager.h"

#include <wx/filedlg.h>

#include <gtk/gtk.h>

#include <algorithm>

#include <memory>
#include <string>

namespace slx {

namespace {

/// A chooser's preview, which its signals reach: the chooser's thread only.
struct ChooserPreview
{
    GtkFileChooser* chooser;
    GtkImage* image;
    /// The request whose preview may show: the last one asked for.
    uint64_t request = 0;
    /// Made at the first file under the cursor; stopped when the chooser goes.
    std::unique_ptr<CPreviewThread> thread;
    /// The pictures the chooser's thread had decoded when it opened.
    uint64_t decodedBefore = 0;
};

using SharedPreview = std::shared_ptr<ChooserPreview>;

/// A preview the preview's thread decoded, on its way to the chooser's thread.
struct ReadyPreview
{
    std::weak_ptr<ChooserPreview> preview;
    uint64_t request;
    PreviewPixels pixels;
};

/// `pixels` as a pixbuf of its own; null when none can be made.
GdkPixbuf* pixbufOf(const PreviewPixels& pixels)
{
    GdkPixbuf* pixbuf =
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, pixels.alpha, 8, pixels.width, pixels.height);
    if (!pixbuf)
        return nullptr;
    const size_t rowBytes = size_t(pixels.width) * (pixels.alpha ? 4 : 3);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    guchar* row = gdk_pixbuf_get_pixels(pixbuf);
    for (int y = 0; y < pixels.height; ++y, row += stride)
        std::copy_n(pixels.bytes.data() + size_t(y) * rowBytes, rowBytes, row);
    return pixbuf;
}

/// Shows `pixels` as the chooser's preview, or none where they are invalid.
void show(ChooserPreview& preview, const PreviewPixels& pixels)
{
    GdkPixbuf* pixbuf = pixels.IsOk() ? pixbufOf(pixels) : nullptr;
    if (pixbuf) {
        gtk_image_set_from_pixbuf(preview.image, pixbuf);
        g_object_unref(pixbuf);
    } else {
        gtk_image_clear(preview.image);
    }
    gtk_file_chooser_set_preview_widget_active(preview.chooser, pixbuf != nullptr);
}

/// On the chooser's thread: shows a ready preview where the chooser still stands and its
/// cursor is still on the file asked for.
gboolean onPreviewReady(gpointer data)
{
    const std::unique_ptr<ReadyPreview> ready(static_cast<ReadyPreview*>(data));
    const SharedPreview preview = ready->preview.lock();
    if (preview && preview->request == ready->request)
        show(*preview, ready->pixels);
    return G_SOURCE_REMOVE;
}

/// The chooser's cursor moved onto another file (or none).
void onUpdatePreview(GtkFileChooser* chooser, gpointer data)
{
    ChooserPreview* preview = static_cast<SharedPreview*>(data)->get();
    if (!preview)
        return;
    // The file before's preview goes at once: it never shows beside another file. The space
    // it took stays while the next one decodes, so that the list does not move.
    gtk_image_clear(preview->image);
    // Nothing unwinds into GTK: what cannot be decoded shows no preview.
    try {
        gchar* file = gtk_file_chooser_get_preview_filename(chooser);
        const std::string path = file ? file : "";
        g_free(file);
        if (path.empty()) {
            if (preview->thread)
                preview->thread->Drop();
            preview->request = 0;
            gtk_file_chooser_set_preview_widget_active(chooser, FALSE);
            return;
        }
        if (!preview->thread) {
            const std::weak_ptr<ChooserPreview> shown = *static_cast<SharedPreview*>(data);
            preview->thread =
                std::make_unique<CPreviewThread>([shown](uint64_t request, PreviewPixels&& pixels) {
                    g_idle_add(onPreviewReady, new ReadyPreview{shown, request, std::move(pixels)});
                });
        }
        preview->request = preview->thread->Ask(path);
    } catch (...) {
        preview->request = 0;
        gtk_file_chooser_set_preview_widget_active(chooser, FALSE);
    }
}

/// The chooser goes: the decode under way stops and its thread ends before the chooser's
/// widgets do; what it decoded meanwhile finds no chooser. The log tells where its previews
/// were decoded: on the preview's thread, none on the chooser's.
void onChooserDestroyed(GtkWidget*, gpointer data)
{
    SharedPreview& preview = *static_cast<SharedPreview*>(data);
    if (!preview)
        return;
    const uint64_t onItsThread = preview->thread ? preview->thread->PicturesDecoded() : 0;
    const uint64_t onTheChoosers = PicturesDecodedOnThisThread() - preview->decodedBefore;
    preview.reset();
    // Nothing unwinds into GTK.
    try {
        const std::string text = "Picture chooser closed: " + std::to_string(onItsThread)
            + " pictures decoded on the preview's thread, " + std::to_string(onTheChoosers)
            + " on the chooser's while it was open";
        if (const tovu::P<tovu::ILogManager> log = tovu::ILogManager::global)
            log->info(tovu::latin1Literal(CLogManager::kChannel), tovu::latin1String(text.c_str()));
    } catch (...) {
    }
}

void freePreview(gpointer data, GClosure*)
{
    delete static_cast<SharedPreview*>(data);
}

} // namespace

void AddPicturePreview(wxFileDialog& dialog)
{
    // The toolkit's own preview would still decode every file under the cursor.
    wxASSERT(!dialog.HasFdFlag(wxFD_PREVIEW));
    // The chooser owns the preview's image.
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
    GtkWidget* image = gtk_image_new();
    gtk_widget_set_size_request(image, kPreviewSide, kPreviewSide);
    gtk_file_chooser_set_preview_widget(chooser, image);
    auto* preview = new SharedPreview(std::make_shared<ChooserPreview>());
    (*preview)->chooser = chooser;
    (*preview)->image = GTK_IMAGE(image);
    (*preview)->decodedBefore = PicturesDecodedOnThisThread();
    // Freed once the chooser's handlers are, after its "destroy".
    g_signal_connect_data(chooser, "update-preview", G_CALLBACK(onUpdatePreview), preview,
                          freePreview, GConnectFlags(0));
    g_signal_connect(chooser, "destroy", G_CALLBACK(onChooserDestroyed), preview);
}

} // namespace slx
