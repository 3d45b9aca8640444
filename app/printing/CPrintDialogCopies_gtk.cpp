/*
 * While an object lives, its modal hook catches the toolkit's print dialog as it opens and
 * connects to the print operation behind it, so that confirming the dialog hands the chosen copy
 * count to the callback and leaves the job at one copy.
 */
#include "app/printing/CPrintDialogCopies.h"

#include <gtk/gtk.h>
#include <wx/gtk/print.h>

#include <algorithm>

namespace slx {

CPrintDialogCopies::CPrintDialogCopies(std::function<void(int copies)> chosen)
    : m_chosen(std::move(chosen))
{
    Register();
}

CPrintDialogCopies::~CPrintDialogCopies()
{
    Unregister();
}

int CPrintDialogCopies::Enter(wxDialog* dialog)
{
    // The toolkit's printer runs its print operation through this dialog, sharing the native
    // print data that carries the operation.
    auto* print = dynamic_cast<wxGtkPrintDialog*>(dialog);
    auto* native = print ? dynamic_cast<wxGtkPrintNativeData*>(
                       print->GetPrintDialogData().GetPrintData().GetNativeData())
                         : nullptr;
    if (GtkPrintOperation* operation = native ? native->GetPrintJob() : nullptr)
        g_signal_connect(operation, "custom-widget-apply", G_CALLBACK(OnApply), this);
    // wxID_NONE lets the dialog open as usual; another value would be taken as its result without
    // showing it.
    return wxID_NONE;
}

void CPrintDialogCopies::OnApply(void* operation, void*, void* self)
{
    auto* copies = static_cast<CPrintDialogCopies*>(self);
    auto* printOperation = static_cast<GtkPrintOperation*>(operation);
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(printOperation);
    if (!settings)
        return;
    // A count below 1 is raised to 1, so the callback is given at least one copy.
    const int chosen = std::max(1, gtk_print_settings_get_n_copies(settings));
    gtk_print_settings_set_n_copies(settings, 1);
    // No exception may unwind into GTK.
    try {
        copies->m_chosen(chosen);
    } catch (...) {
        copies->m_error = std::current_exception();
        gtk_print_operation_cancel(printOperation);
    }
}

} // namespace slx
