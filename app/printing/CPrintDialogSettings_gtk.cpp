#include "app/printing/CPrintDialogSettings.h"

#include <gtk/gtk.h>
#include <wx/gtk/print.h>

#include <algorithm>

namespace slx {

CPrintDialogSettings::CPrintDialogSettings(int resolution, std::function<void(int copies)> chosen)
    : m_resolution(resolution), m_chosen(std::move(chosen))
{
    Register();
}

CPrintDialogSettings::~CPrintDialogSettings()
{
    Unregister();
}

int CPrintDialogSettings::Enter(wxDialog* dialog)
{
    // The toolkit's printer runs its print operation through this dialog, sharing the native
    // print data that carries the operation.
    auto* print = dynamic_cast<wxGtkPrintDialog*>(dialog);
    auto* native = print ? dynamic_cast<wxGtkPrintNativeData*>(
                       print->GetPrintDialogData().GetPrintData().GetNativeData())
                         : nullptr;
    if (GtkPrintOperation* operation = native ? native->GetPrintJob() : nullptr)
        g_signal_connect(operation, "custom-widget-apply", G_CALLBACK(OnApply), this);
    return wxID_NONE;
}

void CPrintDialogSettings::OnApply(void* operation, void*, void* self)
{
    auto* hook = static_cast<CPrintDialogSettings*>(self);
    auto* printOperation = static_cast<GtkPrintOperation*>(operation);
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(printOperation);
    if (!settings)
        return;
    // The dialog hands on only what its printer offers: the resolution asked for is gone.
    if (!gtk_print_settings_has_key(settings, GTK_PRINT_SETTINGS_RESOLUTION))
        gtk_print_settings_set_resolution(settings, hook->m_resolution);
    const int chosen = std::max(1, gtk_print_settings_get_n_copies(settings));
    gtk_print_settings_set_n_copies(settings, 1);
    // No exception may unwind into GTK.
    try {
        hook->m_chosen(chosen);
    } catch (...) {
        hook->m_error = std::current_exception();
        gtk_print_operation_cancel(printOperation);
    }
}

} // namespace slx
