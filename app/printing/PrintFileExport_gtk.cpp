/*
 * Prints a wxPrintout through a GtkPrintOperation whose pages are redirected to a cairo surface
 * made here. ExportPrintFile works out the paper and whether the page is turned, opens an
 * ExactFile and runs the operation; begin-print swaps the surface into GTK's context before the DC
 * is made, and draw-page prepares and prints each page. What cairo emits goes through ExactFile's
 * write callback into a replacement stream. The stream is committed as the last step, after the
 * errors of the handlers and of GTK have been checked, so a failed run never reaches the commit.
 */
#include "app/printing/PrintFileExport.h"

#include "app/core/CFileReplacementStream.h"
#include "app/core/CWXError.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <gtk/gtk.h>
#include <wx/dcprint.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/gtk/print.h>

#include <exception>
#include <memory>

namespace slx {
namespace {

/// The surface the pages are drawn on, of the paper's exact size, writing into a file that
/// replaces the target once it is whole.
class ExactFile
{
public:
    // Members are initialised in the order of their declaration: m_out must exist before
    // m_surface, because cairo may call write as soon as the surface is made.
    ExactFile(const wxFileName& file, PrintFileFormat format, double widthPoints,
              double heightPoints, double fallbackResolution)
        : m_path(file.GetFullPath()),
          m_out(file),
          m_surface(MakePrintFileSurface(format, write, this, widthPoints, heightPoints,
                                         fallbackResolution))
    {
        check();
    }
    // Destroying an unfinished surface finishes it, which can still call write; m_out is alive
    // then, as members go after the destructor's body.
    ~ExactFile() { cairo_surface_destroy(m_surface); }
    // The surface holds `this` as its closure, so a copy would write into the wrong object and
    // destroy the surface twice.
    ExactFile(const ExactFile&) = delete;
    ExactFile& operator=(const ExactFile&) = delete;

    cairo_surface_t* GetSurface() const { return m_surface; }
    /// Writes the end of the file and puts it in place; throws what the file or cairo met.
    void Finish()
    {
        // Finishing makes cairo write what it still holds, such as a PDF's closing tables, so
        // errors can appear as late as here; the check has to stand between this and the commit.
        cairo_surface_finish(m_surface);
        check();
        m_out.Commit();
    }

private:
    // Passes cairo's output on to the stream. A short write is reported as an error, which cairo
    // keeps as the surface's status, and check() finds it there later; nothing is thrown through
    // cairo's C code.
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length)
    {
        auto& out = static_cast<ExactFile*>(closure)->m_out;
        return out.Write(data, length).LastWrite() == length ? CAIRO_STATUS_SUCCESS
                                                             : CAIRO_STATUS_WRITE_ERROR;
    }
    // Turns a bad surface status into an exception. The stream is asked first, and cairo's own
    // text is used only when CheckWritten returns normally.
    void check()
    {
        const cairo_status_t status = cairo_surface_status(m_surface);
        if (status == CAIRO_STATUS_SUCCESS)
            return;
        // A failed write knows its own cause.
        m_out.CheckWritten();
        throw wxutil::CWXError(wxString::Format("The file '%s' cannot be written: %s", m_path,
                                                cairo_status_to_string(status)));
    }

    wxString m_path;
    CFileReplacementStream m_out;
    cairo_surface_t* m_surface;
};

/// What the print operation's callbacks share; no exception may unwind into GTK.
struct ExportJob
{
    ExactFile* file = nullptr;
    wxPrintout* printout = nullptr;
    wxPrintData* data = nullptr;
    wxGtkPrintNativeData* native = nullptr;
    // Exists between begin-print and end-print; a null here makes onDrawPage return at once.
    std::unique_ptr<wxPrinterDC> dc;
    PrintFileFormat format = PrintFileFormat::Pdf;
    /// The page as the file printer lays it: the paper upright, in points, and whether what is
    /// drawn on it is turned a quarter (a landscape sheet on PostScript and SVG).
    double uprightWidth = 0;
    double uprightHeight = 0;
    // Implies landscape, but not the other way round: a landscape PDF has landscape set and turned
    // unset.
    bool turned = false;
    bool landscape = false;
    int firstPage = 1;
    // Below firstPage until GetPageInfo fills in both, so the range starts out empty.
    int lastPage = 0;
    std::exception_ptr error;
};

// The first failure wins, so that one met later while ending the document cannot replace the
// cause; cancelling keeps GTK from going on with the pages.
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
        // GTK's own PDF surface would clip each page to whole points: the pages are drawn
        // on ours, made at the paper's exact size, as GTK draws on its own.
        cairo_t* cr = cairo_create(job.file->GetSurface());
        // Cairo's file surfaces measure in points, 72 to the inch, so this resolution makes one
        // unit of the context one point of the paper.
        gtk_print_context_set_cairo_context(context, cr, 72, 72);
        // The print context holds its own reference by now.
        cairo_destroy(cr);
        // wxPrinterDC picks up its GTK context from the native data, so this must come after the
        // surface swap and before the DC is made.
        job.native->SetPrintContext(context);
        job.dc = std::make_unique<wxPrinterDC>(*job.data);
        if (!job.dc->IsOk())
            throw wxutil::CWXError("The printer context for the file cannot be made.");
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
        // GTK needs a positive page count, so an empty range ends the job before anything is
        // begun.
        if (job.lastPage < job.firstPage)
            throw wxutil::CWXError("The printout has no page.");
        printout.OnBeginPrinting();
        if (!printout.OnBeginDocument(job.firstPage, job.lastPage))
            throw wxutil::CWXError("The printout cannot begin its document.");
        // A range of 2 to 4 gives 3 pages, drawn with indexes 0 to 2.
        gtk_print_operation_set_n_pages(operation, job.lastPage - job.firstPage + 1);
    } catch (...) {
        fail(job, operation, std::current_exception());
    }
}

/// Begins a page as the file printer does: a PostScript page says the paper's size and how
/// it lies, and a turned page is drawn a quarter turn anticlockwise from the paper's lower
/// left corner, so that the sheet's top runs up its left edge.
void beginPage(const ExportJob& job, GtkPrintContext* context)
{
    if (job.format == PrintFileFormat::PostScript) {
        cairo_surface_t* surface = job.file->GetSurface();
        // Cairo applies a new size and page-setup comments to the current page only if they come
        // before anything is drawn on it.
        cairo_ps_surface_set_size(surface, job.uprightWidth, job.uprightHeight);
        cairo_ps_surface_dsc_begin_page_setup(surface);
        cairo_ps_surface_dsc_comment(surface,
                                     job.landscape ? "%%PageOrientation: Landscape"
                                                   : "%%PageOrientation: Portrait");
    }
    if (!job.turned)
        return;
    cairo_t* cr = gtk_print_context_get_cairo_context(context);
    cairo_translate(cr, 0, job.uprightHeight);
    cairo_matrix_t turn;
    // Maps (x, y) to (y, -x), and with the translation to (y, height - x). For a landscape sheet
    // of 842 x 595 points on an upright page of 595 x 842, the sheet's top left (0, 0) lands at
    // (0, 842), the lower left corner, and its top right (842, 0) at (0, 0), the upper left.
    cairo_matrix_init(&turn, 0, -1, 1, 0, 0, 0);
    cairo_transform(cr, &turn);
}

void onDrawPage(GtkPrintOperation* operation, GtkPrintContext* context, gint index, gpointer data)
{
    auto& job = *static_cast<ExportJob*>(data);
    if (job.error || !job.dc)
        return;
    try {
        // The turn has to be in the context before the printout draws, or the page would lie
        // across the upright paper and be cut off.
        beginPage(job, context);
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
    // The DC is about to be destroyed while the caller's printout lives on, so the printout must
    // let go of it first.
    job.printout->SetDC(nullptr);
    job.dc.reset();
}

} // namespace

bool PrintFileTurnsPages(PrintFileFormat format)
{
    return format != PrintFileFormat::Pdf;
}

double PrintFileFallbackResolution(const wxPrintData& data)
{
    wxPrintData printData(data);
    // Needed so that the GTK settings read below reflect the wx print data.
    printData.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(printData.GetNativeData());
    return 2 * gtk_print_settings_get_printer_lpi(native->GetPrintConfig());
}

cairo_surface_t* MakePrintFileSurface(PrintFileFormat format, cairo_write_func_t write,
                                      void* closure, double widthPoints, double heightPoints,
                                      double fallbackResolution)
{
    cairo_surface_t* surface = nullptr;
    switch (format) {
    case PrintFileFormat::PostScript:
        surface = cairo_ps_surface_create_for_stream(write, closure, widthPoints, heightPoints);
        break;
    case PrintFileFormat::Svg: {
        surface = cairo_svg_surface_create_for_stream(write, closure, widthPoints, heightPoints);
        const cairo_svg_version_t* versions = nullptr;
        int count = 0;
        cairo_svg_get_versions(&versions, &count);
        // Cairo lists its versions in ascending order, so the last entry is the newest; the array
        // belongs to cairo and is not freed.
        if (count > 0)
            cairo_svg_surface_restrict_to_version(surface, versions[count - 1]);
        break;
    }
    case PrintFileFormat::Pdf:
        surface = cairo_pdf_surface_create_for_stream(write, closure, widthPoints, heightPoints);
        break;
    }
    // Also reached with an error surface, on which cairo ignores the call; the caller learns of
    // the failure from the surface's status.
    cairo_surface_set_fallback_resolution(surface, fallbackResolution, fallbackResolution);
    return surface;
}

void ExportPrintFile(wxPrintout& printout, const wxPrintData& data, const wxString& path,
                     PrintFileFormat format)
{
    wxPrintData printData(data);
    printData.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(printData.GetNativeData());
    GtkPrintSettings* settings = native->GetPrintConfig();

    wxFileName file(path);
    file.MakeAbsolute();
    // The page setup of the settings' paper and orientation, as the print dialog makes it.
    const std::unique_ptr<GtkPageSetup, decltype(&g_object_unref)> setup(gtk_page_setup_new(),
                                                                         &g_object_unref);
    gtk_page_setup_set_orientation(setup.get(), gtk_print_settings_get_orientation(settings));
    if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(settings)) {
        gtk_page_setup_set_paper_size_and_default_margins(setup.get(), paper);
        gtk_paper_size_free(paper);
    }
    ExportJob job;
    job.format = format;
    job.landscape = gtk_page_setup_get_orientation(setup.get()) == GTK_PAGE_ORIENTATION_LANDSCAPE;
    job.turned = job.landscape && PrintFileTurnsPages(format);
    // Owned by the setup, unlike the copy taken from the settings above, so it is not freed. Its
    // width and height ignore the orientation.
    GtkPaperSize* paper = gtk_page_setup_get_paper_size(setup.get());
    job.uprightWidth = gtk_paper_size_get_width(paper, GTK_UNIT_POINTS);
    job.uprightHeight = gtk_paper_size_get_height(paper, GTK_UNIT_POINTS);
    // The page setup's own width and height follow the orientation. A4 in landscape thus gives a
    // PDF surface of about 842 x 595 points, while a PostScript or SVG one stays at 595 x 842 and
    // has its drawing turned. It is opened before the operation exists, so a throw here leaves no
    // operation to release.
    ExactFile out(file, format,
                  job.turned ? job.uprightWidth
                             : gtk_page_setup_get_paper_width(setup.get(), GTK_UNIT_POINTS),
                  job.turned ? job.uprightHeight
                             : gtk_page_setup_get_paper_height(setup.get(), GTK_UNIT_POINTS),
                  PrintFileFallbackResolution(data));

    GtkPrintOperation* operation = gtk_print_operation_new();
    native->SetPrintJob(operation);
    gtk_print_operation_set_print_settings(operation, settings);
    gtk_print_operation_set_default_page_setup(operation, setup.get());
    // GTK makes a file of its own, which no page is drawn on.
    gtk_print_operation_set_export_filename(operation, "/dev/null");

    job.file = &out;
    job.printout = &printout;
    job.data = &printData;
    job.native = native;
    g_signal_connect(operation, "begin-print", G_CALLBACK(onBeginPrint), &job);
    g_signal_connect(operation, "draw-page", G_CALLBACK(onDrawPage), &job);
    g_signal_connect(operation, "end-print", G_CALLBACK(onEndPrint), &job);

    GError* error = nullptr;
    const GtkPrintOperationResult result =
        gtk_print_operation_run(operation, GTK_PRINT_OPERATION_ACTION_EXPORT, nullptr, &error);
    // The native data must not keep pointers to the operation and its context beyond the unref.
    native->SetPrintJob(nullptr);
    native->SetPrintContext(nullptr);
    g_object_unref(operation);

    wxString message;
    if (error) {
        message = wxString::FromUTF8(error->message);
        g_error_free(error);
    }
    // An exception in a handler shows up as a cancelled run without a GError, so it is rethrown
    // before GTK's result is judged.
    if (job.error)
        std::rethrow_exception(job.error);
    if (result == GTK_PRINT_OPERATION_RESULT_ERROR)
        throw wxutil::CWXError(
            wxString::Format("The file '%s' cannot be written: %s", file.GetFullPath(), message));
    out.Finish();
}

} // namespace slx
