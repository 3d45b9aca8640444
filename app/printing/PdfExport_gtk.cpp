/*
 * Runs a GtkPrintOperation in export mode and drives a wxPrintout from its signals. ExportToPdf
 * converts the print data, sets the paper and connects the handlers; begin-print makes the DC and
 * the page count, draw-page prints one page, and end-print takes the DC away again. The handlers
 * share one ExportJob on ExportToPdf's stack, where an exception is parked until GTK has returned
 * and it can be thrown again.
 */
#include "app/printing/PdfExport.h"

#include "app/core/CWXError.h"

#include <gtk/gtk.h>
#include <wx/dcprint.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/gtk/print.h>

#include <exception>
#include <memory>

namespace slx {
namespace {

/// What the print operation's callbacks share; no exception may unwind into GTK.
struct ExportJob
{
    wxPrintout* printout = nullptr;
    wxPrintData* data = nullptr;
    wxGtkPrintNativeData* native = nullptr;
    // Lives from begin-print to end-print; onDrawPage does nothing without it.
    std::unique_ptr<wxPrinterDC> dc;
    int firstPage = 1;
    int lastPage = 0;
    std::exception_ptr error;
};

// Keeps only the first exception, so that a follow-up failure in end-print cannot hide the cause,
// and cancels the operation so that GTK stops printing.
void fail(ExportJob& job, GtkPrintOperation* operation, std::exception_ptr error)
{
    if (!job.error)
        job.error = error;
    gtk_print_operation_cancel(operation);
}

void onBeginPrint(GtkPrintOperation* operation, GtkPrintContext* context, gpointer data)
{
    auto& job = *static_cast<ExportJob*>(data);
    try {
        // The DC takes its GTK context from the native print data, so the context must be set
        // before the DC is made.
        job.native->SetPrintContext(context);
        job.dc = std::make_unique<wxPrinterDC>(*job.data);
        if (!job.dc->IsOk())
            throw wxutil::CWXError("The printer context for the PDF file cannot be made.");
        wxPrintout& printout = *job.printout;
        printout.SetPPIScreen(wxGetDisplayPPI());
        printout.SetPPIPrinter(job.dc->GetResolution(), job.dc->GetResolution());
        printout.SetDC(job.dc.get());
        int width = 0;
        int height = 0;
        job.dc->GetSize(&width, &height);
        printout.SetPageSizePixels(width, height);
        printout.SetPaperRectPixels(job.dc->GetPaperRect());
        int widthMm = 0;
        int heightMm = 0;
        job.dc->GetSizeMM(&widthMm, &heightMm);
        printout.SetPageSizeMM(widthMm, heightMm);
        printout.OnPreparePrinting();
        int minPage = 0;
        int maxPage = 0;
        printout.GetPageInfo(&minPage, &maxPage, &job.firstPage, &job.lastPage);
        // An empty range stops here, because the page count given to GTK below must be positive.
        if (job.lastPage < job.firstPage)
            throw wxutil::CWXError("The printout has no page.");
        printout.OnBeginPrinting();
        if (!printout.OnBeginDocument(job.firstPage, job.lastPage))
            throw wxutil::CWXError("The printout cannot begin its document.");
        // Pages 3 to 7 give a count of 5; GTK then asks for indexes 0 to 4, which onDrawPage adds
        // to firstPage.
        gtk_print_operation_set_n_pages(operation, job.lastPage - job.firstPage + 1);
    } catch (...) {
        fail(job, operation, std::current_exception());
    }
}

void onDrawPage(GtkPrintOperation* operation, GtkPrintContext*, gint index, gpointer data)
{
    auto& job = *static_cast<ExportJob*>(data);
    if (job.error || !job.dc)
        return;
    try {
        job.dc->StartPage();
        const bool printed = job.printout->OnPrintPage(job.firstPage + index);
        job.dc->EndPage();
        if (!printed)
            throw wxutil::CWXError("A page of the printout cannot be printed.");
    } catch (...) {
        fail(job, operation, std::current_exception());
    }
}

void onEndPrint(GtkPrintOperation* operation, GtkPrintContext*, gpointer data)
{
    auto& job = *static_cast<ExportJob*>(data);
    try {
        if (job.dc) {
            job.printout->OnEndDocument();
            job.printout->OnEndPrinting();
        }
    } catch (...) {
        fail(job, operation, std::current_exception());
    }
    // The printout outlives the DC, so its pointer is cleared before the DC is destroyed.
    job.printout->SetDC(nullptr);
    job.dc.reset();
}

} // namespace

void ExportToPdf(wxPrintout& printout, const wxPrintData& data, const wxString& path)
{
    wxPrintData printData(data);
    // Carries the wx settings over into the GtkPrintSettings that are read next.
    printData.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(printData.GetNativeData());
    GtkPrintSettings* settings = native->GetPrintConfig();

    wxFileName file(path);
    file.MakeAbsolute();
    GtkPrintOperation* operation = gtk_print_operation_new();
    native->SetPrintJob(operation);
    gtk_print_operation_set_print_settings(operation, settings);
    // The page setup of the settings' paper and orientation, as the print dialog makes it.
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_orientation(setup, gtk_print_settings_get_orientation(settings));
    // The paper size returned is a copy owned here, hence the free; null means that the settings
    // name no paper, and the setup keeps its default one.
    if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
        gtk_page_setup_set_paper_size_and_default_margins(setup, paper);
        gtk_paper_size_free(paper);
    }
    gtk_print_operation_set_default_page_setup(operation, setup);
    g_object_unref(setup);
    gtk_print_operation_set_export_filename(operation, file.GetFullPath().utf8_str());

    ExportJob job;
    job.printout = &printout;
    job.data = &printData;
    job.native = native;
    g_signal_connect(operation, "begin-print", G_CALLBACK(onBeginPrint), &job);
    g_signal_connect(operation, "draw-page", G_CALLBACK(onDrawPage), &job);
    g_signal_connect(operation, "end-print", G_CALLBACK(onEndPrint), &job);

    GError* error = nullptr;
    // Returns only after the handlers have run, which lets them hold a pointer to the local job.
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
    // The native data would otherwise keep pointers to an operation and a context that are gone
    // after the unref.
    native->SetPrintJob(nullptr);
    native->SetPrintContext(nullptr);
    g_object_unref(operation);

    wxString message;
    if (error) {
        message = wxString::FromUTF8(error->message);
        g_error_free(error);
    }
    // Looked at first: a failed handler merely cancels the operation, which yields neither an
    // error result nor a GError.
    if (job.error)
        std::rethrow_exception(job.error);
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR)
        throw wxutil::CWXError(wxString::Format("The PDF file '%s' cannot be written: %s",
                                                file.GetFullPath(), message));
}

} // namespace slx
