// Printing a printout into a PDF file without the print dialog, through the same printer
// context that a print job uses.
#pragma once

#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/string.h>

namespace slx {

/// Prints every page of `printout` with the paper, orientation and resolution of `data`
/// into the PDF file `path`, replacing it. Throws wxutil::CWXError when the printout cannot
/// be printed or the file cannot be written.
void ExportToPdf(wxPrintout& printout, const wxPrintData& data, const wxString& path);

} // namespace slx
