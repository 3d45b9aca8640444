// Printing a printout into a PDF file without the print dialog, through the same printer
// context that a print job uses.
#pragma once

#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/string.h>

namespace slx {

/// Prints every page of `printout` with the paper, orientation and resolution of `data`
/// into the PDF file `path`, its pages of the paper's exact size (a print job's own PDF
/// surface clips them to whole points), and replaces the file once it is whole. Throws
/// wxutil::CWXError when the printout cannot be printed, tovu::CFileError or
/// wxutil::CWXError when the file cannot be written; an existing file then stays as it was.
void ExportToPdf(wxPrintout& printout, const wxPrintData& data, const wxString& path);

} // namespace slx
