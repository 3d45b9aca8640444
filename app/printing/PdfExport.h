// Printing a printout into a PDF file (or the print dialog's other file formats) without the
// print dialog, through the same printer context that a print job uses.
#pragma once

#include <wx/cmndata.h>
#include <wx/print.h>
#include <wx/string.h>

namespace slx {

/// The file formats of the print dialog's "Print to File" printer.
enum class PrintFileFormat { Pdf, PostScript, Svg };

/// Prints every page of `printout` with the paper, orientation and resolution of `data`
/// into the PDF file `path`, its pages of the paper's exact size (a print job's own PDF
/// surface clips them to whole points), and replaces the file once it is whole. Throws
/// wxutil::CWXError when the printout cannot be printed, tovu::CFileError or
/// wxutil::CWXError when the file cannot be written; an existing file then stays as it was.
/// With `format`, the file is of that format instead, its surface made as the print dialog
/// makes it (SVG of the latest version, pixels where a page needs them at twice the
/// settings' screen frequency).
void ExportToPdf(wxPrintout& printout, const wxPrintData& data, const wxString& path,
                 PrintFileFormat format = PrintFileFormat::Pdf);

} // namespace slx
