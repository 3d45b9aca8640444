/*
 * Turns one laid-out sheet into a print job, sent through the system dialog or written to a file.
 * Both ways first fill a CPrintout with the sheet, or with the sheets its copies need, and take
 * the paper settings from the sheet's layout, which therefore must be set. Copies become further
 * items on the pages, so a new count means filling the printout again.
 */
#include "app/printing/CPrintoutPrinter.h"

#include "app/printing/CPrintDialogSettings.h"
#include "app/printing/CPrintout.h"
#include "app/printing/CPrintoutGenerator.h"
#include "app/printing/PrintFileExport.h"

#include "app/core/CWXError.h"
#include "app/core/Enumerations.h"
#include "app/core/ErrorReporting.h"
#include "app/core/LocalText.h"
#include "app/core/ToolkitText.h"

#include <wx/print.h>

namespace slx {
namespace {

wxString printTitle()
{
    return LocalText("slx.CPrinter.PrintTitle", "Title");
}

} // namespace

tovu::P<CPrintoutPrinter> CPrintoutPrinter::Create()
{
    return tovu::adopt(new CPrintoutPrinter());
}

wxPrintData CPrintoutPrinter::MakePrintData(const CSheetFormat& layout)
{
    wxPrintData data;
    data.SetOrientation(layout.orientation == Orientation::Landscape ? wxLANDSCAPE : wxPORTRAIT);
    data.SetPaperId(static_cast<wxPaperSize>(layout.paperId));
    // wxPAPER_NONE marks a custom size, which wxWidgets takes in whole millimetres: a width of
    // 209.6 becomes 210.
    if (layout.paperId == wxPAPER_NONE)
        data.SetPaperSize(wxSize(wxRound(layout.width), wxRound(layout.height)));
    data.SetColour(true);
    data.SetQuality(kPrintDpi);
    // Further copies are already laid out as items on the pages, so a higher count in the job
    // would multiply them again.
    data.SetNoCopies(1);
    return data;
}

void CPrintoutPrinter::FillPrintout(CPrintout& printout, const tovu::P<CPrintoutSheet>& sheet,
                                    bool cutMarks, int copies)
{
    // The old sheets go first, so that the dialog's callback can fill the same printout a second
    // time.
    printout.RemoveSheets();
    printout.SetCutMarks(cutMarks);
    // A count of 0 or less is treated like 1.
    if (copies <= 1) {
        printout.AddSheet(sheet);
        return;
    }
    const tovu::P<CPrintoutDocument> document =
        CPrintoutGenerator::Create()->GenerateCopies(*sheet, copies);
    for (int i = 0; i < document->GetSheetCount(); ++i)
        printout.AddSheet(document->GetSheet(i));
}

void CPrintoutPrinter::Print(const tovu::P<CPrintoutSheet>& sheet, bool cutMarks, int copies)
{
    CPrintout printout(printTitle());
    FillPrintout(printout, sheet, cutMarks, copies);
    // The dialog starts from this count; the one it ends at is laid out on the sheets.
    wxPrintData printData = MakePrintData(*sheet->GetSheetFormat());
    printData.SetNoCopies(copies);
    const CPrintDialogSettings dialogSettings(kPrintDpi, [&](int chosen) {
        if (chosen != copies)
            FillPrintout(printout, sheet, cutMarks, chosen);
    });
    wxPrintDialogData dialogData(printData);
    // Without a page range GTK's dialog opens with "Pages: 0-".
    dialogData.SetMinPage(1);
    dialogData.SetMaxPage(printout.GetSheetCount());
    dialogData.SetFromPage(1);
    dialogData.SetToPage(printout.GetSheetCount());
    dialogData.SetAllPages(true);
    wxPrinter printer(&dialogData);
    const bool printed = printer.Print(nullptr, &printout, true);
    // An exception kept by the dialog settings is reported alone, without the general message
    // below on top of it.
    if (dialogSettings.GetError()) {
        RunReported("Print", [&] { std::rethrow_exception(dialogSettings.GetError()); });
        return;
    }
    // Cancelling also makes Print return false, but the last error is then wxPRINTER_CANCELLED, so
    // only a real failure reaches the message.
    if (printed || wxPrinter::GetLastError() != wxPRINTER_ERROR)
        return;
    const wxutil::CWXError error(
        LocalText("slx.CPrinter.PrintFailed", "The sheet could not be printed."));
    ReportException(tovu::latin1Literal("Print"), error);
}

void CPrintoutPrinter::PrintToFile(const tovu::P<CPrintoutSheet>& sheet, bool cutMarks, int copies,
                                   const wxString& path, PrintFileFormat format)
{
    CPrintout printout(printTitle());
    FillPrintout(printout, sheet, cutMarks, copies);
    ExportPrintFile(printout, MakePrintData(*sheet->GetSheetFormat()), path, format);
}

} // namespace slx
