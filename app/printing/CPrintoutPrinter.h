// Prints one printout sheet, with its copies laid out by the program, through the toolkit's
// printing framework.
#pragma once

#include "app/printing/CPrintoutSheet.h"
#include "app/printing/PrintFileExport.h"

#include "app/document/CSheetFormat.h"

#include "framework/core/CObject.h"
#include "framework/core/P.h"

#include <wx/cmndata.h>
#include <wx/string.h>

namespace slx {

class CPrintout;

class CPrintoutPrinter : public tovu::CObject
{
public:
    /// The resolution of every print job whose printer offers none of its own (the print
    /// dialog's file printer, CPrintDialogSettings): fine enough for vector output, and the
    /// bitmaps of items stay small where a context needs them.
    static constexpr int kPrintDpi = 600;

    static tovu::P<CPrintoutPrinter> Create();

    /// Orientation and paper of the layout (a custom size in millimetres for paper id 0),
    /// colour on, kPrintDpi, one copy.
    static wxPrintData MakePrintData(const CSheetFormat& layout);
    /// Makes the sheet, or for more than one copy the sheets of
    /// CPrintoutGenerator::GenerateCopies, the printout's sheets and sets its cut marks.
    static void FillPrintout(CPrintout& printout, const tovu::P<CPrintoutSheet>& sheet,
                             bool cutMarks, int copies);

    /// Shows the system print dialog, its copy count starting at `copies`, and prints the
    /// sheet's pages with each item placed as many times as the dialog ends at; the job
    /// itself prints every page once. Cancelling prints nothing; a failed job shows an error.
    void Print(const tovu::P<CPrintoutSheet>& sheet, bool cutMarks, int copies = 1);
    /// As Print, without dialog, into the file `path` of `format` as the print dialog's file
    /// printer writes it (ExportPrintFile, which says what it throws).
    void PrintToFile(const tovu::P<CPrintoutSheet>& sheet, bool cutMarks, int copies,
                     const wxString& path, PrintFileFormat format);

private:
    CPrintoutPrinter() = default;
    ~CPrintoutPrinter() override = default;
};

} // namespace slx
